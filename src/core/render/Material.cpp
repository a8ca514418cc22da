#include "core/render/Material.h"

#include "core/render/MaterialRef.h"

namespace {
template <class Map, class V>
V lookup(const Map& m, std::string_view name, V fallback) {
  auto it = m.find(name);
  return it == m.end() ? fallback : it->second;
}
}  // namespace

void Material::setFloat(std::string_view name, float v) { floats.insert_or_assign(std::string(name), v); }
float Material::getFloat(std::string_view name, float fallback) const { return lookup(floats, name, fallback); }
bool Material::hasFloat(std::string_view name) const { return floats.find(name) != floats.end(); }

void Material::setColor(std::string_view name, const Rgba& c) {
  if (name == "_Color") color = c;
  else if (name == "_EmissionColor") emission = c;
  else colors.insert_or_assign(std::string(name), c);
}

Rgba Material::getColor(std::string_view name) const {
  if (name == "_Color") return color;
  if (name == "_EmissionColor") return emission;
  return lookup(colors, name, Rgba::clear());
}

void Material::setTextureOffset(std::string_view name, const Vec2& offset) {
  if (name == "_MainTex") mainTextureOffset = offset;
  else if (name == "_DetailAlbedoMap") detailTextureOffset = offset;
  else offsets.insert_or_assign(std::string(name), offset);
}

Vec2 Material::getTextureOffset(std::string_view name) const {
  if (name == "_MainTex") return mainTextureOffset;
  if (name == "_DetailAlbedoMap") return detailTextureOffset;
  return lookup(offsets, name, Vec2{});
}

MaterialRef MaterialRef::create(const Rgba& color, std::string name) {
  auto m = std::make_shared<Material>();
  m->color = color;
  m->name = std::move(name);
  return MaterialRef(std::move(m));
}
