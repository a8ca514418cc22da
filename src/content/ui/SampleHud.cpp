/*
 * Builds the on-foot touch controls as one tree of scene objects under a canvas. Small helpers
 * make an anchored rectangle, an image or a localised label, the button and bar helpers combine
 * these, and buildSampleHud calls them with the layout's numbers. No state is kept here: what
 * outlives the call is the tree in the scene, reached through the returned object or by the names
 * given to the elements.
 */
#include "content/ui/SampleHud.h"

#include "core/scene/Scene.h"
#include "core/ui/Canvas.h"
#include "core/ui/LocalizedText.h"
#include "core/ui/UiButton.h"
#include "core/ui/UiImage.h"
#include "core/ui/UiRect.h"
#include "core/ui/UiText.h"

namespace {

SceneObject& element(Scene& scene, const char* name, SceneObject& parent, Vec2 anchor, Vec2 position, Vec2 size,
                     Vec2 pivot = {0.5f, 0.5f}) {
  SceneObject& o = scene.create(name, &parent);
  o.add<UiRect>().place(anchor, position, size, pivot);
  return o;
}

UiImage& image(SceneObject& o, UiSprite sprite, Rgba color) {
  auto& img = o.add<UiImage>();
  img.sprite = sprite;
  img.color = color;
  return img;
}

// The label fills its parent and gets only a key, no words; the "hud." keys used below have their
// rows in registerUiTranslations.
UiText& label(Scene& scene, SceneObject& parent, const char* key, float size, Rgba color) {
  SceneObject& o = scene.create("Label", &parent);
  o.add<UiRect>().stretch();
  auto& text = o.add<UiText>();
  text.fontSize = size;
  text.color = color;
  text.alignment = UiTextAnchor::MiddleCenter;
  text.wrap = false;
  o.add<LocalizedText>().key = key;
  return text;
}

void button(Scene& scene, SceneObject& hud, const char* name, const char* key, Vec2 position, float size,
            Rgba color) {
  SceneObject& b = element(scene, name, hud, {1, 0}, position, {size, size});
  image(b, UiSprite::Disc, color);
  b.add<UiButton>();
  label(scene, b, key, 30, Rgba::white());
}

// Anchor and pivot are both the top left corner, so y runs from the HUD's top to the bar's upper
// edge. The bars at -40 and -90, each 36 high, leave a gap of 14.
void bar(Scene& scene, SceneObject& hud, const char* name, float y, Rgba color, float fill) {
  SceneObject& frame = element(scene, name, hud, {0, 1}, {40, y}, {480, 36}, {0, 1});
  image(frame, UiSprite::Solid, {0.3f, 0.3f, 0.3f, 0.8f});
  SceneObject& inner = scene.create("Fill", &frame);
  inner.add<UiRect>().stretch({0, 0}, {1, 1}, {4, 4});
  auto& img = image(inner, UiSprite::Solid, color);
  img.fillMethod = UiFillMethod::Horizontal;
  img.fillAmount = fill;
}

}  // namespace

SceneObject& buildSampleHud(Scene& scene) {
  // Stays alive until the return, so the whole tree is built and filled in within it.
  Scene::BuildScope scope(scene);
  SceneObject& hud = scene.create("HUD");
  hud.add<Canvas>();
  hud.add<UiRect>();

  // A fully transparent image over the right half, made before the buttons that lie over the same
  // area.
  SceneObject& field = scene.create("TouchField", &hud);
  field.add<UiRect>().stretch({0.5f, 0}, {1, 1});
  image(field, UiSprite::Solid, Rgba::clear());

  SceneObject& stick = element(scene, "Stick", hud, {0, 0}, {320, 320}, {360, 360});
  image(stick, UiSprite::Disc, {1, 1, 1, 0.5f});
  SceneObject& knob = element(scene, "Knob", stick, {0.5f, 0.5f}, {0, 0}, {150, 150});
  image(knob, UiSprite::Disc, Rgba::white());
  SceneObject& ring = element(scene, "StickRing", stick, {0.5f, 0.5f}, {0, 0}, {380, 380});
  // At 380 against the stick's 360, the ring stands 10 units outside the disc all round.
  image(ring, UiSprite::Ring, {1, 1, 1, 0.8f}).ring = 0.05f;

  // Positions are the buttons' centres from the bottom right corner. Attack covers 120 to 320 from
  // the right edge and Jump 380 to 540, so 60 units part them.
  button(scene, hud, "Attack", "hud.attack", {-220, 220}, 200, {0.85f, 0.2f, 0.2f, 0.9f});
  button(scene, hud, "Jump", "hud.jump", {-460, 160}, 160, {0.2f, 0.6f, 0.9f, 0.9f});
  button(scene, hud, "Sprint", "hud.sprint", {-220, 460}, 160, {0.2f, 0.8f, 0.3f, 0.9f});

  bar(scene, hud, "LifeBar", -40, {0.9f, 0.15f, 0.15f, 1}, 0.75f);
  bar(scene, hud, "ProtectionBar", -90, {0.2f, 0.4f, 0.95f, 1}, 0.5f);

  SceneObject& clock = element(scene, "Clock", hud, {0.5f, 1}, {0, -30}, {300, 70}, {0.5f, 1});
  image(clock, UiSprite::Solid, {0, 0, 0, 0.5f}).raycastTarget = false;
  SceneObject& clockText = scene.create("Text", &clock);
  clockText.add<UiRect>().stretch();
  auto& t = clockText.add<UiText>();
  t.text = "12:00";
  t.fontSize = 48;
  t.alignment = UiTextAnchor::MiddleCenter;

  SceneObject& compass = element(scene, "Compass", hud, {1, 1}, {-90, -90}, {100, 100});
  // The compass, like the cooldown below, only shows something and lies over the drag area, so it
  // is kept from taking touches.
  image(compass, UiSprite::Arrow, Rgba::yellow()).raycastTarget = false;
  compass.get<UiRect>()->rotation = 30.0f;
  SceneObject& timer = element(scene, "Cooldown", hud, {1, 1}, {-220, -90}, {100, 100});
  auto& sweep = image(timer, UiSprite::Disc, {1, 1, 1, 0.7f});
  sweep.fillMethod = UiFillMethod::Radial;
  sweep.fillAmount = 0.6f;
  sweep.raycastTarget = false;
  return hud;
}
