#pragma once
#include <map>
#include <string>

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
struct Material {
  std::string name;
  MaterialShader shader = MaterialShader::Lit;
  BlendMode blend = BlendMode::Opaque;
  Rgba color{1, 1, 1, 1};
  TextureRef mainTexture;       // none: white
  Vec2 mainTextureOffset{0, 0};
  Vec2 mainTextureScale{1, 1};
  TextureRef detailTexture;     // multiplied over the main texture (x2), none: off
  Vec2 detailTextureOffset{0, 0};
  Vec2 detailTextureScale{1, 1};
  Rgba emission{0, 0, 0, 1};    // added after lighting
  float specular = 0.1f;        // strength of the sun's highlight, 0..1
  float reflectivity = 0.0f;    // how much sky the surface mirrors, times the scene's reflection intensity
  bool fog = true;              // takes the scene's fog
  bool doubleSided = false;
  int renderQueue = 0;          // transparent surfaces: higher draws later

  std::map<std::string, float, std::less<>> floats;
  std::map<std::string, Rgba, std::less<>> colors;
  std::map<std::string, Vec2, std::less<>> offsets;

  void setFloat(std::string_view name, float v);
  float getFloat(std::string_view name, float fallback = 0.0f) const;
  bool hasFloat(std::string_view name) const;
  void setColor(std::string_view name, const Rgba& c);
  Rgba getColor(std::string_view name) const;
  void setTextureOffset(std::string_view name, const Vec2& offset);
  Vec2 getTextureOffset(std::string_view name) const;
};
