#pragma once
#include <array>

#include "core/camera/OrbitAxis.h"
#include "core/camera/OrbitSpec.h"
#include "core/math/Quat.h"
#include "core/math/Vec3.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class SceneObject;

// A free-look camera rig. It circles `follow` on a surface through three orbits (top,
// middle, bottom) chosen by the y axis (0 bottom, 0.5 middle, 1 top) at the heading of
// the x axis, and aims at `lookAt`. Its object carries the pose; the main camera copies
// the pose and lens of the live rig: the active, enabled one of highest priority (the
// one activated last among equals).
class OrbitCamera : public Component {
 public:
  enum class Binding {
    WorldSpace,    // x axis is a world heading, degrees
    LockToTarget,  // x axis is a heading relative to the follow target's yaw
    SimpleFollow,  // the rig keeps the side it is on; x input turns it from there
  };

  Ref<SceneObject> follow;
  Ref<SceneObject> lookAt;
  std::array<OrbitSpec, 3> orbits{{{4.5f, 1.75f}, {2.5f, 3.0f}, {0.4f, 1.3f}}};  // top, middle, bottom
  OrbitAxis xAxis{0.0f, 0.0f, 300.0f, false};  // heading, degrees; speed in degrees per second
  OrbitAxis yAxis{0.5f, 0.0f, 2.0f, false};    // 0..1; speed in spans per second
  Binding binding = Binding::WorldSpace;
  float damping = 0.0f;       // seconds the rig takes to close most of a gap; 0 is rigid
  float fieldOfView = 40.0f;  // lens, vertical degrees
  float dutch = 0.0f;         // lens roll, degrees
  int priority = 10;
  // Taking over a view, the rig starts behind its follow target on the middle orbit and
  // glides there from that view, instead of keeping the heading and height it took over.
  bool takeOverBehind = false;

  // Height and radius of the surface at y (0..1), blended between neighbouring orbits.
  OrbitSpec orbitAt(float y) const;
  // The heading the rig stands at this frame (world degrees).
  float heading() const;
  // Where the rig belongs for the current axes (no damping).
  Vec3 desiredPosition() const;

  // Takes over a view: heading and y axis from where `position` stands around the follow
  // target (or behind it, see `takeOverBehind`), and the rig's own object there, so the
  // next move starts from this view.
  void inheritView(const Vec3& position, const Quat& rotation);
  // Puts the rig on its orbit at once, with no damping (a rig with no view to take over).
  void snapToOrbit();
  // Applies the inputs, moves the rig toward its orbit and aims it. Run by the camera
  // service for the live rig once per frame.
  void updateRig(float dt);
  // Where the rig is drawn: the same rig run each frame on where its targets are drawn
  // (see DrawnPoses), so the view moves as evenly as the car it follows. The rig's own
  // object, which the game reads, stays on the targets' step poses.
  Vec3 drawnPosition() const { return drawnPosition_; }
  Quat drawnRotation() const { return drawnRotation_; }

  long liveStamp() const { return liveStamp_; }
  void onActivate() override;

 private:
  float followYaw() const;
  // Simple follow: the heading is the side of the target the rig stands on.
  void keepSide();
  Quat aim(const Vec3& from) const;
  float headingAt(float targetYaw) const;
  void updateDrawn(float k);

  long liveStamp_ = 0;
  Vec3 drawnPosition_{};
  Quat drawnRotation_{};
  Vec3 drawnFrom_{};  // the rig's object at the start of this update
  Vec3 placedAt_{};   // where the last update left it
  bool drawnKnown_ = false;
  static inline long nextStamp_ = 1;
};
