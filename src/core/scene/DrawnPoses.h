#pragma once
#include <cstddef>
#include <vector>

#include "core/math/Quat.h"
#include "core/math/Vec3.h"
#include "core/scene/Ref.h"

class SceneObject;

// Where moving bodies are drawn. Physics moves bodies in fixed steps that do not line up
// with frames (five steps of 0.02 s fall in six frames at 60 Hz), so a picture shows each
// body between its poses before and after the last step, by the share of a step that the
// frame's time has run past that step. A car at constant speed then moves by even amounts
// on screen at any frame rate. The game's own poses stay those of the steps: the drawn
// ones are put in for the picture only, with the camera as a rig following them places it.
class DrawnPoses {
 public:
  // The runtime, before each physics step.
  static void beginStep();
  // The physics, after a step wrote a body's object: where the object stood before.
  static void stepped(SceneObject& object, const Vec3& before, const Quat& beforeRotation);
  // The runtime, after the frame's steps: fraction (0..1) of a step since the last one.
  static void blend(float fraction);

  // Where o is drawn this frame: moved with the body it is part of (o itself or the
  // nearest object above it that the last step moved), or where it is when none.
  static Vec3 position(const SceneObject& o);
  static Quat rotation(const SceneObject& o);

  // This frame, rider (not below carrier: a driver kept on a seat) is drawn moved with
  // the body that carrier is part of.
  static void rideAlong(SceneObject& rider, const SceneObject& carrier);
  // This frame, o (a camera that follows drawn targets) is drawn at this pose.
  static void place(SceneObject& o, const Vec3& position, const Quat& rotation);

  // Around the picture: objects go to their drawn poses, unheard by the scene, and back
  // to exactly where they were.
  static void show();
  static void hide();

  // A new frame forgets the riders; a scene going forgets everything.
  static void beginFrame();
  static void clear();

 private:
  struct Entry {
    Ref<SceneObject> object;
    const SceneObject* address;  // kept for the sorted index: a destroyed object's Ref reads null
    Vec3 before, after, drawn;
    Quat beforeRotation, afterRotation, drawnRotation;
  };
  struct Rider {
    Ref<SceneObject> rider;
    Ref<SceneObject> carrier;
  };
  struct Placed {
    Ref<SceneObject> object;
    Vec3 position;
    Quat rotation;
  };
  struct Saved {
    SceneObject* object;
    Vec3 localPosition;
    Quat localRotation;
  };
  // The entry of the body o is part of, still where its step left it; null when none.
  static const Entry* bodyOf(const SceneObject& o);
  static const Entry* entryOf(const SceneObject& o);
  static bool stillAfterStep(const Entry& e);
  static void carry(const Entry& e, const Vec3& position, const Quat& rotation, Vec3& outPosition, Quat& outRotation);

  static inline std::vector<Entry> entries_;           // in the order the step wrote them: parents first
  static inline std::vector<std::size_t> byObject_;    // entries_ indices sorted by object address
  static inline std::vector<Rider> riders_;
  static inline std::vector<Placed> placed_;
  static inline std::vector<Saved> saved_;
  struct RiderPose {
    bool carried;
    Vec3 position;
    Quat rotation;
  };
  static inline std::vector<RiderPose> riderPoses_;
  static inline std::vector<std::size_t> shown_;  // entries drawn elsewhere this picture
  static inline bool sorted_ = true;
};
