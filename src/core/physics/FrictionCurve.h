#pragma once

// A tyre's slip-to-grip curve: grip rises to the extremum, falls to the asymptote beyond
// it and stays there. The grip is a friction coefficient times `stiffness`.
struct FrictionCurve {
  float extremumSlip = 0.4f;
  float extremumValue = 1.0f;
  float asymptoteSlip = 0.8f;
  float asymptoteValue = 0.5f;
  float stiffness = 1.0f;

  // Grip at a slip (its sign is ignored), stiffness included.
  float evaluate(float slip) const;
  // The most grip the tyre gives at this slip: the extremum while below it, so a tyre
  // that is not sliding holds up to its peak.
  float limit(float slip) const;
};
