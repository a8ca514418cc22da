#pragma once

// A forward-looking obstacle ray of a low-detail car: it starts `right` units to the
// right and `forward` units ahead of the car's origin and is `reach` long.
struct seta {
  float right = 0.0f;
  float forward = 0.0f;
  float reach = 0.0f;
};
