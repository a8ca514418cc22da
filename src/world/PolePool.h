#pragma once
#include <string>
#include <vector>

#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class Pole;
class SceneObject;

// The city's spare poles: one put-away copy of each template, made when the city loads.
// A fallen pole out of sight takes the spare of its kind, placed where it stood, and is
// itself stood up and put away as the next spare; so poles come back fresh with nothing
// built or destroyed while playing.
class PolePool : public Component {
 public:
  std::vector<std::string> templates;  // "Props/LampPost", ...

  void onCreate() override;

  // Puts the spare of `fallen`'s template in its place and `fallen` away; false when
  // there is no spare of that template.
  bool replace(Pole& fallen);
  int spares() const;

  // The scene's pole pool, if it has one.
  static PolePool* of(Scene& scene);

 private:
  struct Spare {
    std::string path;
    Ref<Pole> pole;
  };
  void putAway(SceneObject& o);

  Ref<SceneObject> away_;
  std::vector<Spare> spares_;
};
