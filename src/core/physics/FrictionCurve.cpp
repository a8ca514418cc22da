/*
 * Computes tyre grip from the size of the slip in three pieces: a parabola, a smooth fall and a
 * plateau.
 */
#include "core/physics/FrictionCurve.h"

#include <cmath>

#include "core/math/Mathf.h"

float FrictionCurve::evaluate(float slip) const {
  const float s = std::fabs(slip);
  float value;
  if (s <= extremumSlip) {
    // Rises from nothing to the peak, flat at the peak.
    const float t = extremumSlip > 0.0f ? s / extremumSlip : 1.0f;
    // Half the extremum slip gives t = 0.5 and 0.5 * 1.5 = 0.75 of the peak.
    value = extremumValue * t * (2.0f - t);
  } else if (s < asymptoteSlip) {
    // Here extremumSlip < s < asymptoteSlip, so the divisor is above zero.
    value = Mathf::smoothStep(extremumValue, asymptoteValue, (s - extremumSlip) / (asymptoteSlip - extremumSlip));
  } else {
    value = asymptoteValue;
  }
  return value * stiffness;
}

float FrictionCurve::limit(float slip) const {
  const float s = std::fabs(slip);
  // With the default curve a slip of 0.2 gives 1.0 here but 0.75 from evaluate().
  return s <= extremumSlip ? extremumValue * stiffness : evaluate(s);
}
