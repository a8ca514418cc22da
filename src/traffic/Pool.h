#pragma once
#include <string>
#include <vector>

#include "core/scene/Component.h"
#include "core/scene/Ref.h"
#include "core/scene/Scene.h"

class SceneObject;

// A fixed set of inactive copies of a few templates, made once when the scene starts.
// A holder takes one with GetInstance and gives it back by deactivating it. The pool also
// counts the active objects of its kind in the whole scene, which the spawners compare
// with `amount` before making anything: it hears of them coming and going through the
// scene's tag index and shows the count as it stood at its frame hook.
class Pool : public Component, private TagWatcher {
 public:
  // A template known by the name it is stored under and the tag its copies carry.
  struct Template {
    std::string name;
    std::string tag;
  };

  int amount = 40;                       // copies made, and the spawners' cap on LowCount
  int spares = 0;                        // copies kept back for GetSpare alone
  std::vector<Ref<SceneObject>> Instances;  // the copies, in creation order
  std::vector<Ref<SceneObject>> Spares;     // the copies kept back, in creation order
  std::vector<Ref<SceneObject>> NpcActive;  // active objects of the kind, last frame
  int LowCount = 0;                      // their number
  int Random_ = 0;                       // index in obj of the template for the next copy
  std::vector<Template> obj;             // the templates; the first one's tag names the kind
  std::string prefix = "Npc/";           // resource path the template names sit under

  // An inactive copy, now active; empty when every copy is in use.
  Ref<SceneObject> GetInstance();
  // An inactive copy of those kept back, now active, for a holder that must have one when
  // every copy is in use (a driver stepping into a car); empty when all of them are out too.
  Ref<SceneObject> GetSpare();
  // A fresh active copy of a random template that the pool does not keep: it destroys
  // itself once deactivated. Empty when the pool has no templates or one is missing.
  Ref<SceneObject> GetNpcDestroy();

  // The tag the pool counts by; empty when it has no templates.
  const std::string& kindTag() const;

  void onCreate() override;
  void onFrame() override;
  void onDestroy() override;

 private:
  void tagActivityChanged(SceneObject& o, bool active) override;
  void watchKind();
  void fill();
  bool fillInto(std::vector<Ref<SceneObject>>& into, int count);
  Ref<SceneObject> cloneAtPool(const Template& t);
  void advanceTemplate();

  std::string watched_;                 // the tag the pool hears about
  std::vector<SceneObject*> activeNow_;  // active objects of the kind, in creation order
  bool changed_ = true;                 // activeNow_ differs from NpcActive
};
