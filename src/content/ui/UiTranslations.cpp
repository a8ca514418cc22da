/*
 * Holds the interface's words as one table, a key with its text in four languages, and hands the
 * rows one by one to the localisation service. Labels carry only a key, so the key in a row and
 * the one given to a LocalizedText must match letter for letter.
 */
#include "content/ui/UiTranslations.h"

#include "core/ui/LocalizationService.h"

// The table is static: the first call builds it, and a later call hands the same rows over again.
// Texts belong to a language by their position alone, so a new row needs all four in the column
// order; two swapped texts would compile and show the wrong language. Rows that read the same
// everywhere, such as "menu.pause", still fill all four places.
void registerUiTranslations() {
  // Columns: English, Portuguese, Russian, Spanish.
  static const std::pair<const char*, LocalizationService::Texts> table[] = {
      {"hud.attack", {"ATTACK", "ATACAR", "УДАР", "ATACAR"}},
      {"hud.jump", {"JUMP", "PULAR", "ПРЫЖОК", "SALTAR"}},
      {"hud.sprint", {"RUN", "CORRER", "БЕГ", "CORRER"}},
      {"hud.door", {"ENTER", "ENTRAR", "СЕСТЬ", "ENTRAR"}},
      {"hud.exitCar", {"EXIT", "SAIR", "ВЫЙТИ", "SALIR"}},
      {"hud.gas", {"GAS", "ACELERA", "ГАЗ", "GAS"}},
      {"hud.brake", {"BRAKE", "FREIO", "ТОРМОЗ", "FRENO"}},
      {"hud.life", {"Life", "Vida", "Жизнь", "Vida"}},
      {"hud.protection", {"Armour", "Proteção", "Защита", "Protección"}},
      {"menu.play", {"PLAY", "JOGAR", "ИГРАТЬ", "JUGAR"}},
      {"menu.settings", {"Settings", "Configurações", "Настройки", "Ajustes"}},
      {"menu.quality", {"Quality", "Qualidade", "Качество", "Calidad"}},
      {"menu.sensitivity", {"Sensitivity", "Sensibilidade", "Чувствительность", "Sensibilidad"}},
      {"menu.music", {"Music", "Música", "Музыка", "Música"}},
      {"menu.camera", {"Camera", "Câmera", "Камера", "Cámara"}},
      {"menu.language", {"Language", "Idioma", "Язык", "Idioma"}},
      {"menu.automatic", {"Automatic", "Automático", "Автоматически", "Automático"}},
      {"menu.colorCorrection", {"Colour correction", "Correção de cor", "Цветокоррекция", "Corrección de color"}},
      {"menu.bloom", {"Bloom", "Brilho", "Свечение", "Resplandor"}},
      {"menu.sunShafts", {"Sun shafts", "Raios de sol", "Солнечные лучи", "Rayos de sol"}},
      {"menu.contrast", {"Contrast", "Contraste", "Контраст", "Contraste"}},
      {"menu.save", {"Save", "Salvar", "Сохранить", "Guardar"}},
      {"menu.back", {"Back", "Voltar", "Назад", "Volver"}},
      {"menu.exit", {"Main menu", "Menu principal", "Главное меню", "Menú principal"}},
      {"menu.quit", {"Quit", "Sair", "Выход", "Salir"}},
      {"menu.update", {"A new version is available", "Uma nova versão está disponível", "Доступна новая версия",
                       "Hay una nueva versión disponible"}},
      {"menu.pause", {"II", "II", "II", "II"}},
      {"menu.resume", {"Resume", "Continuar", "Продолжить", "Continuar"}},
      {"menu.website", {"Website", "Site", "Сайт", "Sitio web"}},
      {"menu.community", {"Community", "Comunidade", "Сообщество", "Comunidad"}},
      {"menu.cameraNear", {"Behind", "Atrás", "Сзади", "Detrás"}},
      {"menu.cameraFar", {"Far", "Longe", "Далеко", "Lejos"}},
      {"menu.cameraClose", {"Close", "Perto", "Близко", "Cerca"}},
      {"loading", {"Loading...", "Carregando...", "Загрузка...", "Cargando..."}},
      {"intro.fiction",
       {"This game is a work of fiction. Any resemblance to real people or places is a coincidence.",
        "Este jogo é uma obra de ficção. Qualquer semelhança com pessoas ou lugares reais é coincidência.",
        "Эта игра — вымысел. Любое сходство с реальными людьми или местами случайно.",
        "Este juego es una obra de ficción. Cualquier parecido con personas o lugares reales es coincidencia."}},
      {"intro.headphones",
       {"Use headphones for a better experience", "Use fones de ouvido para uma experiência melhor",
        "Используйте наушники для лучшего звука", "Usa auriculares para una mejor experiencia"}},
  };
  // The loop binds to each row by reference and copies nothing itself. One call passes all the
  // languages of a key: "hud.jump" goes in with JUMP, PULAR, ПРЫЖОК and SALTAR together. The keys
  // are string literals, so their pointers stay valid for the whole run.
  for (const auto& [key, texts] : table) LocalizationService::addTexts(key, texts);
}
