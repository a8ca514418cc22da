#include "content/menus/GamePanel.h"

#include <algorithm>

#include "content/menus/MenuWidgets.h"
#include "content/menus/SettingsPanel.h"
#include "content/ui/ShapeLayout.h"
#include "core/render/BloomFilter.h"
#include "core/render/Blur.h"
#include "core/render/ColorCurves.h"
#include "core/render/ContrastEnhance.h"
#include "core/render/SunShafts.h"
#include "core/scene/Scene.h"
#include "core/ui/Canvas.h"
#include "core/ui/UiButton.h"
#include "core/ui/UiDropdown.h"
#include "core/ui/UiSlider.h"
#include "core/ui/UiToggle.h"
#include "core/ui/UiImage.h"
#include "core/ui/UiRect.h"
#include "core/ui/UiText.h"
#include "menus/GameVersion.h"
#include "menus/GraphicSystem.h"
#include "menus/Loading.h"
#include "menus/Localization.h"
#include "player/InputManager.h"

namespace {

template <class T>
T& ensure(SceneObject& o) {
  // An effect already on the camera keeps its enabled state; a new one starts disabled, so wiring
  // alone doesn't alter the picture.
  if (T* existing = o.get<T>()) return *existing;
  T& effect = o.add<T>();
  effect.setEnabled(false);
  return effect;
}

void wireEffects(GraphicSystem& g, SceneObject& cam) {
  g.blur = &ensure<Blur>(cam);
  g.ColorDinamic = &ensure<ColorCurves>(cam);
  g.BloomEffect = &ensure<BloomFilter>(cam);
  g.sunshine = &ensure<SunShafts>(cam);
  g.ContrastEffects = &ensure<ContrastEnhance>(cam);
}

// DropLanguage is not copied because this panel is built without the language row, which leaves
// that pointer null.
void wireWidgets(GraphicSystem& g, const SettingsPanel& p) {
  g.Graphic = p.Graphic;
  g.Sensibility = p.Sensibility;
  g.Music = p.Music;
  g.Color = p.Color;
  g.Bloom = p.Bloom;
  g.Shine = p.Shine;
  g.Contrast = p.Contrast;
  g.DropCam = p.DropCam;
}

}  // namespace

namespace {

constexpr float PanelWidest = 1100.0f;
constexpr float PanelHighest = 780.0f;
constexpr float PanelBottom = 20.0f;
constexpr float TopBand = 260.0f;  // the bars, the pause button, the clock and the mission clock
constexpr float MapClearance = 24.0f;

// Centred where that clears the map in the top right corner; on a squarer screen it moves
// left and narrows until it does.
void arrangePanel(SceneObject& panel, Vec2 extent, float mapWidth) {
  const float mapLeft = extent.x - mapWidth;
  const float width = std::min(PanelWidest, mapLeft - 2 * MapClearance);
  const bool centred = (extent.x + width) * 0.5f <= mapLeft - MapClearance;
  const float left = centred ? (extent.x - width) * 0.5f : MapClearance;
  const float height = std::min(PanelHighest, extent.y - TopBand - PanelBottom);
  panel.get<UiRect>()->place({0, 0}, {left, PanelBottom}, {width, height}, {0, 0});
}

}  // namespace

GraphicSystem& buildGamePanel(Scene& scene, SceneObject& mainCamera, SceneObject& hudCanvas, Loading& loading,
                              float mapWidth) {
  using namespace MenuWidgets;
  auto& g = mainCamera.add<GraphicSystem>();
  wireEffects(g, mainCamera);
  g.loading_ = &loading;

  // The pause button sits under the bars, clear of the clock and the map on every shape.
  button(scene, hudCanvas, "Pause", {0, 1}, {95, -205}, {110, 90}, "menu.pause", &g, "OnConfing");

  SceneObject& canvas = scene.create("GamePanelCanvas");
  auto& c = canvas.add<Canvas>();
  c.sortOrder = 50;
  c.matchWidthOrHeight = 1.0f;
  c.fitSafeArea = true;
  canvas.add<UiRect>();
  canvas.add<Localization>();  // the stored language, as on the menus
  SceneObject& panel = box(scene, canvas, "Painel", {0.5f, 0.5f}, {0, 0}, {PanelWidest, PanelHighest}, MenuLook::Panel);
  panel.get<UiImage>()->raycastTarget = true;  // touches on the panel stay off the game
  canvas.add<ShapeLayout>().arrange = [p = Ref<SceneObject>(&panel), mapWidth](Vec2 extent) {
    if (p) arrangePanel(*p, extent, mapWidth);
  };
  SceneObject& heading = scene.create("Heading", &panel);
  heading.add<UiRect>().place({0, 1}, {40, -10}, {540, 80}, {0, 1});
  label(scene, heading, "menu.settings", true, 48, MenuLook::Accent, false);
  // The store page, for a newer version; only where one is configured.
  UiButton& update = button(scene, panel, "UpdateGame", {1, 1}, {-220, -50}, {360, 64}, "menu.updateGame", &g, "GoUpdate",
                            {0.2f, 0.55f, 0.3f, 1});
  update.object().setActive(!GameVersion::storePage.empty());
  SceneObject& rows = scene.create("Rows", &panel);
  rows.add<UiRect>().stretch();
  rows.get<UiRect>()->anchoredPosition = {0, -80};
  SettingsPanel p = buildSettingsList(scene, rows, false);
  wireWidgets(g, p);
  // The keys, once, for whoever plays with a keyboard.
  SceneObject& keys = scene.create("Keys", &panel);
  keys.add<UiRect>().place({0.5f, 0}, {0, 116}, {0, 46});
  keys.get<UiRect>()->anchorMin.x = 0;
  keys.get<UiRect>()->anchorMax.x = 1;
  keys.get<UiRect>()->sizeDelta.x = -60;
  UiText& keyText = label(scene, keys, "menu.keys", true, 20, MenuLook::Dim);
  keyText.wrap = true;  // two lines on a squarer screen
  keyText.lineSpacing = 0.95f;
  button(scene, panel, "Resume", {0.5f, 0}, {-330, 52}, {300, 84}, "menu.resume", &g, "OnConfing", MenuLook::Accent);
  button(scene, panel, "SaveSettings", {0.5f, 0}, {0, 52}, {300, 84}, "menu.save", &g, "save");
  button(scene, panel, "ExitToMenu", {0.5f, 0}, {330, 52}, {300, 84}, "menu.exit", &g, "Exit");
  g.Painel = &panel;
  panel.setActive(false);
  if (InputManager* hub = mainCamera.get<InputManager>()) hub->sensibility = p.Sensibility;
  return g;
}
