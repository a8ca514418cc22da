#pragma once
#include <string>
#include <vector>

#include "core/math/Quat.h"
#include "core/math/Vec3.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class SceneObject;

// The short-lived objects of the city (the fright left where someone died, blood, the
// sparks of a checkpoint), made when the city loads and put away under an inactive
// object. `play` brings a free copy out at a place and switches it on; its EffectLife
// puts it back when its time is up. Nothing is built or destroyed as they come and go.
class EffectPool : public Component {
 public:
  struct Kind {
    std::string path;  // template path ("Fear", "sangue", ...)
    int copies = 4;    // how many may be out at once
  };
  std::vector<Kind> kinds;

  void onCreate() override;

  // Brings out a copy of `path`; with every copy out, the one out longest comes again
  // from where it was. A scene without a pool (or a kind the pool lacks) builds one that
  // destroys itself at the end of its life.
  static void play(Scene& scene, const std::string& path, const Vec3& at, const Quat& rot);
  // Puts a copy away again; false when `o` is not one of a pool's copies.
  static bool putAway(SceneObject& o);
  int freeCopies(const std::string& path) const;

 private:
  struct Copy {
    std::string path;
    Ref<SceneObject> object;
    long outSince = 0;  // the bring-out count when it last came out
  };
  bool bringOut(const std::string& path, const Vec3& at, const Quat& rot);
  Copy* pick(const std::string& path);

  Ref<SceneObject> away_;
  std::vector<Copy> copies_;
  long broughtOut_ = 0;
};
