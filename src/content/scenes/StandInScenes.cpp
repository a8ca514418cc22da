/*
 * Builds two simple full-screen scenes from a camera, a canvas and centred text. Each builder
 * calls screen() first, hangs its widgets on the canvas it returns, and puts the component that
 * moves the game on there too. The intro leaves by a timer; the menu leaves by its button or a
 * key, both ending in the same play().
 */
#include "content/scenes/StandInScenes.h"

#include "content/hud/LoadingOverlay.h"
#include "content/scenes/IntroStandIn.h"
#include "content/scenes/MenuStandIn.h"
#include "core/render/Camera.h"
#include "core/scene/Scene.h"
#include "core/ui/Canvas.h"
#include "core/ui/LocalizedText.h"
#include "core/ui/UiButton.h"
#include "core/ui/UiImage.h"
#include "core/ui/UiRect.h"
#include "core/ui/UiText.h"

namespace {

SceneObject& screen(Scene& scene, Rgba background) {
  SceneObject& cam = scene.create("Main Camera");
  cam.setTag("MainCamera");
  cam.add<Camera>().background = background;
  SceneObject& canvas = scene.create("Canvas");
  canvas.add<Canvas>();
  canvas.add<UiRect>();
  return canvas;
}

// The box is 1.6 times the font size high, so a 140 title gets 224 units.
UiText& text(Scene& scene, SceneObject& parent, const char* name, const std::string& value, float size, Vec2 at) {
  SceneObject& o = scene.create(name, &parent);
  o.add<UiRect>().place({0.5f, 0.5f}, at, {1600, size * 1.6f});
  auto& t = o.add<UiText>();
  t.text = value;
  t.fontSize = size;
  t.color = Rgba::white();
  t.alignment = UiTextAnchor::MiddleCenter;
  return t;
}

}  // namespace

void buildIntroStandIn(Scene& scene) {
  SceneObject& canvas = screen(scene, {0.05f, 0.05f, 0.08f, 1});
  text(scene, canvas, "Title", "BOULEVARD", 140, {0, 40});
  canvas.add<IntroStandIn>();
}

void buildMenuStandIn(Scene& scene) {
  SceneObject& canvas = screen(scene, {0.12f, 0.14f, 0.2f, 1});
  text(scene, canvas, "Title", "BOULEVARD", 140, {0, 220});
  SceneObject& play = scene.create("Play", &canvas);
  play.add<UiRect>().place({0.5f, 0.5f}, {0, -120}, {520, 160});
  play.add<UiImage>().color = {0.95f, 0.75f, 0.2f, 1};
  UiText& label = text(scene, play, "Label", "PLAY", 72, {0, 0});
  label.color = {0.1f, 0.1f, 0.12f, 1};
  // Replaces the 1600-wide box from text(), which is far wider than the 520 button.
  label.object().get<UiRect>()->stretch();
  label.object().add<LocalizedText>().key = "menu.play";
  auto& menu = canvas.add<MenuStandIn>();
  // play() uses this reference unchecked, so it must be set before a click or key arrives.
  menu.loading = &buildLoadingOverlay(scene);
  play.add<UiButton>().onClick = [menuRef = Ref<MenuStandIn>(menu)] { menuRef->play(); };
}
