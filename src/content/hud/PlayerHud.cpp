#include "content/hud/PlayerHud.h"

#include <initializer_list>
#include <string>

#include "content/hud/LoadingOverlay.h"
#include "content/hud/PressedLook.h"
#include "core/render/Greyscale.h"
#include "core/scene/Scene.h"
#include "core/ui/Canvas.h"
#include "core/ui/LocalizedText.h"
#include "core/ui/UiButton.h"
#include "core/ui/UiImage.h"
#include "core/ui/UiRect.h"
#include "core/ui/UiText.h"
#include "menus/Loading.h"
#include "player/ClickFixe.h"
#include "player/FixedTouchField.h"
#include "player/InputManager.h"
#include "player/InputVehicleManager.h"
#include "player/SystemBlood.h"
#include "player/joystick.h"
#include "player/sleepBar.h"

namespace {

constexpr Rgba kTouchArea{0, 0, 0, 0};  // invisible, still takes touches
constexpr const char* DoorButtonName = "DoorButton";  // the parked cars link to it by name

// Creates a child of fixed size, placed relative to an anchor where {0, 0} is the parent's lower
// left and {1, 1} its upper right. With the default pivot the position is that of the centre.
SceneObject& element(Scene& scene, const char* name, SceneObject& parent, Vec2 anchor, Vec2 position, Vec2 size,
                     Vec2 pivot = {0.5f, 0.5f}) {
  SceneObject& o = scene.create(name, &parent);
  o.add<UiRect>().place(anchor, position, size, pivot);
  return o;
}

// Covers a fraction of the parent instead of a fixed size, so the touch zones follow the screen's
// shape. The transparent image is what gives the zone something to touch.
SceneObject& area(Scene& scene, const char* name, SceneObject& parent, Vec2 min, Vec2 max) {
  SceneObject& o = scene.create(name, &parent);
  o.add<UiRect>().stretch(min, max);
  o.add<UiImage>().color = kTouchArea;
  return o;
}

UiImage& image(SceneObject& o, UiSprite sprite, Rgba color) {
  auto& img = o.add<UiImage>();
  img.sprite = sprite;
  img.color = color;
  return img;
}

SceneObject& label(Scene& scene, SceneObject& parent, const std::string& text, bool localized, float size) {
  SceneObject& o = scene.create("Label", &parent);
  o.add<UiRect>().stretch();
  auto& t = o.add<UiText>();
  t.fontSize = size;
  t.alignment = UiTextAnchor::MiddleCenter;
  t.wrap = false;
  if (localized)
    o.add<LocalizedText>().key = text;
  else
    t.text = text;
  return o;
}

// Every HUD button darkens under the finger.
void pressedLook(SceneObject& button) { button.add<PressedLook>().face = button.get<UiImage>(); }

// An icon drawn on a button: it never takes the touch from the button.
SceneObject& icon(Scene& scene, SceneObject& button, const char* name, UiSprite sprite, Vec2 position, Vec2 size,
                  float rotation, Rgba color) {
  SceneObject& o = element(scene, name, button, {0.5f, 0.5f}, position, size);
  o.get<UiRect>()->rotation = rotation;
  image(o, sprite, color).raycastTarget = false;
  return o;
}

// A round button anchored to a screen corner, labelled by a translation key.
SceneObject& roundButton(Scene& scene, SceneObject& parent, const char* name, Vec2 anchor, Vec2 position, float size,
                         Rgba color, const std::string& key) {
  SceneObject& b = element(scene, name, parent, anchor, position, {size, size});
  image(b, UiSprite::Disc, color);
  label(scene, b, key, true, size * 0.2f);
  pressedLook(b);
  return b;
}

// A tap button that calls an operation of its target when the finger lifts on it.
UiButton& tapButton(SceneObject& b, const char* operation) {
  // The target stays unset here. The caller must supply it, since for most of these buttons the
  // receiver does not exist yet.
  auto& button = b.add<UiButton>();
  button.operation = operation;
  return button;
}

// Carries borrowed pointers from the group builder to buildPlayerHud; the components themselves
// live on scene objects.
struct OnFootSet {
  joystick* stick;
  FixedTouchField* drag;
  ClickFixe* sprint;
  UiButton *attack, *jump;  // call the hub
};

// Hidden until the player stands at a car's door; that car makes it get the player in.
// It comes up over the right thumb, between jump and sprint, clear of the map corner.
void buildDoorButton(Scene& scene, SceneObject& root) {
  SceneObject& door = element(scene, DoorButtonName, root, {1, 0}, {-470, 410}, {160, 160});
  image(door, UiSprite::Disc, {0.95f, 0.85f, 0.2f, 0.95f});
  const Rgba ink{0.1f, 0.1f, 0.1f, 0.9f};
  // A car door: the panel, its window and the handle, over the word.
  icon(scene, door, "DoorPanel", UiSprite::Solid, {0, 22}, {62, 56}, 0, ink);
  icon(scene, door, "DoorWindow", UiSprite::Solid, {4, 34}, {46, 20}, 0, {0.95f, 0.85f, 0.2f, 1});
  icon(scene, door, "DoorHandle", UiSprite::Solid, {16, 14}, {14, 5}, 0, {0.95f, 0.85f, 0.2f, 1});
  SceneObject& word = label(scene, door, "hud.door", true, 30);
  word.get<UiRect>()->place({0.5f, 0.5f}, {0, -32}, {150, 40});
  word.get<UiText>()->color = ink;
  tapButton(door, "Ok_door");
  pressedLook(door);
  door.setActive(false);
}

OnFootSet buildOnFootSet(Scene& scene, SceneObject& root) {
  // The drag area first, so the buttons drawn over it take their own touches.
  SceneObject& dragArea = area(scene, "CameraArea", root, {0.4f, 0}, {1, 1});
  auto& drag = dragArea.add<FixedTouchField>();

  // The stick floats anywhere in the lower left; it rests where a thumb usually lands.
  SceneObject& stickArea = area(scene, "StickArea", root, {0, 0}, {0.4f, 0.7f});
  auto& stick = stickArea.add<joystick>();
  SceneObject& background = element(scene, "Background", stickArea, {0, 0}, {320, 320}, {360, 360});
  stick.fundo_joy = &image(background, UiSprite::Disc, {1, 1, 1, 0});
  SceneObject& knob = element(scene, "Knob", background, {0.5f, 0.5f}, {0, 0}, {150, 150});
  stick.pivo_joy = &image(knob, UiSprite::Disc, {1, 1, 1, 0});

  SceneObject& attack = roundButton(scene, root, "Attack", {1, 0}, {-220, 220}, 200, {0.85f, 0.2f, 0.2f, 0.9f}, "hud.attack");
  UiButton& attackButton = tapButton(attack, "Ok_Attack");
  SceneObject& jump = roundButton(scene, root, "Jump", {1, 0}, {-460, 160}, 160, {0.2f, 0.6f, 0.9f, 0.9f}, "hud.jump");
  UiButton& jumpButton = tapButton(jump, "Ok_Jump");
  SceneObject& sprint = roundButton(scene, root, "Sprint", {1, 0}, {-220, 460}, 160, {0.2f, 0.8f, 0.3f, 0.9f}, "hud.sprint");
  auto& hold = sprint.add<ClickFixe>();
  // Auto-run: two arrows pointing ahead over its word, dark on a light disc with a dark
  // rim, so it reads over a bright sky as over the road.
  SceneObject& autoRun = element(scene, "AutoRun", root, {0, 0}, {120, 620}, {130, 130});
  image(autoRun, UiSprite::Disc, {0.1f, 0.1f, 0.12f, 0.75f});
  SceneObject& face = element(scene, "Face", autoRun, {0.5f, 0.5f}, {0, 0}, {116, 116});
  image(face, UiSprite::Disc, {0.95f, 0.95f, 0.95f, 0.9f}).raycastTarget = false;
  const Rgba ink{0.08f, 0.08f, 0.1f, 0.95f};
  icon(scene, autoRun, "Arrow", UiSprite::Arrow, {0, 30}, {46, 34}, 0, ink);
  icon(scene, autoRun, "Arrow2", UiSprite::Arrow, {0, 6}, {46, 34}, 0, ink);
  SceneObject& word = label(scene, autoRun, "hud.auto", true, 24);
  word.get<UiRect>()->place({0.5f, 0.5f}, {0, -32}, {110, 30});
  word.get<UiText>()->color = ink;
  tapButton(autoRun, "automatico").target = &stick;
  pressedLook(autoRun);
  buildDoorButton(scene, root);
  return {&stick, &drag, &hold, &attackButton, &jumpButton};
}

// The in-car counterpart of OnFootSet, with the same borrowed pointers. The pedals are handed to
// the vehicle input as components, while exit works through an operation name.
struct InCarSet {
  FixedTouchField* drag;
  ClickFixe *left, *right, *go, *brake, *back;
  UiButton* exit;  // calls the hub
};

ClickFixe& pedal(Scene& scene, SceneObject& root, const char* name, Vec2 anchor, Vec2 position, Vec2 size, Rgba color) {
  SceneObject& b = element(scene, name, root, anchor, position, size);
  image(b, UiSprite::Solid, color);
  pressedLook(b);
  return b.add<ClickFixe>();
}

// A foot pedal: the grip ridges across its face, and its word at the foot.
void pedalFace(Scene& scene, SceneObject& pedal, Vec2 size, const char* key) {
  const Rgba ridge{0.05f, 0.05f, 0.05f, 0.45f};
  const int ridges = 3;
  for (int i = 0; i < ridges; ++i)
    icon(scene, pedal, "Ridge", UiSprite::Solid, {0, size.y * (0.3f - 0.16f * static_cast<float>(i))},
         {size.x * 0.7f, 12}, 0, ridge);
  SceneObject& word = label(scene, pedal, key, true, 34);
  word.get<UiRect>()->place({0.5f, 0}, {0, 34}, {size.x, 44});
}

InCarSet buildInCarSet(Scene& scene, SceneObject& root) {
  SceneObject& dragArea = area(scene, "CameraArea", root, {0.3f, 0.35f}, {0.7f, 1});
  auto& drag = dragArea.add<FixedTouchField>();
  const Rgba steerColor{0.9f, 0.9f, 0.9f, 0.5f};
  const Rgba ink{0.1f, 0.1f, 0.1f, 0.85f};
  InCarSet set{&drag, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  set.left = &pedal(scene, root, "SteerLeft", {0, 0}, {150, 180}, {220, 260}, steerColor);
  icon(scene, set.left->object(), "Arrow", UiSprite::Arrow, {0, 0}, {110, 130}, 90, ink);
  set.right = &pedal(scene, root, "SteerRight", {0, 0}, {420, 180}, {220, 260}, steerColor);
  icon(scene, set.right->object(), "Arrow", UiSprite::Arrow, {0, 0}, {110, 130}, -90, ink);

  const Vec2 gasSize{200, 300}, brakeSize{220, 200};
  set.go = &pedal(scene, root, "Accelerate", {1, 0}, {-150, 200}, gasSize, {0.2f, 0.8f, 0.3f, 0.75f});
  pedalFace(scene, set.go->object(), gasSize, "hud.gas");
  set.brake = &pedal(scene, root, "Brake", {1, 0}, {-390, 150}, brakeSize, {0.85f, 0.2f, 0.2f, 0.75f});
  pedalFace(scene, set.brake->object(), brakeSize, "hud.brake");
  // The gear lever's reverse: an R over an arrow pointing back.
  set.back = &pedal(scene, root, "Reverse", {1, 0}, {-390, 380}, {160, 140}, {0.9f, 0.6f, 0.2f, 0.75f});
  SceneObject& r = label(scene, set.back->object(), "R", false, 52);
  r.get<UiRect>()->place({0.5f, 0.5f}, {-28, 0}, {70, 80});
  icon(scene, set.back->object(), "Arrow", UiSprite::Arrow, {34, 0}, {50, 70}, 180, ink);

  // Over the left thumb, above the steering, away from the pedals and the map corner.
  SceneObject& exit = roundButton(scene, root, "ExitCar", {0, 0}, {150, 440}, 150, {0.95f, 0.85f, 0.2f, 0.9f}, "hud.exitCar");
  exit.find("Label")->get<UiText>()->color = ink;
  set.exit = &tapButton(exit, "OutDoor");
  return set;
}

UiImage& bar(Scene& scene, SceneObject& hud, const char* name, float y, Rgba color, bool trail = false) {
  // The pivot {0, 1} makes the position the bar's upper left corner. At 36 high, a bar at -40 ends
  // at -76, leaving 14 units before the one at -90.
  SceneObject& frame = element(scene, name, hud, {0, 1}, {40, y}, {480, 36}, {0, 1});
  image(frame, UiSprite::Solid, {0.1f, 0.1f, 0.1f, 0.8f}).raycastTarget = false;
  UiImage* behind = nullptr;
  if (trail) {  // drawn under the fill, it lags behind to show what a hit took
    SceneObject& lag = scene.create("Trail", &frame);
    lag.add<UiRect>().stretch({0, 0}, {1, 1}, {4, 4});
    behind = &image(lag, UiSprite::Solid, {1.0f, 0.85f, 0.8f, 0.9f});
    behind->fillMethod = UiFillMethod::Horizontal;
    behind->raycastTarget = false;
  }
  SceneObject& inner = scene.create("Fill", &frame);
  // The inset of 4 matches the trail's, so both strips cover the same area and equal fill amounts
  // end at the same place.
  inner.add<UiRect>().stretch({0, 0}, {1, 1}, {4, 4});
  auto& img = image(inner, UiSprite::Solid, color);
  img.fillMethod = UiFillMethod::Horizontal;
  img.raycastTarget = false;
  // Connected only now because sleepBar needs both strips, and the fill has to be created after
  // the trail to be drawn over it. A bar without a trail gets no sleepBar.
  if (behind) {
    auto& follow = frame.add<sleepBar>();
    follow.bar = &img;
    follow.red = behind;
  }
  return img;
}

// The red flash of a hit, full screen, faded out by the camera's SystemBlood.
UiImage& buildBloodOverlay(Scene& scene, SceneObject& hud) {
  SceneObject& overlay = scene.create("BloodOverlay", &hud);
  overlay.add<UiRect>().stretch().ignoreSafeArea = true;
  UiImage& img = image(overlay, UiSprite::Solid, {0.75f, 0.0f, 0.0f, 0.0f});
  img.raycastTarget = false;
  return img;
}

SceneObject& buildDeathOverlay(Scene& scene, SceneObject& hud) {
  SceneObject& overlay = scene.create("DeathOverlay", &hud);
  overlay.add<UiRect>().stretch().ignoreSafeArea = true;
  // A neutral veil: over the greyscale effect any tint would colour the grey death screen.
  image(overlay, UiSprite::Solid, {0.05f, 0.05f, 0.05f, 0.3f}).raycastTarget = false;
  // The word says what happened before the city comes back.
  SceneObject& word = label(scene, overlay, "hud.dead", true, 120);
  word.name = "DeathWord";
  word.get<UiRect>()->place({0.5f, 0.55f}, {0, 0}, {1200, 180});
  UiText& text = *word.get<UiText>();
  text.color = {0.92f, 0.92f, 0.92f, 1};
  text.outline = {0, 0, 0, 0.85f};
  text.outlineWidth = 4.0f;
  overlay.setActive(false);
  return overlay;
}

template <class T>
T& ensure(SceneObject& o) {
  // Reuses a component the camera already has, so the wiring below reaches that one instead of
  // adding a second. Fields set afterwards overwrite what an existing component held.
  if (T* t = o.get<T>()) return *t;
  return o.add<T>();
}

}  // namespace

static void wireInputHubs(PlayerHud& hud, std::initializer_list<UiButton*> buttons);

PlayerHud buildPlayerHud(Scene& scene, SceneObject& mainCamera) {
  Scene::BuildScope scope(scene);
  PlayerHud hud;
  hud.canvas = &scene.create("HUD");
  // The full reference height on every shape, inside the phone's safe area.
  auto& canvas = hud.canvas->add<Canvas>();
  canvas.matchWidthOrHeight = 1.0f;
  canvas.fitSafeArea = true;
  hud.canvas->add<UiRect>();

  hud.onFoot = &scene.create("PlayerController", hud.canvas);
  hud.onFoot->add<UiRect>().stretch();
  OnFootSet foot = buildOnFootSet(scene, *hud.onFoot);
  hud.stick = foot.stick;
  hud.drag = foot.drag;
  hud.sprint = foot.sprint;

  hud.inCar = &scene.create("CarController", hud.canvas);
  hud.inCar->add<UiRect>().stretch();
  InCarSet car = buildInCarSet(scene, *hud.inCar);
  hud.inCar->setActive(false);
  hud.dragCar = car.drag;
  hud.steerLeft = car.left;
  hud.steerRight = car.right;
  hud.accelerate = car.go;
  hud.brake = car.brake;
  hud.reverse = car.back;

  hud.lifeBar = &bar(scene, *hud.canvas, "LifeBar", -40, {0.9f, 0.15f, 0.15f, 1}, true);
  hud.protectionBar = &bar(scene, *hud.canvas, "ProtectionBar", -90, {0.2f, 0.4f, 0.95f, 1});
  hud.deathOverlay = &buildDeathOverlay(scene, *hud.canvas);
  ensure<SystemBlood>(mainCamera).img = &buildBloodOverlay(scene, *hud.canvas);
  hud.loading = &buildLoadingOverlay(scene);

  // Added after the controls, so in each physics step the drag areas have measured the
  // finger before the hub reads them.
  hud.input = &ensure<InputManager>(mainCamera);
  hud.vehicleInput = &ensure<InputVehicleManager>(mainCamera);
  hud.greyscale = &ensure<Greyscale>(mainCamera);
  hud.greyscale->setEnabled(false);

  wireInputHubs(hud, {foot.attack, foot.jump, car.exit});
  return hud;
}

// The input hubs on the main camera read the HUD's controls; its buttons call the hub.
static void wireInputHubs(PlayerHud& hud, std::initializer_list<UiButton*> buttons) {
  InputManager& in = *hud.input;
  for (UiButton* b : buttons) b->target = &in;
  in.joy = hud.stick;
  in.giro = hud.drag;
  in.giroCar = hud.dragCar;
  in.pique = hud.sprint;
  in.CPF = hud.deathOverlay;
  in.gray = hud.greyscale;
  in.loading_ = hud.loading;
  in.PlayerController = hud.onFoot;
  in.CarController = hud.inCar;

  InputVehicleManager& carInput = *hud.vehicleInput;
  carInput.left = hud.steerLeft;
  carInput.right = hud.steerRight;
  carInput.go = hud.accelerate;
  carInput.brake = hud.brake;
  carInput.back = hud.reverse;
}
