#pragma once
#include <cstddef>
#include <tuple>
#include <utility>
#include <vector>

#include "core/render/Material.h"
#include "platform/render/DrawItem.h"
#include "platform/render/FrameCounters.h"
#include "platform/render/FrameTable.h"
#include "platform/render/GlProgram.h"

class FrameLights;
class GlAssets;
class ShadowPass;
struct ViewPass;

// Orders materials by what a draw call must switch; colour, emission and the main
// texture's vertical offset travel with each instance, so materials that differ only in
// those draw together (looks kept as rows of one texture: the far figures' palettes).
inline auto drawStateKey(const Material& m) {
  return std::make_tuple(m.mainTexture.get(), m.detailTexture.get(), static_cast<int>(m.shader), static_cast<int>(m.blend), m.doubleSided,
                         m.fog, m.worldMapped, m.emissionMasked, m.specular, m.reflectivity, m.mainTextureOffset.x, m.mainTextureScale.x,
                         m.mainTextureScale.y, m.detailTextureOffset.x, m.detailTextureOffset.y, m.detailTextureScale.x, m.detailTextureScale.y);
}

// Draws a view's collected submeshes with the lit program: opaque ones grouped so that
// one material and mesh draw as one instanced call, blended ones from far to near.
class MeshBatcher {
 public:
  // A fade this close to solid blends less than half a step of an 8-bit colour: drawn
  // solid, the picture is the same and the copies batch (a fade that eases toward 1 may
  // never reach it).
  static constexpr float kSolidAlpha = 1.0f - 0.5f / 255.0f;

  MeshBatcher(GlAssets& assets, FrameCounters& counters);
  std::vector<DrawItem> items;  // this view's, filled by the collector

  void drawOpaque(const ViewPass& pass, FrameLights& lights, ShadowPass& shadows);
  // After the sky: the lit program keeps its uniforms, only the state comes back.
  void drawBlended(FrameLights& lights);
  // The instance buffer holds these items' transforms, colours and emission.
  void fillInstances(const std::vector<DrawItem>& list);
  // One draw of `count` copies of d's sub-mesh, their transforms from instance `first` on.
  void drawInstanced(const DrawItem& d, std::size_t first, std::size_t count);

 private:
  using DrawStateKey = decltype(drawStateKey(std::declval<const Material&>()));

  std::size_t sortItems();
  void groupAdditiveRuns(std::vector<DrawItem>::iterator first, std::vector<DrawItem>::iterator last);
  void numberDrawStates(std::vector<DrawItem>::iterator first, std::vector<DrawItem>::iterator last);
  std::vector<DrawItem>::iterator opaqueFirst(std::vector<DrawItem>& list);
  void setLitUniforms(const ViewPass& pass, FrameLights& lights, ShadowPass& shadows);
  void drawItems(std::size_t first, std::size_t last, FrameLights& lights);
  bool drawsOpaque(const Material& m);
  void setMaterial(const Material& m, bool opaque);

  GlAssets& assets_;
  FrameCounters& counters_;
  GlProgram lit_;
  std::size_t firstBlended_ = 0;
  std::vector<float> instanceData_;
  std::vector<DrawItem> blendedScratch_;
  FrameTable<const Material*, PointerHash> stateOfMaterial_;
  FrameTable<DrawStateKey, TupleHash> stateOfKey_;
};
