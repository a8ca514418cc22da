/*
 * Stocks two lists with inactive clones of the templates and, apart from that, tracks which
 * objects of one tag are active in the scene. Handing out means switching an inactive copy on, and
 * a holder returns it by switching it off, so there is no give-back call. The tracking side runs
 * from the scene's tag reports into a list sorted by id, which the frame hook then publishes as
 * the count that spawners read.
 */
#include "traffic/Pool.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "core/Resources.h"
#include "core/math/Quat.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "core/time/Random.h"
#include "traffic/DestroyOnDeactivate.h"

namespace {

// Content mistakes are told once per pool and kind of mistake, not on every scene load.
void tellOnce(const std::string& key, const std::string& message) {
  static std::set<std::string> told;
  if (told.insert(key).second) std::fprintf(stderr, "boulevard: %s\n", message.c_str());
}

}  // namespace

void Pool::onCreate() {
  Instances.clear();
  Spares.clear();
  watchKind();
  fill();
}

void Pool::watchKind() {
  watched_ = kindTag();
  if (watched_.empty()) return;
  activeNow_ = scene().findAllWithTag(watched_);
  scene().watchTag(watched_, this);
}

// Unwatches by the remembered tag, not by kindTag(), so a change to the templates since creation
// can't leave the pool registered.
void Pool::onDestroy() {
  if (!watched_.empty()) scene().unwatchTag(watched_, this);
  watched_.clear();
}

void Pool::tagActivityChanged(SceneObject& o, bool active) {
  // The binary search needs activeNow_ in ascending id order, and inserting at the found place
  // keeps it so: with ids 3, 7 and 9, a new 8 goes in before 9.
  auto at = std::lower_bound(activeNow_.begin(), activeNow_.end(), o.id(),
                             [](const SceneObject* a, long id) { return a->id() < id; });
  const bool listed = at != activeNow_.end() && *at == &o;
  if (active && !listed) activeNow_.insert(at, &o);
  if (!active && listed) activeNow_.erase(at);
  changed_ = true;
}

void Pool::fill() {
  const std::string& who = object().name;
  const bool wanted = amount > 0 || spares > 0;
  if (wanted && obj.empty()) {
    tellOnce(who + ":empty", "pool \"" + who + "\" has no templates; it stays empty and hands out nothing");
    return;
  }
  // fillInto indexes obj with Random_ unchecked, so a bad starting index has to be caught here.
  if (wanted && (Random_ < 0 || Random_ >= static_cast<int>(obj.size()))) {
    tellOnce(who + ":index", "pool \"" + who + "\" starts at template " + std::to_string(Random_) + " of " +
                                 std::to_string(obj.size()) + "; it stays empty");
    return;
  }
  // The spares continue the turn where the copies left off: with 3 templates, amount 4 and a start
  // at 0, the copies use 0, 1, 2, 0 and the first spare uses 1. If the copies stop short, no
  // spares are made.
  if (fillInto(Instances, amount)) fillInto(Spares, spares);
}

bool Pool::fillInto(std::vector<Ref<SceneObject>>& into, int count) {
  const std::string& who = object().name;
  for (int i = 0; i < count; ++i) {
    const Template& t = obj[static_cast<std::size_t>(Random_)];
    Ref<SceneObject> copy = cloneAtPool(t);
    if (!copy) {
      tellOnce(who + ":missing:" + t.name, "pool \"" + who + "\" stopped filling at " + std::to_string(i) + " of " +
                                               std::to_string(count) + " copies: no template \"" + prefix + t.name +
                                               "\"");
      return false;
    }
    advanceTemplate();
    // Inactive is what marks a copy as free, so it is switched off before it joins the list.
    copy->setActive(false);
    copy->setParent(&object(), true);
    into.push_back(copy);
  }
  return true;
}

Ref<SceneObject> Pool::cloneAtPool(const Template& t) {
  return Resources::instantiate(prefix + t.name, scene(), object().position(), Quat::identity());
}

// The templates are used in turn, from the designer's starting index.
void Pool::advanceTemplate() {
  if (obj.size() <= 1) return;
  if (++Random_ >= static_cast<int>(obj.size())) Random_ = 0;
}

void Pool::onFrame() {
  if (!changed_) return;
  changed_ = false;
  NpcActive.clear();
  for (SceneObject* o : activeNow_) NpcActive.emplace_back(o);
  LowCount = static_cast<int>(NpcActive.size());
}

const std::string& Pool::kindTag() const {
  static const std::string none;
  return obj.empty() ? none : obj.front().tag;
}

Ref<SceneObject> Pool::GetInstance() {
  SceneObject* free = nullptr;
  // There is no early exit, so the last free copy wins: with 1 and 3 free, 3 is handed out.
  for (const Ref<SceneObject>& copy : Instances)
    if (copy && !copy->activeSelf()) free = copy.get();
  if (!free) return {};
  free->setActive(true);
  return Ref<SceneObject>(free);
}

Ref<SceneObject> Pool::GetSpare() {
  for (const Ref<SceneObject>& copy : Spares)
    if (copy && !copy->activeSelf()) {
      copy->setActive(true);
      return copy;
    }
  return {};
}

Ref<SceneObject> Pool::GetNpcDestroy() {
  if (obj.empty()) return {};
  const int i = Random::range(0, static_cast<int>(obj.size()) - 1);
  Ref<SceneObject> copy = cloneAtPool(obj[static_cast<std::size_t>(i)]);
  if (copy) copy->add<DestroyOnDeactivate>();
  return copy;
}
