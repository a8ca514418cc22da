#pragma once
#include <vector>

#include "core/math/Rgba.h"
#include "core/render/MaterialRef.h"
#include "core/scene/Component.h"

// The streets darken and shine while rain falls and dry slowly after it: the shared
// ground materials (asphalt, paving, kerbs) blend toward their wet look. Only the few
// shared materials change, and only while the wetness moves.
class WetGround : public Component {
 public:
  float wetTime = 8.0f;      // s of falling rain to soak the street
  float dryTime = 40.0f;     // s to dry again
  float darken = 0.6f;       // colour times this when soaked
  float shine = 0.35f;       // added to the sun's highlight when soaked
  float mirror = 0.3f;       // added to the sky reflection when soaked

  // The surfaces that get wet; their dry look is taken as they are added.
  void add(const MaterialRef& surface);
  float wetness() const { return wetness_; }

  void onCreate() override;
  void onFrame() override;

 private:
  struct Surface {
    MaterialRef material;
    Rgba colour;
    float specular = 0, reflectivity = 0;
  };
  void apply();

  std::vector<Surface> surfaces_;
  float wetness_ = 0.0f;
};

struct CityMaterials;
class Scene;
// Puts the wet look on the city's ground materials.
void buildWetGround(Scene& scene, const CityMaterials& materials);
