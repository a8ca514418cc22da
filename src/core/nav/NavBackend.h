/*
 * Interface that separates callers from the navmesh implementation; nearestPoint can answer with
 * no value, and implementations may be deleted through it.
 */
#pragma once
#include <optional>
#include <vector>

#include "core/math/Vec3.h"

// What the navigation service answers behind Navigation.
class NavBackend {
 public:
  virtual ~NavBackend() = default;
  virtual bool isReady() const = 0;
  virtual std::optional<Vec3> nearestPoint(const Vec3& pos, float searchRadius) const = 0;
  virtual std::vector<Vec3> findPath(const Vec3& from, const Vec3& to) const = 0;
  virtual void requestRebuild() = 0;
};
