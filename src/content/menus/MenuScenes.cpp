/*
 * Assembles the intro and main menu scenes from code. Each begins with `screen`, which makes the
 * camera and canvas; the main menu then adds its pieces, and the components that run it sit on the
 * canvas or on a Services object under it. Control comes before the buttons and settings rows,
 * since those helpers need it to link their targets and widgets. The overlay and the keyboard
 * shortcut are linked last.
 */
#include "content/menus/MenuScenes.h"

#include "content/hud/LoadingOverlay.h"
#include "content/menus/MenuKeys.h"
#include "content/menus/MenuWidgets.h"
#include "content/menus/SettingsPanel.h"
#include "core/render/Camera.h"
#include "core/scene/Scene.h"
#include "core/ui/Canvas.h"
#include "core/ui/UiButton.h"
#include "core/ui/UiDropdown.h"
#include "core/ui/UiSlider.h"
#include "core/ui/UiToggle.h"
#include "core/ui/UiImage.h"
#include "core/ui/UiRect.h"
#include "core/ui/UiText.h"
#include "menus/Authentication.h"
#include "menus/Aviso.h"
#include "menus/Control.h"
#include "menus/GameVersion.h"
#include "menus/Loading.h"
#include "menus/Localization.h"
#include "menus/OpenUrl.h"

namespace {

constexpr const char* Website = "https://boulevard.example/";
constexpr const char* Community = "https://boulevard.example/community";

// Returns just the canvas, as callers parent their UI to it; the camera stays in the scene under
// the MainCamera tag.
SceneObject& screen(Scene& scene, Rgba background) {
  SceneObject& cam = scene.create("Main Camera");
  cam.setTag("MainCamera");
  cam.add<Camera>().background = background;
  SceneObject& canvas = scene.create("Canvas");
  canvas.add<Canvas>();
  canvas.add<UiRect>();
  return canvas;
}

// A dusk skyline along the bottom: towers of a few heights and shades with lit windows.
void skyline(Scene& scene, SceneObject& canvas) {
  using MenuWidgets::box;
  box(scene, canvas, "Glow", {0.5f, 0}, {0, 0}, {1920, 520}, {0.55f, 0.25f, 0.3f, 0.35f}, {0.5f, 0});
  const float heights[] = {260, 420, 330, 560, 300, 480, 380, 620, 280, 450, 350, 520, 300, 400};
  for (int i = 0; i < 14; ++i) {
    // Towers are placed by their bottom left corner, 140 units apart and 124 wide, which leaves
    // 16-unit gaps. The first starts at the left edge, -960; the last starts at 860 and runs 24
    // past the right edge of a 1920-unit canvas.
    const float x = -960 + i * 140.0f;
    // Cycles through three shades, 0.08, 0.11 and 0.14, so neighbouring towers differ.
    const float shade = 0.08f + 0.03f * static_cast<float>(i % 3);
    SceneObject& tower = box(scene, canvas, "Tower", {0.5f, 0}, {x, 0}, {124, heights[i]}, {shade, shade, shade + 0.05f, 1}, {0, 0});
    // Windows hang from the tower's top: at height 260 they sit at y 200, 130 and 200, with x 18,
    // 52 and 86. The middle one is 70 lower, and even the shortest tower has room for it.
    for (int w = 0; w < 3; ++w)
      box(scene, tower, "Window", {0, 0}, {18.0f + w * 34.0f, heights[i] - 60.0f - (w % 2) * 70.0f}, {18, 26},
          {1.0f, 0.8f, 0.45f, 0.8f}, {0, 0});
  }
}

void title(Scene& scene, SceneObject& canvas) {
  SceneObject& t = scene.create("Title", &canvas);
  t.add<UiRect>().place({0, 1}, {110, -70}, {820, 150}, {0, 1});
  UiText& text = MenuWidgets::label(scene, t, "BOULEVARD", false, 128, MenuLook::Accent, false);
  text.object().get<UiRect>()->stretch();
}

void mainButtons(Scene& scene, SceneObject& canvas, Control& control, OpenUrl& links) {
  using MenuWidgets::button;
  button(scene, canvas, "Play", {0, 1}, {370, -400}, {500, 150}, "menu.play", &control, "_Start", MenuLook::Accent);
  button(scene, canvas, "Save", {0, 1}, {370, -560}, {500, 96}, "menu.save", &control, "save");
  button(scene, canvas, "Quit", {0, 1}, {370, -670}, {500, 96}, "menu.quit", &control, "Quit");
  // The two link buttons are wired differently: this one gets a closure that hands the address to
  // Control, the next names an operation on OpenUrl, whose address field is filled below.
  UiButton& site = button(scene, canvas, "Website", {0, 1}, {245, -790}, {245, 76}, "menu.website", nullptr, "");
  // The Ref is captured by value, so the closure doesn't depend on this function's parameters
  // after it returns.
  site.onClick = [c = Ref<Control>(&control)] { c->GoLink(Website); };
  UiButton& community = button(scene, canvas, "Community", {0, 1}, {495, -790}, {245, 76}, "menu.community", nullptr, "");
  community.target = &links;
  community.operation = "Open";
  links.address = Community;
}

void settingsPanel(Scene& scene, SceneObject& canvas, Control& control) {
  SceneObject& panel = MenuWidgets::box(scene, canvas, "SettingsPanel", {1, 1}, {-80, -150}, {980, 860}, MenuLook::Panel, {1, 1});
  SceneObject& heading = scene.create("Heading", &panel);
  heading.add<UiRect>().place({0.5f, 1}, {0, -14}, {920, 80}, {0.5f, 1});
  MenuWidgets::label(scene, heading, "menu.settings", true, 48, MenuLook::Accent, false);
  SceneObject& rows = scene.create("Rows", &panel);
  rows.add<UiRect>().stretch({0, 0}, {1, 1}, {0, 0});
  // Drops the stretched area 100 units, clear of the heading that ends at 94. Nine rows, language
  // included, then end 830 units down, inside the 860-unit panel.
  rows.get<UiRect>()->anchoredPosition = {0, -100};
  SettingsPanel p = buildSettingsList(scene, rows, true);
  control.Graphic = p.Graphic;
  control.Sensibility = p.Sensibility;
  control.Music = p.Music;
  control.Color = p.Color;
  control.Bloom = p.Bloom;
  control.Shine = p.Shine;
  control.Contrast = p.Contrast;
  control.DropCam = p.DropCam;
  control.DropLanguage = p.DropLanguage;
}

void onlineCorner(Scene& scene, SceneObject& canvas) {
  SceneObject& services = scene.create("Services", &canvas);
  auto& version = services.add<GameVersion>();
  UiButton& update = MenuWidgets::button(scene, canvas, "UpdateButton", {0, 0}, {370, 190}, {500, 80}, "menu.update",
                                         &version, "GoUpdate", {0.2f, 0.55f, 0.3f, 1});
  // The button starts inactive; GameVersion holds its object so that it can be turned on later.
  version.ButUpdate = &update.object();
  update.object().setActive(false);
  SceneObject& name = scene.create("SignedIn", &canvas);
  name.add<UiRect>().place({0, 0}, {110, 60}, {800, 60}, {0, 0});
  auto& auth = services.add<Authentication>();
  // The label starts empty and unlocalized, so plain text can be written to it through `status`.
  auth.status = &MenuWidgets::label(scene, name, "", false, 34, MenuLook::Dim, false);
}

}  // namespace

void buildIntroScene(Scene& scene) {
  SceneObject& canvas = screen(scene, {0.02f, 0.02f, 0.03f, 1});
  canvas.add<Localization>();
  auto& notices = canvas.add<Aviso>();
  notices.daley = 1.5f;
  // The notices share one spot and start with alpha 0, so none shows until its alpha is raised.
  // The order of the keys here is their order in `texts`.
  for (const char* key : {"intro.fiction", "intro.headphones"}) {
    SceneObject& n = scene.create("Notice", &canvas);
    n.add<UiRect>().place({0.5f, 0.5f}, {0, 0}, {1500, 300});
    UiText& text = MenuWidgets::label(scene, n, key, true, 52, Rgba{1, 1, 1, 0});
    // `label` turns wrapping off, so it has to be turned back on for these longer texts.
    text.wrap = true;
    notices.texts.push_back(&text);
  }
}

void buildMainMenuScene(Scene& scene) {
  SceneObject& canvas = screen(scene, {0.1f, 0.11f, 0.19f, 1});
  skyline(scene, canvas);
  title(scene, canvas);
  auto& control = canvas.add<Control>();
  canvas.add<Localization>();
  auto& links = canvas.add<OpenUrl>();
  mainButtons(scene, canvas, control, links);
  settingsPanel(scene, canvas, control);
  onlineCorner(scene, canvas);
  control.loading = &buildLoadingOverlay(scene);
  canvas.add<MenuKeys>().control = &control;
}
