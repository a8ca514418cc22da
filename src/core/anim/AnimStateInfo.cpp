/*
 * Folds normalizedTime into one loop; when looping, 2.25 gives 0.25 and -0.25 gives 0.75.
 */
#include "core/anim/AnimStateInfo.h"

#include <cmath>

float AnimStateInfo::loopTime() const {
  if (!loop) return normalizedTime < 0.0f ? 0.0f : (normalizedTime > 1.0f ? 1.0f : normalizedTime);
  return normalizedTime - std::floor(normalizedTime);
}
