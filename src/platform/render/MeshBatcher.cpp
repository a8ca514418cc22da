/*
 * Turns a view's list of items into few instanced draws. drawOpaque sorts the list with the solid
 * items in front, writes one instance record per item in that order, sets the view's uniforms and
 * draws the front part; drawBlended later draws the rest from the same buffer and uniforms. An
 * item's index is also its place in the instance buffer, so the list and the buffer must stay
 * unchanged between the two calls.
 */
#include "platform/render/MeshBatcher.h"

#include "platform/render/Gl.h"

#include <algorithm>

#include "core/render/RenderSettings.h"
#include "platform/render/FrameLights.h"
#include "platform/render/GlAssets.h"
#include "platform/render/GlUniforms.h"
#include "platform/render/Shaders.h"
#include "platform/render/ShadowPass.h"
#include "platform/render/ViewPass.h"

MeshBatcher::MeshBatcher(GlAssets& assets, FrameCounters& counters) : assets_(assets), counters_(counters) {
  lit_.build("lit", Shaders::litVertex, Shaders::litFragment);
}

void MeshBatcher::drawOpaque(const ViewPass& pass, FrameLights& lights, ShadowPass& shadows) {
  // Set before the empty check, so that drawBlended finds 0 rather than the last view's split.
  firstBlended_ = sortItems();
  if (items.empty()) return;
  fillInstances(items);
  setLitUniforms(pass, lights, shadows);
  drawItems(0, firstBlended_, lights);
}

void MeshBatcher::drawBlended(FrameLights& lights) {
  if (firstBlended_ < items.size()) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    lit_.use();
    drawItems(firstBlended_, items.size(), lights);
  }
  // Runs with no blended items too: depth writes must be back on before the next depth clear,
  // which the mask also governs.
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

namespace {

// Equal states, meshes and ranges side by side: they draw as one instanced call.
bool drawsBefore(const DrawItem& a, const DrawItem& b) {
  if (a.state != b.state) return a.state < b.state;
  // Meshes with the same contents have equal pointers here, since GlAssets gives them one copy, so
  // they end up side by side.
  if (a.mesh != b.mesh) return a.mesh < b.mesh;
  if (a.range.firstIndex != b.range.firstIndex) return a.range.firstIndex < b.range.firstIndex;
  return a.range.indexCount < b.range.indexCount;
}

}  // namespace

// Returns where the blended items start.
std::size_t MeshBatcher::sortItems() {
  auto firstBlended = opaqueFirst(items);
  numberDrawStates(items.begin(), firstBlended);
  std::sort(items.begin(), firstBlended, drawsBefore);
  // Blended neighbours batch only in equal states too.
  numberDrawStates(firstBlended, items.end());
  // Within a queue, an item at distance 30 draws before one at 10.
  std::sort(firstBlended, items.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.material->renderQueue != b.material->renderQueue) return a.material->renderQueue < b.material->renderQueue;
    return a.distance > b.distance;
  });
  groupAdditiveRuns(firstBlended, items.end());
  return static_cast<std::size_t>(firstBlended - items.begin());
}

// Light added to light comes out the same in any order, so a run of additive surfaces in
// the far-to-near order (the lamps' glows, halos and pools at night) is grouped by mesh
// and draws as a few instanced calls.
void MeshBatcher::groupAdditiveRuns(std::vector<DrawItem>::iterator first, std::vector<DrawItem>::iterator last) {
  auto additive = [](const DrawItem& d) { return d.material->blend == BlendMode::Additive; };
  for (auto run = std::find_if(first, last, additive); run != last; run = std::find_if(run, last, additive)) {
    auto end = std::find_if_not(run, last, additive);
    // Take additive meshes g, h, g, then an alpha surface, then g, with the additive ones in one
    // state: the first run becomes g, g, h and the last g stays behind the alpha surface, four
    // calls instead of five.
    std::sort(run, end, drawsBefore);
    run = end;
  }
}

// Materials with equal draw state share a number; numbers go by first appearance.
void MeshBatcher::numberDrawStates(std::vector<DrawItem>::iterator first, std::vector<DrawItem>::iterator last) {
  const auto n = static_cast<std::size_t>(last - first);
  stateOfMaterial_.reset(n);
  stateOfKey_.reset(n);
  // Numbering restarts for each range, so numbers compare just within the solid or the blended
  // group; drawItems is called on one group at a time.
  int states = 0;
  for (auto it = first; it != last; ++it) {
    if (it != first && it->material == (it - 1)->material) {  // runs of one material are common
      it->state = (it - 1)->state;
      continue;
    }
    const Material& m = *it->material;
    // The pointer table spares building the long key for a material met before in this range. Two
    // materials that differ just in colour get one number through the key table.
    it->state = stateOfMaterial_.findOrAdd(&m, [&] { return stateOfKey_.findOrAdd(drawStateKey(m), [&] { return states++; }); });
  }
}

// Opaque items to the front, both groups in their order (std::stable_partition would
// take a buffer every frame); returns the first blended item.
std::vector<DrawItem>::iterator MeshBatcher::opaqueFirst(std::vector<DrawItem>& list) {
  blendedScratch_.clear();
  std::size_t kept = 0;
  for (DrawItem& d : list) {
    // Writing in place overwrites no unread item, because kept cannot pass the one being read. S1
    // B1 S2 B2 becomes S1 S2 in front, then B1 B2 are copied back into the two places left.
    if (drawsOpaque(*d.material)) list[kept++] = d;
    else blendedScratch_.push_back(d);
  }
  std::copy(blendedScratch_.begin(), blendedScratch_.end(), list.begin() + static_cast<std::ptrdiff_t>(kept));
  return list.begin() + static_cast<std::ptrdiff_t>(kept);
}

void MeshBatcher::setLitUniforms(const ViewPass& pass, FrameLights& lights, ShadowPass& shadows) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  GlProgram& p = lit_;
  p.use();
  GlUniforms::view(p, pass);
  glUniform1i(p.uniform("uMainTex"), 0);
  glUniform1i(p.uniform("uDetailTex"), 1);
  glUniform1i(p.uniform("uCookie"), 2);
  // Samplers of different kinds may not share a texture unit in one draw, so the layered one has
  // its own. Units 0, 1 and 4 must match those setMaterial binds.
  glUniform1i(p.uniform("uMainLayers"), 4);
  const Lighting& L = lights.lighting;
  GlUniforms::vec3(p.uniform("uSunToward"), L.sunToward);
  GlUniforms::rgb(p.uniform("uSunColor"), L.sun ? L.sunColor : Rgba::black());
  lights.setCookie(p, assets_);
  shadows.setLookupUniforms(p);
  Rgba amb = RenderSettings::ambientLight * RenderSettings::ambientIntensity;
  GlUniforms::rgb(p.uniform("uAmbient"), amb);
  glUniform1f(p.uniform("uReflection"), RenderSettings::reflectionIntensity);
  GlUniforms::rgb(p.uniform("uSkyTop"), L.skyTop * L.exposure);
  GlUniforms::rgb(p.uniform("uSkyHorizon"), L.skyHorizon * L.exposure);
  lights.pack();
}

void MeshBatcher::drawItems(std::size_t first, std::size_t last, FrameLights& lights) {
  // Null, so the first batch sets its material whatever state earlier passes left.
  const Material* bound = nullptr;
  for (std::size_t i = first; i < last;) {
    const DrawItem& d = items[i];
    // Blended copies side by side in the far-to-near order draw as one call too: a call
    // draws its copies in order.
    std::size_t n = 1;
    while (i + n < last && items[i + n].mesh == d.mesh && sameRange(items[i + n].range, d.range) && items[i + n].state == d.state) ++n;
    // The first item's material stands for the whole batch: equal states mean that the others
    // differ just in what the instance data carries.
    if (d.material != bound) {
      setMaterial(*d.material, drawsOpaque(*d.material));
      bound = d.material;
    }
    if (d.material->shader == MaterialShader::Lit) lights.use(lit_, lights.reaching(items, i, n));
    drawInstanced(d, i, n);
    i += n;
  }
}

// A surface blended only to fade, while it is wholly solid (its colour's and texture's
// alpha full), draws with the opaque ones: the same picture, in the same batches.
bool MeshBatcher::drawsOpaque(const Material& m) {
  if (m.blend == BlendMode::Opaque) return true;
  // A colour alpha of 0.999 passes and 0.99 stays blended. A detail texture rules the shortcut
  // out, as its alpha is not examined here.
  if (m.blend != BlendMode::Alpha || m.color.a < kSolidAlpha || m.detailTexture) return false;
  return !m.mainTexture || assets_.opaque(m.mainTexture.get());
}

void MeshBatcher::setMaterial(const Material& m, bool opaque) {
  GlProgram& p = lit_;
  glUniform4f(p.uniform("uMainST"), m.mainTextureOffset.x, m.mainTextureOffset.y, m.mainTextureScale.x, m.mainTextureScale.y);
  glUniform4f(p.uniform("uDetailST"), m.detailTextureOffset.x, m.detailTextureOffset.y, m.detailTextureScale.x, m.detailTextureScale.y);
  glUniform1i(p.uniform("uLit"), m.shader == MaterialShader::Lit ? 1 : 0);
  glUniform1i(p.uniform("uWorldMapped"), m.worldMapped ? 1 : 0);
  glUniform1i(p.uniform("uUseFog"), m.fog && RenderSettings::fog ? 1 : 0);
  glUniform1f(p.uniform("uSpecular"), m.specular);
  glUniform1f(p.uniform("uReflectivity"), m.reflectivity);
  glUniform1i(p.uniform("uUseDetail"), m.detailTexture ? 1 : 0);
  glUniform1i(p.uniform("uEmissionMasked"), m.emissionMasked ? 1 : 0);
  const bool layered = m.mainTexture && m.mainTexture->layers() > 1;
  glUniform1i(p.uniform("uLayered"), layered ? 1 : 0);
  glActiveTexture(GL_TEXTURE4);
  // Both samplers get a texture of their own kind; white fills in for the one not in use.
  glBindTexture(GL_TEXTURE_2D_ARRAY, layered ? assets_.texture(m.mainTexture.get()) : assets_.whiteLayers());
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, layered ? assets_.white() : assets_.texture(m.mainTexture.get()));
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, m.detailTexture ? assets_.texture(m.detailTexture.get()) : assets_.white());
  if (m.doubleSided) glDisable(GL_CULL_FACE);
  else glEnable(GL_CULL_FACE);
  // Goes by the argument, not by m.blend: a solid fade has blend mode Alpha yet must write depth
  // like the opaque items it is sorted among.
  if (opaque) {
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  } else {
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    // The alpha factors zero and one keep the target's own alpha as it was.
    if (m.blend == BlendMode::Additive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  }
}

void MeshBatcher::fillInstances(const std::vector<DrawItem>& list) {
  // 96 bytes are 24 floats: 16 of matrix, 4 of colour, 3 of emission and the main texture's
  // vertical offset.
  constexpr std::size_t stride = GlAssets::kInstanceBytes / sizeof(float);
  instanceData_.resize(list.size() * stride);
  for (std::size_t i = 0; i < list.size(); ++i) {
    float* out = instanceData_.data() + i * stride;
    std::copy(list[i].model.m, list[i].model.m + 16, out);
    const Rgba& c = list[i].material->color;
    const Rgba& e = list[i].material->emission;
    const float extra[8] = {c.r, c.g, c.b, c.a, e.r, e.g, e.b, list[i].material->mainTextureOffset.y};
    std::copy(extra, extra + 8, out + 16);
  }
  assets_.uploadInstances(instanceData_.data(), instanceData_.size() * sizeof(float));
}

void MeshBatcher::drawInstanced(const DrawItem& d, std::size_t first, std::size_t count) {
  assets_.pointInstances(*d.mesh, first * GlAssets::kInstanceBytes);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.mesh->ibo);
  // The index offset is in bytes, 4 per index: a range from index 300 starts at byte 1200.
  glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(d.range.indexCount), GL_UNSIGNED_INT,
                          reinterpret_cast<void*>(static_cast<std::size_t>(d.range.firstIndex) * 4), static_cast<GLsizei>(count));
  counters_.countDraw(static_cast<std::int64_t>(d.range.indexCount / 3) * static_cast<std::int64_t>(count));
}
