/*
 * Shapes a car's body from a few measurements. The constructor samples height, underside and width
 * along the car into rings and joins them into two lofts, one for the lower body and one for the
 * glasshouse. The public methods then cut skins and patches from these lofts, so paint, panels,
 * glass and pillars follow the same curves. After construction nothing changes, and each call
 * makes a new mesh.
 */
#include "content/vehicles/CarBodyMesh.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/math/Mathf.h"

namespace {
using ShapeMesh::Axis;
using ShapeMesh::Loft;
using ShapeMesh::Ring;

constexpr float ArchClearance = 0.06f;
constexpr float PanelLift = 0.008f;   // panels stand this far out of the body, so they never flicker

float smooth01(float t) { return Mathf::smoothStep(0.0f, 1.0f, Mathf::clamp01(t)); }

MeshRef shared(Mesh m) {
  auto r = std::make_shared<Mesh>(std::move(m));
  r->markChanged();
  return r;
}

// The mesh arrives in the root's metres and is converted for an object standing at `at` with scale
// `size`, so that object's own scale does not distort it.
MeshRef inFrame(Mesh m, const Vec3& at, const Vec3& size) {
  ShapeMesh::intoFrame(m, at, size);
  return shared(std::move(m));
}

void add(Mesh& to, const Mesh& part, int slot = 0) { to.append(part, Vec3::zero(), Quat::identity(), Vec3::one(), slot); }
}  // namespace

// Members initialise in the order the class declares them, so top_ must stay declared ahead of
// noseTop_, tailTop_ and roofTop_. The lofts start empty because their rings need topAt, bottomAt
// and halfWidthAt, which read the other members.
CarBodyMesh::CarBodyMesh(const CarBodyShape& shape, const CarStyle& style, float wheelbase, float wheelRadius, bool far)
    : s_(shape),
      style_(style),
      wheelbase_(wheelbase),
      archRadius_(wheelRadius + ArchClearance),
      wheelY_(CarBodyMesh::WheelRestY),
      front_(shape.body.z * 0.5f),
      back_(-shape.body.z * 0.5f),
      top_(shape.lift + shape.body.y * 0.5f),
      sill_(CarBodyMesh::WheelRestY + 0.06f),
      noseTop_(top_ - style.noseDrop),
      tailTop_(top_ - style.tailDrop),
      cabinFront_(shape.cabinShift + shape.cabin.z * 0.5f),
      cabinBack_(shape.cabinShift - shape.cabin.z * 0.5f),
      roofTop_(top_ + shape.cabin.y),
      around_(far ? 10 : 16),
      step_(far ? 0.24f : 0.12f),
      body_(Axis::Z, {}),
      house_(Axis::Z, {}) {
  std::vector<Ring> rings;
  // A 4.4 m body gets 36 steps near and 18 far; 16 is the floor for short ones. The loop includes
  // both ends, so there is one ring more than steps.
  const int n = std::max(16, static_cast<int>(shape.body.z / step_));
  for (int i = 0; i <= n; ++i) {
    const float z = Mathf::lerp(back_, front_, static_cast<float>(i) / static_cast<float>(n));
    float top = topAt(z), bottom = bottomAt(z), a = halfWidthAt(z);
    // The ends round over: the last few centimetres lose a little of every side.
    const float end = smooth01((std::fabs(z) - (front_ - 0.12f)) / 0.12f);
    // Over the last 12 cm the top sinks by up to 3.5 cm, the underside rises by 6 and each side
    // draws in by 4.
    top -= 0.035f * end;
    bottom += 0.06f * end;
    a -= 0.04f * end;
    rings.push_back({z, a, (top - bottom) * 0.5f, 0, (top + bottom) * 0.5f, 4.0f, 0.94f});
  }
  body_ = Loft(Axis::Z, rings);

  // The glasshouse stands on the body's top; its screens are rings that flatten to the base.
  const float base = top_ - 0.03f;
  std::vector<Ring> house;
  const int m = std::max(10, static_cast<int>(shape.cabin.z / (step_ * 1.5f)));
  for (int i = 0; i <= m; ++i) {
    const float z = Mathf::lerp(cabinBack_, cabinFront_, static_cast<float>(i) / static_cast<float>(m));
    // The lower of the two climbs wins, so the roof slopes at both ends and is full height
    // between. The 0.02 floor keeps an upright screen, with a run of 0, from dividing by zero.
    const float rise = std::min(smooth01((cabinFront_ - z) / std::max(style.screenRun, 0.02f)),
                                smooth01((z - cabinBack_) / std::max(style.rearRun, 0.02f)));
    // At rise 0 this is the body's top, 3 cm above the base, and at rise 1 the roof's. The root
    // steepens the start: a rise of 0.25 is already half the climb.
    const float t = base + 0.03f + (roofTop_ - base - 0.03f) * std::sqrt(rise);
    house.push_back({z, shape.cabin.x * 0.5f, (t - base) * 0.5f, 0, (t + base) * 0.5f, 3.0f, style.tumblehome});
  }
  house_ = Loft(Axis::Z, house);
}

// Flat under the cabin, then falling with the square of the distance: a noseDrop of 0.2 has
// lowered the bonnet by only 0.05 halfway to the front.
float CarBodyMesh::topAt(float z) const {
  if (z > cabinFront_) {
    const float s = (z - cabinFront_) / std::max(front_ - cabinFront_, 0.1f);
    return top_ - style_.noseDrop * s * s;
  }
  if (z < cabinBack_) {
    const float s = (cabinBack_ - z) / std::max(cabinBack_ - back_, 0.1f);
    return top_ - style_.tailDrop * s * s;
  }
  return top_;
}

// The skirts come down over the tyres' tops and arch round each wheel.
float CarBodyMesh::bottomAt(float z) const {
  // The axles lie at plus and minus wheelbase_, so that value is measured from the root's centre
  // to one axle. With a wheel radius of 0.34 the arch radius is 0.40 and its crown stands at 0.18;
  // towards its edges the arch drops below the sill, and the sill takes over.
  float bottom = sill_;
  for (float axle : {wheelbase_, -wheelbase_}) {
    const float d = std::fabs(z - axle);
    if (d < archRadius_) bottom = std::max(bottom, wheelY_ + std::sqrt(archRadius_ * archRadius_ - d * d));
  }
  // Keeps the body at least 8 cm thick where an arch meets a low bonnet, before the ends are
  // rounded.
  return std::min(bottom, topAt(z) - 0.08f);
}

float CarBodyMesh::halfWidthAt(float z) const {
  // Full width up to four fifths of the way to either end, then narrowing smoothly to 96 percent.
  const float s = std::fabs(z) / front_;
  return s_.body.x * 0.5f * (1.0f - 0.04f * smooth01((s - 0.8f) / 0.2f));
}

MeshRef CarBodyMesh::lower() const {
  Mesh m;
  add(m, body_.skin(around_));
  // The underside and the arches' insides in dark trim, a little below the paint.
  add(m, body_.patch(back_, front_, 0.66f, 0.84f, static_cast<int>(s_.body.z / step_), 3, 0.004f), 1);
  // A grille between the headlamps.
  const float y = frontLampY();
  const Loft grille(Axis::Z, {{front_ - 0.05f, s_.body.x * 0.22f, 0.06f, 0, y - 0.02f, 5.0f},
                              {front_ + 0.012f, s_.body.x * 0.21f, 0.055f, 0, y - 0.02f, 5.0f}});
  // A style with no nose drop gets no grille.
  if (style_.noseDrop > 0.0f) add(m, grille.skin(16), 1);
  return shared(std::move(m));
}

// The glass is the whole glasshouse; the roof's patches lie 12 mm outside it and leave the windows
// open.
MeshRef CarBodyMesh::glass(const Vec3& at, const Vec3& size) const { return inFrame(house_.skin(around_), at, size); }

MeshRef CarBodyMesh::roof(const Vec3& at, const Vec3& size) const {
  const float lift = 0.012f;
  const float roofFront = cabinFront_ - style_.screenRun, roofBack = cabinBack_ + style_.rearRun;
  const int grid = around_ / 2, run = around_ / 3;
  // The third and fourth arguments run round the ring as parts of a turn: 0 is the right side,
  // 0.25 the top, 0.5 the left and 0.75 the underside. Values below 0 carry on past the right
  // side.
  Mesh m = house_.patch(roofBack - 0.02f, roofFront + 0.02f, 0.06f, 0.44f, grid, grid, lift);
  for (float corner : {0.11f, 0.39f}) {
    add(m, house_.patch(roofFront, cabinFront_, corner - 0.04f, corner + 0.04f, run, 2, lift));  // A pillars
    add(m, house_.patch(cabinBack_, roofBack + 0.25f, corner - 0.06f, corner + 0.06f, run, 2, lift));  // C pillars
  }
  // Side pillars: one behind the front door, or a row of them on a bus.
  const float doorBack = s_.cabinShift + 0.2f - s_.body.z * 0.13f;
  std::vector<float> pillars{doorBack};
  if (style_.pillarEvery > 0.0f) {
    pillars.clear();
    // With the cabin from -2 to 2 and a pillar every 1.2 m, they stand at -0.8, 0.4 and 1.6.
    // Stopping 0.3 m short leaves the windscreen's edge free.
    for (float z = cabinBack_ + style_.pillarEvery; z < cabinFront_ - 0.3f; z += style_.pillarEvery) pillars.push_back(z);
  }
  for (float z : pillars)
    for (float side : {0.0f, 0.5f}) add(m, house_.patch(z - 0.05f, z + 0.05f, side - 0.14f, side + 0.14f, 1, 4, lift));
  if (style_.panelVan) {
    // The cargo box: sides, roof and back closed behind the cab.
    add(m, house_.patch(cabinBack_, doorBack, -0.14f, 0.64f, run, around_, lift));
    // The closed back overlaps the sides' patch, so it gets twice the lift to stay outside it.
    add(m, house_.patch(cabinBack_, cabinBack_ + std::max(style_.rearRun, 0.04f), 0.0f, 1.0f, 2, around_, lift * 2.0f));
  }
  return inFrame(std::move(m), at, size);
}

MeshRef CarBodyMesh::panel(const std::string& name, const Vec3& at, const Vec3& size) const {
  // These shares of the length, and doorZ, match those in partPlans, which place the objects the
  // pieces go on; change both together.
  const float bonnet = s_.body.z * 0.28f, wing = s_.body.z * 0.22f, boot = s_.body.z * 0.2f, door = s_.body.z * 0.26f;
  const float doorZ = s_.cabinShift + 0.2f;
  const int along = 6;
  auto skin = [&](float z0, float z1, float u0, float u1) {
    return inFrame(body_.patch(z0, z1, u0, u1, along, 6, PanelLift), at, size);
  };
  if (name == "PanelBonnet") return skin(front_ - bonnet, front_ - 0.06f, 0.13f, 0.37f);
  if (name == "PanelBoot") return skin(back_ + 0.06f, back_ + boot, 0.13f, 0.37f);
  if (name == "PanelWingLeft") return skin(front_ - wing, front_ - 0.07f, 0.37f, 0.63f);
  if (name == "PanelWingRight") return skin(front_ - wing, front_ - 0.07f, -0.13f, 0.13f);
  if (name == "PanelDoorLeft") return skin(doorZ - door * 0.5f, doorZ + door * 0.5f, 0.37f, 0.63f);
  if (name == "PanelDoorRight") return skin(doorZ - door * 0.5f, doorZ + door * 0.5f, -0.13f, 0.13f);
  if (name == "PanelBumperFront" || name == "PanelBumperBack") {
    // A bar wrapped round the end at the panel's height.
    const float sign = name == "PanelBumperFront" ? 1.0f : -1.0f, end = sign * front_, a = s_.body.x * 0.5f + 0.015f;
    const Ring inner{end - sign * 0.16f, a, 0.075f, 0, at.y, 6.0f}, outer{end + sign * 0.05f, a - 0.03f, 0.07f, 0, at.y, 6.0f};
    // Rings are given from back to front, so the rear bumper, whose outer ring has the smaller z,
    // lists them the other way round.
    const Loft bar(Axis::Z, sign > 0 ? std::vector<Ring>{inner, outer} : std::vector<Ring>{outer, inner});
    Mesh m = bar.skin(20);
    return inFrame(std::move(m), at, size);
  }
  return nullptr;
}
