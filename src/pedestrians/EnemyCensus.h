#pragma once
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/math/Vec3.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class Enemy;

// The enemies about, kept from their activation, deactivation and destruction rather than
// by searching the scene. As a component (one per city) it publishes "objects.enemies"
// and "enemy.nearest" and carries the "spawnEnemy" debug command, which brings out one
// of `spares` copies of `enemyTemplate` made at load (when all are out, the one out
// longest comes instead).
class EnemyCensus : public Component {
 public:
  std::string enemyTemplate = "Enemy/Thug";  // what "spawnEnemy" brings
  int spares = 3;

  static void enlist(Enemy& e);
  static void dismiss(Enemy& e);
  static const std::vector<Ref<Enemy>>& live() { return live_; }
  static Enemy* nearestTo(const Vec3& at);

  void onCreate() override;
  void onStart() override;
  void onDestroy() override;

 private:
  nlohmann::json nearest() const;
  std::string spawn(const nlohmann::json& args);
  Enemy* nextSpare();

  std::vector<Ref<Enemy>> spares_;
  std::size_t nextSpare_ = 0;

  static inline std::vector<Ref<Enemy>> live_;
  static inline EnemyCensus* probeOwner_ = nullptr;
};
