/*
 * Stores and finds a material's values by property id, and builds material handles. Names become
 * ids through one list shared by all materials. Two colours and two texture offsets live in the
 * struct's own fields; other values go into per-type tables searched from the front. Setting by
 * name registers the name, while reading goes through knownId and leaves the list as it is.
 */
#include "core/render/Material.h"

#include <algorithm>

#include "core/render/MaterialRef.h"

namespace {

// An id is an index into this list, so the first four names must keep the order of the id
// constants in Material.h, and new names may only be appended.
std::vector<std::string>& propertyNames() {
  static std::vector<std::string> names{"_Color", "_EmissionColor", "_MainTex", "_DetailAlbedoMap"};
  return names;
}

template <class P>
auto findIn(P& properties, int id) {
  return std::find_if(properties.begin(), properties.end(), [id](const auto& p) { return p.id == id; });
}

template <class P, class V>
void store(P& properties, int id, const V& value) {
  // A read of an unknown name looks up -1 and must find nothing, so nothing is stored under a
  // negative id.
  if (id < 0) return;
  if (auto it = findIn(properties, id); it != properties.end()) it->value = value;
  else properties.push_back({id, value});
}

template <class P, class V>
V fetch(const P& properties, int id, const V& fallback) {
  auto it = findIn(properties, id);
  return it == properties.end() ? fallback : it->value;
}

}  // namespace

int Material::knownId(std::string_view name) {
  auto& names = propertyNames();
  auto it = std::find(names.begin(), names.end(), name);
  return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

int Material::propertyToId(std::string_view name) {
  int id = knownId(name);
  if (id >= 0) return id;
  // With four names built in, the first new one gets id 4.
  propertyNames().emplace_back(name);
  return static_cast<int>(propertyNames().size()) - 1;
}

void Material::setFloat(int id, float v) { store(floats_, id, v); }
float Material::getFloat(int id, float fallback) const { return fetch(floats_, id, fallback); }
bool Material::hasFloat(int id) const { return findIn(floats_, id) != floats_.end(); }

void Material::setColor(int id, const Rgba& c) {
  if (id == colorId) color = c;
  else if (id == emissionColorId) emission = c;
  else store(colors_, id, c);
}

Rgba Material::getColor(int id) const { return getColor(id, Rgba::clear()); }

Rgba Material::getColor(int id, const Rgba& fallback) const {
  // These two fields always hold a value, so `fallback` plays no part for them.
  if (id == colorId) return color;
  if (id == emissionColorId) return emission;
  return fetch(colors_, id, fallback);
}

void Material::setTextureOffset(int id, const Vec2& offset) {
  if (id == mainTexId) mainTextureOffset = offset;
  else if (id == detailAlbedoMapId) detailTextureOffset = offset;
  else store(offsets_, id, offset);
}

Vec2 Material::getTextureOffset(int id) const {
  if (id == mainTexId) return mainTextureOffset;
  if (id == detailAlbedoMapId) return detailTextureOffset;
  return fetch(offsets_, id, Vec2{});
}

MaterialRef MaterialRef::create(const Rgba& color, std::string name) {
  auto m = std::make_shared<Material>();
  m->color = color;
  m->name = std::move(name);
  return MaterialRef(std::move(m));
}
