#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/math/Rgba.h"
#include "core/math/Vec2.h"
#include "core/render/Texture.h"

enum class MaterialShader { Lit, Unlit, Sky };
enum class BlendMode { Opaque, Alpha, Additive };

// What a surface looks like. Shared by every visual that holds it (see MaterialRef).
// Named properties follow the usual names: "_Color" is `color`, "_EmissionColor" is
// `emission`, "_MainTex" the main texture's offset, "_DetailAlbedoMap" the detail
// texture's offset; any other name is kept in the property tables. The sky shader
// reads "_Exposure", "_SkyTint" and "_GroundColor".
//
// Code that sets a property every frame finds its id once (`propertyToId`) and sets it
// by id: no name is compared or copied then. Ids are the same in every material.
struct Material {
  std::string name;
  MaterialShader shader = MaterialShader::Lit;
  BlendMode blend = BlendMode::Opaque;
  Rgba color{1, 1, 1, 1};
  TextureRef mainTexture;       // none: white
  Vec2 mainTextureOffset{0, 0};
  Vec2 mainTextureScale{1, 1};
  // The main texture laid in world metres (times its scale) by the way a surface faces:
  // floors seen from above, walls along their length and height. For merged level
  // geometry whose pieces are stretched unit shapes.
  bool worldMapped = false;
  TextureRef detailTexture;     // multiplied over the main texture (x2), none: off
  Vec2 detailTextureOffset{0, 0};
  Vec2 detailTextureScale{1, 1};
  Rgba emission{0, 0, 0, 1};    // added after lighting
  // The main texture's alpha says where the emission shows (a shop's panes, not its
  // frames and signs); the surface itself stays solid.
  bool emissionMasked = false;
  float specular = 0.1f;        // strength of the sun's highlight, 0..1
  float reflectivity = 0.0f;    // how much sky the surface mirrors, times the scene's reflection intensity
  bool fog = true;              // takes the scene's fog
  bool doubleSided = false;
  int renderQueue = 0;          // transparent surfaces: higher draws later

  // The id of a property name, made on first use; the same name gives the same id.
  static int propertyToId(std::string_view name);
  static constexpr int colorId = 0, emissionColorId = 1, mainTexId = 2, detailAlbedoMapId = 3;

  void setFloat(std::string_view name, float v) { setFloat(propertyToId(name), v); }
  float getFloat(std::string_view name, float fallback = 0.0f) const { return getFloat(knownId(name), fallback); }
  bool hasFloat(std::string_view name) const { return hasFloat(knownId(name)); }
  void setColor(std::string_view name, const Rgba& c) { setColor(propertyToId(name), c); }
  Rgba getColor(std::string_view name) const { return getColor(knownId(name)); }
  void setTextureOffset(std::string_view name, const Vec2& offset) { setTextureOffset(propertyToId(name), offset); }
  Vec2 getTextureOffset(std::string_view name) const { return getTextureOffset(knownId(name)); }

  void setFloat(int id, float v);
  float getFloat(int id, float fallback = 0.0f) const;
  bool hasFloat(int id) const;
  void setColor(int id, const Rgba& c);
  Rgba getColor(int id) const;  // clear when never set
  Rgba getColor(int id, const Rgba& fallback) const;
  void setTextureOffset(int id, const Vec2& offset);
  Vec2 getTextureOffset(int id) const;

 private:
  template <class V>
  struct Property {
    int id;
    V value;
  };
  // -1 for a name no material has used, so reading one adds no name.
  static int knownId(std::string_view name);

  std::vector<Property<float>> floats_;
  std::vector<Property<Rgba>> colors_;
  std::vector<Property<Vec2>> offsets_;
};
