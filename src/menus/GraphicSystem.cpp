#include "menus/GraphicSystem.h"

#include "contracts/CameraChoice.h"
#include "core/SettingsStore.h"
#include "core/os/SystemShell.h"
#include "core/render/BloomFilter.h"
#include "core/render/Blur.h"
#include "core/render/ColorCurves.h"
#include "core/render/ContrastEnhance.h"
#include "core/render/QualitySettings.h"
#include "core/render/SunShafts.h"
#include "core/scene/SceneObject.h"
#include "core/ui/UiDropdown.h"
#include "core/ui/UiSlider.h"
#include "core/ui/UiToggle.h"
#include "menus/GameVersion.h"
#include "menus/Loading.h"
#include "menus/SettingsKeys.h"

SettingsWidgets GraphicSystem::widgets() const {
  return {&*Graphic, &*Sensibility, &*Music, &*Color, &*Bloom, &*Shine, &*Contrast, &*DropCam};
}

// Missing keys read as the store's own zeroes here: a city started without the menu
// runs the first camera and no effects.
void GraphicSystem::onStart() {
  SettingsStore& s = SettingsStore::global();
  Graphic->setValue(static_cast<float>(s.getInt(SettingsKeys::Graphic)));
  Sensibility->setValue(s.getFloat(SettingsKeys::Sensibility));
  Color->setOn(s.getInt(SettingsKeys::Color) > 0);
  Bloom->setOn(s.getInt(SettingsKeys::Bloom) > 0);
  Shine->setOn(s.getInt(SettingsKeys::Shine) > 0);
  Contrast->setOn(s.getInt(SettingsKeys::Contrast) > 0);
  DropCam->setValue(s.getInt(SettingsKeys::Camera));
  Music->setValue(s.getFloat(SettingsKeys::Music, 1.0f));  // full until the player sets it, as on the main menu
  Atv = false;
}

void GraphicSystem::onFrame() {
  applyEffects();
  QualitySettings::setQualityLevel(static_cast<int>(Graphic->value), true);
  showPanel();
}

void GraphicSystem::applyEffects() {
  sunshine->setEnabled(Shine->on);
  ColorDinamic->setEnabled(Color->on);
  BloomEffect->setEnabled(Bloom->on);
  ContrastEffects->setEnabled(Contrast->on);
}

void GraphicSystem::showPanel() {
  blur->setEnabled(Atv);
  blur->blurSize = Atv ? 1.0f : 2.0f;
  if (Painel->activeSelf() != Atv) Painel->setActive(Atv);
}

void GraphicSystem::OnConfing() { Atv = !Atv; }

void GraphicSystem::save() {
  widgets().saveTo(SettingsStore::global());
  CameraChoice::chosen = DropCam->value;
}

void GraphicSystem::Exit() { loading_->LoadScene(1); }

void GraphicSystem::GoUpdate() { SystemShell::openUrl(GameVersion::storePage); }

bool GraphicSystem::callOperation(std::string_view name) {
  if (name == "OnConfing")
    OnConfing();
  else if (name == "save")
    save();
  else if (name == "Exit")
    Exit();
  else if (name == "GoUpdate")
    GoUpdate();
  else
    return false;
  return true;
}
