/*
 * Builds the two menu scenes in code, the intro notices and the main menu. Both begin with
 * screen(), which creates the camera and a canvas, and everything else hangs from the canvas it
 * returns. The main menu creates Control before the buttons and settings panel, because they take
 * references to it. Clicks reach Control, OpenUrl or GameVersion, mostly through a target and an
 * operation name, so renaming an operation means changing its string here too.
 */
#include "content/menus/MenuScenes.h"

#include <algorithm>

#include "content/hud/LoadingOverlay.h"
#include "content/menus/MenuKeys.h"
#include "content/menus/MenuWidgets.h"
#include "content/menus/SettingsPanel.h"
#include "content/ui/ShapeLayout.h"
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

// The menus keep the full height of the reference layout on every screen shape: a wider
// phone adds room at the sides, a squarer screen takes it away (see arrangeMainMenu).
SceneObject& screen(Scene& scene, Rgba background) {
  SceneObject& cam = scene.create("Main Camera");
  cam.setTag("MainCamera");
  cam.add<Camera>().background = background;
  SceneObject& canvas = scene.create("Canvas");
  auto& c = canvas.add<Canvas>();
  c.matchWidthOrHeight = 1.0f;
  c.fitSafeArea = true;
  canvas.add<UiRect>();
  return canvas;
}

constexpr float ButtonColumn = 340.0f;  // the centre of the buttons, from the left
constexpr float PanelMargin = 60.0f;
constexpr float PanelTop = 230.0f;      // below the title's line
constexpr float PanelHeight = 760.0f;
constexpr float PanelWidest = 980.0f;

// The settings panel takes what the button column leaves on the right, up to its width.
void arrangeMainMenu(SceneObject& panel, Vec2 extent) {
  // 250 is half the width of a 500-unit button and 20 the gap beside it, so 670 units are taken in
  // all. An extent of 1920 leaves 1250, capped at 980; one of 1440 leaves 770. The panel narrows
  // below 1650.
  const float room = extent.x - (ButtonColumn + 250.0f + 20.0f) - PanelMargin;
  panel.get<UiRect>()->place({1, 1}, {-PanelMargin, -PanelTop}, {std::min(PanelWidest, room), PanelHeight}, {1, 1});
}

// A dusk skyline along the bottom: towers of a few heights and shades with lit windows.
// It spans the widest phone, under the notch too.
void skyline(Scene& scene, SceneObject& canvas) {
  using MenuWidgets::box;
  box(scene, canvas, "Glow", {0.5f, 0}, {0, 0}, {2600, 520}, {0.55f, 0.25f, 0.3f, 0.35f}, {0.5f, 0})
      .get<UiRect>()->ignoreSafeArea = true;
  // One height per tower; the loop below counts to 18, so the two must change together.
  const float heights[] = {300, 460, 260, 420, 330, 560, 300, 480, 380, 620, 280, 450, 350, 520, 300, 400, 500, 340};
  for (int i = 0; i < 18; ++i) {
    // Positions are left edges measured from the canvas centre: the first is -1260 and the last
    // 1120, which ends at 1244. A step of 140 leaves 16 units between towers.
    const float x = -1260 + i * 140.0f;
    const float shade = 0.08f + 0.03f * static_cast<float>(i % 3);
    SceneObject& tower = box(scene, canvas, "Tower", {0.5f, 0}, {x, 0}, {124, heights[i]}, {shade, shade, shade + 0.05f, 1}, {0, 0});
    tower.get<UiRect>()->ignoreSafeArea = true;
    // The windows start at 18, 52 and 86 across the 124-unit tower. The middle one sits 70 lower:
    // on a tower of 300, the bottoms are at 240, 170 and 240.
    for (int w = 0; w < 3; ++w)
      box(scene, tower, "Window", {0, 0}, {18.0f + w * 34.0f, heights[i] - 60.0f - (w % 2) * 70.0f}, {18, 26},
          {1.0f, 0.8f, 0.45f, 0.8f}, {0, 0});
  }
}

void title(Scene& scene, SceneObject& canvas) {
  SceneObject& t = scene.create("Title", &canvas);
  // The title ends 220 units below the top, just above PanelTop.
  t.add<UiRect>().place({0, 1}, {110, -70}, {820, 150}, {0, 1});
  UiText& text = MenuWidgets::label(scene, t, "BOULEVARD", false, 128, MenuLook::Accent, false);
  text.object().get<UiRect>()->stretch();
}

void mainButtons(Scene& scene, SceneObject& canvas, Control& control, OpenUrl& links) {
  using MenuWidgets::button;
  // Offsets down the column are button centres: Play covers 325 to 475 below the top and Save
  // starts at 512, so a taller button needs the ones under it moved.
  const float x = ButtonColumn;
  button(scene, canvas, "Play", {0, 1}, {x, -400}, {500, 150}, "menu.play", &control, "_Start", MenuLook::Accent);
  button(scene, canvas, "Save", {0, 1}, {x, -560}, {500, 96}, "menu.save", &control, "save");
  button(scene, canvas, "Quit", {0, 1}, {x, -670}, {500, 96}, "menu.quit", &control, "Quit");
  UiButton& site = button(scene, canvas, "Website", {0, 1}, {x - 125, -790}, {245, 76}, "menu.website", nullptr, "");
  // The address is passed as an argument here, so this button has a callback instead of a target
  // and operation. The community button uses the pair, with its address stored in the OpenUrl
  // component.
  site.onClick = [c = Ref<Control>(&control)] { c->GoLink(Website); };
  UiButton& community = button(scene, canvas, "Community", {0, 1}, {x + 125, -790}, {245, 76}, "menu.community", nullptr, "");
  community.target = &links;
  community.operation = "Open";
  links.address = Community;
}

void settingsPanel(Scene& scene, SceneObject& canvas, Control& control) {
  SceneObject& panel = MenuWidgets::box(scene, canvas, "SettingsPanel", {1, 1}, {0, 0}, {0, 0}, MenuLook::Panel, {1, 1});
  // The panel is created with no size; arrangeMainMenu gives it its rectangle from the extent
  // passed in.
  canvas.add<ShapeLayout>().arrange = [p = Ref<SceneObject>(&panel)](Vec2 extent) {
    if (p) arrangeMainMenu(*p, extent);
  };
  SceneObject& heading = scene.create("Heading", &panel);
  heading.add<UiRect>().place({0.5f, 1}, {0, -10}, {0, 80}, {0.5f, 1});
  // Spreading the anchors after place() ties the heading to the panel's width, less 60: 920 units
  // on a 980 panel.
  heading.get<UiRect>()->anchorMin.x = 0;
  heading.get<UiRect>()->anchorMax.x = 1;
  heading.get<UiRect>()->sizeDelta.x = -60;
  MenuWidgets::label(scene, heading, "menu.settings", true, 48, MenuLook::Accent, false);
  SceneObject& rows = scene.create("Rows", &panel);
  rows.add<UiRect>().stretch({0, 0}, {1, 1}, {0, 0});
  // The heading ends 90 units below the panel's top, so the rows are shifted down by as much.
  rows.get<UiRect>()->anchoredPosition = {0, -90};
  SettingsPanel p = buildSettingsList(scene, rows, true);
  control.Graphic = p.Graphic;
  control.Sensibility = p.Sensibility;
  control.Music = p.Music;
  control.Color = p.Color;
  control.Bloom = p.Bloom;
  control.Shine = p.Shine;
  control.Contrast = p.Contrast;
  control.DropCam = p.DropCam;
  // The in-game panel does not link this one. A widget added to SettingsPanel has to be linked
  // both here and in that panel's wireWidgets.
  control.DropLanguage = p.DropLanguage;
}

void onlineCorner(Scene& scene, SceneObject& canvas) {
  SceneObject& services = scene.create("Services", &canvas);
  auto& version = services.add<GameVersion>();
  // The column hangs from the top, so a gesture bar at the bottom never pushes it into
  // the buttons above.
  UiButton& update = MenuWidgets::button(scene, canvas, "UpdateButton", {0, 1}, {ButtonColumn, -884}, {500, 72}, "menu.update",
                                         &version, "GoUpdate", {0.2f, 0.55f, 0.3f, 1});
  // The demo's page comes up with it, under it: the record names both.
  UiButton& demo = MenuWidgets::button(scene, update.object(), "UpdateDemoButton", {0.5f, 0}, {0, -36}, {500, 44},
                                       "menu.updateDemo", &version, "GoUpdateDEMO", {0.16f, 0.4f, 0.24f, 1});
  (void)demo;
  version.ButUpdate = &update.object();
  // The demo button is a child of this one, so it is hidden with it.
  update.object().setActive(false);
  SceneObject& name = scene.create("SignedIn", &canvas);
  // The pivot is the lower left corner, so the line covers 980 to 1036 below the top, just under
  // the demo button, which ends at 978.
  name.add<UiRect>().place({0, 1}, {ButtonColumn - 250, -1036}, {500, 56}, {0, 0});
  auto& auth = services.add<Authentication>();
  auth.status = &MenuWidgets::label(scene, name, "", false, 34, MenuLook::Dim, false);
}

}  // namespace

void buildIntroScene(Scene& scene) {
  // The same colour as the loading overlay's backdrop.
  SceneObject& canvas = screen(scene, {0.02f, 0.02f, 0.03f, 1});
  canvas.add<Localization>();
  auto& notices = canvas.add<Aviso>();
  notices.daley = 1.5f;
  // Both notices share one spot at the centre and start fully transparent, so they would overlap
  // if shown together. Their order in this list is their order in texts.
  for (const char* key : {"intro.fiction", "intro.headphones"}) {
    SceneObject& n = scene.create("Notice", &canvas);
    n.add<UiRect>().place({0.5f, 0.5f}, {0, 0}, {1500, 300});
    UiText& text = MenuWidgets::label(scene, n, key, true, 52, Rgba{1, 1, 1, 0});
    text.wrap = true;
    notices.texts.push_back(&text);
  }
}

void buildMainMenuScene(Scene& scene) {
  SceneObject& canvas = screen(scene, {0.1f, 0.11f, 0.19f, 1});
  // Goes first so that the title, buttons and panel are drawn over it.
  skyline(scene, canvas);
  title(scene, canvas);
  auto& control = canvas.add<Control>();
  canvas.add<Localization>();
  auto& links = canvas.add<OpenUrl>();
  mainButtons(scene, canvas, control, links);
  settingsPanel(scene, canvas, control);
  onlineCorner(scene, canvas);
  // The overlay makes its own root and canvas with sort order 100, so it is not a child of this
  // canvas.
  control.loading = &buildLoadingOverlay(scene);
  canvas.add<MenuKeys>().control = &control;
}
