/*
 * Builds the in-game settings panel and the pause button on the HUD canvas, both driven by one
 * GraphicSystem added to the main camera. The system receives its camera effects and the loading
 * overlay first, then the widgets returned by buildSettingsList, then the panel's root. Pause and
 * Resume call the same OnConfing operation. The panel is filled while active and switched off at
 * the end, so the city starts without it.
 */
#include "content/menus/GamePanel.h"

#include "content/menus/MenuWidgets.h"
#include "content/menus/SettingsPanel.h"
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
#include "menus/GraphicSystem.h"
#include "menus/Loading.h"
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

GraphicSystem& buildGamePanel(Scene& scene, SceneObject& mainCamera, SceneObject& hudCanvas, Loading& loading) {
  using namespace MenuWidgets;
  auto& g = mainCamera.add<GraphicSystem>();
  wireEffects(g, mainCamera);
  g.loading_ = &loading;

  // The pause button sits right of the bars, clear of the clock and the map.
  button(scene, hudCanvas, "Pause", {0, 1}, {640, -64}, {110, 90}, "menu.pause", &g, "OnConfing");

  SceneObject& canvas = scene.create("GamePanelCanvas");
  canvas.add<Canvas>().sortOrder = 50;
  canvas.add<UiRect>();
  SceneObject& panel = box(scene, canvas, "Painel", {0.5f, 0.5f}, {0, 0}, {1100, 940}, MenuLook::Panel);
  panel.get<UiImage>()->raycastTarget = true;  // touches on the panel stay off the game
  SceneObject& heading = scene.create("Heading", &panel);
  heading.add<UiRect>().place({0.5f, 1}, {0, -14}, {920, 80}, {0.5f, 1});
  label(scene, heading, "menu.settings", true, 48, MenuLook::Accent, false);
  SceneObject& rows = scene.create("Rows", &panel);
  rows.add<UiRect>().stretch();
  // Moves the list below the heading, which ends 94 units down. Eight rows then reach from 100 to
  // 748, and the buttons start at 810 in the 940-unit panel.
  rows.get<UiRect>()->anchoredPosition = {0, -100};
  SettingsPanel p = buildSettingsList(scene, rows, false);
  wireWidgets(g, p);
  button(scene, panel, "Resume", {0.5f, 0}, {-330, 80}, {300, 100}, "menu.resume", &g, "OnConfing", MenuLook::Accent);
  button(scene, panel, "SaveSettings", {0.5f, 0}, {0, 80}, {300, 100}, "menu.save", &g, "save");
  button(scene, panel, "ExitToMenu", {0.5f, 0}, {330, 80}, {300, 100}, "menu.exit", &g, "Exit");
  g.Painel = &panel;
  panel.setActive(false);
  // The hub must already be on the camera, or the sensitivity slider stays unlinked to it without
  // any error.
  if (InputManager* hub = mainCamera.get<InputManager>()) hub->sensibility = p.Sensibility;
  return g;
}
