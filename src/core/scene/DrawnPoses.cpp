/*
 * Records each body's pose before and after the latest physics step, blends the two for the frame,
 * and swaps the blended poses into the scene while a picture is drawn. All state is static and
 * shared: steps fill the entries, blend computes the drawn poses and sorts the lookup index, and
 * queries then carry any object along with its nearest stepped ancestor. Each show needs a hide
 * after it, since until then the objects hold drawn poses instead of step poses.
 */
#include "core/scene/DrawnPoses.h"

#include <algorithm>

#include "core/scene/SceneObject.h"

void DrawnPoses::beginStep() {
  entries_.clear();
  byObject_.clear();
  sorted_ = true;
}

void DrawnPoses::stepped(SceneObject& object, const Vec3& before, const Quat& beforeRotation) {
  const Vec3 after = object.position();
  const Quat afterRotation = object.rotation();
  // The drawn pose starts at the after pose, so show leaves the body alone until blend has run.
  entries_.push_back({Ref<SceneObject>(object), &object, before, after, after, beforeRotation, afterRotation, afterRotation});
  byObject_.push_back(entries_.size() - 1);
  sorted_ = false;
}

void DrawnPoses::blend(float fraction) {
  const float t = std::clamp(fraction, 0.0f, 1.0f);
  for (Entry& e : entries_) {
    // With before x = 0, after x = 10 and t = 0.25, the body is drawn at x = 2.5.
    e.drawn = Vec3::lerpUnclamped(e.before, e.after, t);
    e.drawnRotation = Quat::slerp(e.beforeRotation, e.afterRotation, t);
  }
  // Several frames may blend the same step; the index is sorted only the first time.
  if (!sorted_) {
    std::sort(byObject_.begin(), byObject_.end(),
              [](std::size_t a, std::size_t b) { return entries_[a].address < entries_[b].address; });
    sorted_ = true;
  }
}

// A body the game put somewhere else since its step (a teleport, a car taken from a
// pool) is drawn where it is now.
bool DrawnPoses::stillAfterStep(const Entry& e) {
  const SceneObject* o = e.object.get();
  return o && o->activeInHierarchy() && o->position() == e.after && o->rotation() == e.afterRotation;
}

const DrawnPoses::Entry* DrawnPoses::entryOf(const SceneObject& o) {
  if (!sorted_) return nullptr;  // only between blend and the next step
  auto it = std::lower_bound(byObject_.begin(), byObject_.end(), &o,
                             [](std::size_t i, const SceneObject* key) { return entries_[i].address < key; });
  // A new object can sit at a destroyed one's address; the old entry's Ref then reads null, so the
  // match is refused.
  if (it == byObject_.end() || entries_[*it].address != &o || entries_[*it].object.get() != &o) return nullptr;
  return &entries_[*it];
}

const DrawnPoses::Entry* DrawnPoses::bodyOf(const SceneObject& o) {
  if (entries_.empty()) return nullptr;
  for (const SceneObject* at = &o; at; at = at->parent())
    if (const Entry* e = entryOf(*at)) return stillAfterStep(*e) ? e : nullptr;
  return nullptr;
}

void DrawnPoses::carry(const Entry& e, const Vec3& position, const Quat& rotation, Vec3& outPosition,
                       Quat& outRotation) {
  const Quat turn = e.drawnRotation * e.afterRotation.inverse();
  // Keeps the offset from the body: without turning, after x = 10, drawn x = 2.5 and position x =
  // 12 give 4.5.
  outPosition = e.drawn + turn * (position - e.after);
  outRotation = (turn * rotation).normalized();
}

Vec3 DrawnPoses::position(const SceneObject& o) {
  const Entry* e = bodyOf(o);
  if (!e) return o.position();
  Vec3 p;
  Quat q;
  carry(*e, o.position(), o.rotation(), p, q);
  return p;
}

Quat DrawnPoses::rotation(const SceneObject& o) {
  const Entry* e = bodyOf(o);
  if (!e) return o.rotation();
  Vec3 p;
  Quat q;
  carry(*e, o.position(), o.rotation(), p, q);
  return q;
}

void DrawnPoses::rideAlong(SceneObject& rider, const SceneObject& carrier) {
  riders_.push_back({Ref<SceneObject>(rider), Ref<SceneObject>(const_cast<SceneObject&>(carrier))});
}

void DrawnPoses::place(SceneObject& o, const Vec3& position, const Quat& rotation) {
  placed_.push_back({Ref<SceneObject>(o), position, rotation});
}

void DrawnPoses::show() {
  saved_.clear();
  // Everything is decided from the step poses before anything moves: a body below a
  // moved one, or a rider, would no longer look where its step left it.
  riderPoses_.clear();
  for (const Rider& r : riders_) {
    SceneObject* rider = r.rider.get();
    const SceneObject* carrier = r.carrier.get();
    const Entry* e = rider && carrier ? bodyOf(*carrier) : nullptr;
    RiderPose pose{e != nullptr, {}, {}};
    if (e) carry(*e, rider->position(), rider->rotation(), pose.position, pose.rotation);
    riderPoses_.push_back(pose);
  }
  shown_.clear();
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    if (stillAfterStep(e) && !(e.drawn == e.after && e.drawnRotation == e.afterRotation)) shown_.push_back(i);
  }
  for (std::size_t i : shown_) {
    const Entry& e = entries_[i];
    SceneObject& o = *e.object.get();
    // The local pose is saved before the change; parents come first, so a child's own drawn pose
    // is set after its parent has moved it.
    saved_.push_back({&o, o.localPosition(), o.localRotation()});
    o.setDrawnPose(e.drawn, e.drawnRotation);
  }
  for (std::size_t i = 0; i < riders_.size(); ++i) {
    if (!riderPoses_[i].carried) continue;
    SceneObject& rider = *riders_[i].rider.get();
    saved_.push_back({&rider, rider.localPosition(), rider.localRotation()});
    rider.setDrawnPose(riderPoses_[i].position, riderPoses_[i].rotation);
  }
  // Placed poses go last, so they win over any movement inherited from bodies or riders.
  for (const Placed& p : placed_) {
    SceneObject* o = p.object.get();
    if (!o || (o->position() == p.position && o->rotation() == p.rotation)) continue;
    saved_.push_back({o, o->localPosition(), o->localRotation()});
    o->setDrawnPose(p.position, p.rotation);
  }
}

void DrawnPoses::hide() {
  // Undone in reverse, because an object saved twice, say as body and as rider, must end on its
  // earliest saved pose.
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) it->object->restoreLocalPose(it->localPosition, it->localRotation);
  saved_.clear();
}

void DrawnPoses::beginFrame() {
  // The step entries stay, as a frame without a step still blends the last one.
  riders_.clear();
  placed_.clear();
}

void DrawnPoses::clear() {
  // Must come while the saved objects still exist, because saved_ holds plain pointers.
  hide();
  beginStep();
  riders_.clear();
  placed_.clear();
  riderPoses_.clear();
}
