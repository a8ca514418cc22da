#include "content/hud/LoadingOverlay.h"

#include "core/scene/Scene.h"
#include "core/ui/Canvas.h"
#include "core/ui/UiImage.h"
#include "core/ui/LocalizedText.h"
#include "core/ui/UiRect.h"
#include "core/ui/UiText.h"
#include "menus/Loading.h"

namespace {

UiImage& overlayImage(Scene& scene, const char* name, SceneObject& parent, UiSprite sprite, Rgba color) {
  SceneObject& o = scene.create(name, &parent);
  o.add<UiRect>();
  auto& img = o.add<UiImage>();
  img.sprite = sprite;
  img.color = color;
  img.raycastTarget = false;  // the overlay never stands between a finger and the game
  return img;
}

}  // namespace

Loading& buildLoadingOverlay(Scene& scene) {
  Scene::BuildScope scope(scene);
  SceneObject& root = scene.create("Loading");
  auto& canvas = root.add<Canvas>();
  canvas.sortOrder = 100;
  canvas.matchWidthOrHeight = 1.0f;
  root.add<UiRect>();

  UiImage& background = overlayImage(scene, "Background", root, UiSprite::Solid, {0.02f, 0.02f, 0.03f, 1});
  background.rectTransform()->stretch();
  UiImage& img = overlayImage(scene, "Picture", root, UiSprite::Ring, {0.95f, 0.75f, 0.2f, 0});
  img.ring = 0.12f;
  img.rectTransform()->place({0.5f, 0.5f}, {0, 80}, {260, 260});
  // The bar and its track start unseen: a scene opens behind the backdrop alone, and they
  // come in with it when a change is asked. The track is only a shade off the backdrop, so
  // while both fade in over the game no grey bar stands out from the veil.
  UiImage& frame = overlayImage(scene, "BarFrame", root, UiSprite::Solid, {0.12f, 0.12f, 0.14f, 0});
  frame.rectTransform()->place({0.5f, 0}, {0, 160}, {900, 40});
  UiImage& bar = overlayImage(scene, "Bar", frame.object(), UiSprite::Solid, {0.95f, 0.75f, 0.2f, 0});
  bar.rectTransform()->stretch({0, 0}, {1, 1}, {6, 6});
  bar.fillMethod = UiFillMethod::Horizontal;
  bar.fillAmount = 0.0f;
  // The word above the bar comes and goes with it.
  SceneObject& word = scene.create("BarLabel", &frame.object());
  word.add<UiRect>().place({0.5f, 1}, {0, 12}, {900, 56}, {0.5f, 0});
  auto& text = word.add<UiText>();
  text.fontSize = 40;
  text.alignment = UiTextAnchor::MiddleCenter;
  text.wrap = false;
  text.color = {0.95f, 0.95f, 0.95f, 0};
  word.add<LocalizedText>().key = "loading";

  auto& loading = root.add<Loading>();
  loading.background = &background;
  loading.bar = &bar;
  loading.barbackground = &frame;
  loading.img = &img;
  loading.label = &text;
  return loading;
}
