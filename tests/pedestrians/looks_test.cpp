#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "core/render/MeshVisual.h"
#include "core/render/Texture.h"
#include "pedestrian_fixture.h"

namespace {

struct LooksTest : PedestrianFixture {};

// Texel i of the far figure's palette: its row of the shared palette texture.
Rgba texel(const Material& m, int i) {
  const Texture& t = *m.mainTexture;
  const int row = static_cast<int>(std::lround(m.mainTextureOffset.y * static_cast<float>(t.height())));
  const auto& p = t.pixels();
  const auto at = static_cast<std::size_t>((row * t.width() + i) * 4);
  return {p[at] / 255.0f, p[at + 1] / 255.0f, p[at + 2] / 255.0f, 1};
}

// A crowd from four templates is no row of clones: the pool's copies of a template differ
// in hair, trousers, skin or build, each body stays a handful of draw items, and the far
// figure wears the shirt the near one was given.
TEST_F(LooksTest, TheCrowdsCopiesOfATemplateLookDifferentAndTheFarFigureMatchesTheNear) {
  std::vector<IA*> crowd;
  for (int i = 0; i < 16; ++i) crowd.push_back(&townsperson(inView(6.0f + 0.5f * static_cast<float>(i % 4), -3.0f + static_cast<float>(i / 4)), nullptr, 180, true));
  frames(3);
  const std::set<std::string> boneVisuals = {"HipsVisual", "SpineVisual", "HeadVisual", "LeftArmVisual", "RightArmVisual",
                                              "LeftLegVisual", "RightLegVisual", "LeftHandVisual", "RightHandVisual",
                                              "LeftFootVisual", "RightFootVisual"};
  std::set<std::string> looks;
  for (IA* ia : crowd) {
    std::string look;
    int parts = 0;
    for (MeshVisual* v : ia->object().getAllInChildren<MeshVisual>(true)) {
      if (!boneVisuals.count(v->object().name) || v->object().parent() == ia->body->parent()) continue;  // the torso's shirt is re-picked
      ++parts;
      const Rgba c = v->material()->color;
      look += v->object().name + std::to_string(c.r + 2 * c.g + 4 * c.b) + "/" + std::to_string(v->object().localScale().x) + " ";
    }
    looks.insert(look);
    EXPECT_LE(parts + 1, 13) << ia->object().name;  // with the torso

    const MeshVisual& near = *ia->body->get<MeshVisual>();
    const MeshVisual& far = *ia->bodyLow->get<MeshVisual>();
    ASSERT_TRUE(far.material()->mainTexture);
    const Rgba shirt = texel(*far.material(), 0), worn = near.material()->color;
    EXPECT_NEAR(shirt.r, worn.r, 0.003f) << ia->object().name;
    EXPECT_NEAR(shirt.g, worn.g, 0.003f) << ia->object().name;
    EXPECT_NEAR(shirt.b, worn.b, 0.003f) << ia->object().name;
  }
  EXPECT_GE(looks.size(), 12u);
}

}  // namespace
