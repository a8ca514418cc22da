#pragma once
#include "core/math/Vec3.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class IA;
class SceneObject;

// On a pedestrian's head bone: after the animation has posed the head, turns it toward
// the person the pedestrian noticed or fights, when that person is close and in front,
// and otherwise eases it back to looking ahead.
class FixOlhar : public Component {
 public:
  enum class type { X = 0, Y = 1, Z = 2 };

  Ref<SceneObject> alvo;  // what the head watches; from the pedestrian's MyEnemy
  Ref<SceneObject> lol;   // the reference the angles are measured from

  Ref<IA> dad;
  bool ok = false;  // alvo is set and the angles are valid

  float AngleDiference(const SceneObject& olhar, const SceneObject& alvo, type _type) const;

  void onStart() override;
  void onDeactivate() override;
  void onFrame() override;
  void onLateFrame() override;

  // Read-outs for tests.
  Vec3 aimPoint() const { return ponto_fixo_; }
  float angleY() const { return angleY_; }
  float angleX() const { return angleX_; }

 private:
  Vec3 ahead() const;
  void Fix_olhar();
  void Olhar_forward();

  Vec3 ponto_fixo_;
  float distance_ = 0.0f;
  float velo_ = 0.2f;
  float angleY_ = 0.0f;
  float angleX_ = 0.0f;
};
