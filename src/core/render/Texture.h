#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/math/Rgba.h"

// A picture the renderer can sample: RGBA8 texels made by content (procedural), or a
// render target that a camera draws into. Every texture has an id that cameras
// (targetTexture) and UI images (UiQuad::texture) name it by.
class Texture {
 public:
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // Texels bottom row first, four bytes each.
  static std::shared_ptr<Texture> fromPixels(int width, int height, std::vector<std::uint8_t> rgba);
  // Pictures of one size stacked into layers, each wrapping on its own: the texels of
  // layer 0, then layer 1 and on. A surface picks its layer by the integer part of its u
  // over LayerStride (layerU), so surfaces of several layers draw together.
  static std::shared_ptr<Texture> fromLayers(int width, int layerHeight, int layers, std::vector<std::uint8_t> rgba);
  static constexpr float LayerStride = 256.0f;  // the lit shader's literal too
  // The u that picks `layer` of a layered texture at `u` (|u| under half a stride).
  static float layerU(int layer, float u) { return static_cast<float>(layer) * LayerStride + LayerStride * 0.5f + u; }
  static std::shared_ptr<Texture> solid(const Rgba& c);
  // A checkerboard of two colours, `cells` squares a side.
  static std::shared_ptr<Texture> checker(int size, int cells, const Rgba& a, const Rgba& b);
  // White dots on clear, for the night-sky dome.
  static std::shared_ptr<Texture> stars(int size, int count, std::uint32_t seed);
  // Soft white blobs whose alpha is the cloud cover, tileable.
  static std::shared_ptr<Texture> clouds(int size, std::uint32_t seed);
  // A radial fall-off from white in the middle to clear at the edge (glows, smoke puffs).
  static std::shared_ptr<Texture> softDisc(int size);
  // A target a camera draws into; its texels live only on the graphics card.
  static std::shared_ptr<Texture> renderTarget(int width = 256, int height = 256);

  // The texture with this id while it lives, or null.
  static Texture* find(int id);

  int id() const { return id_; }
  int width() const { return width_; }
  int height() const { return height_; }  // of all layers together
  int layers() const { return layers_; }
  bool isRenderTarget() const { return renderTarget_; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  // Changes texels; the renderer uploads them again on its next frame.
  void setPixels(std::vector<std::uint8_t> rgba);
  std::uint32_t version() const { return version_; }

  bool repeat = true;   // wrap texture coordinates (else clamp to the edge)
  bool smooth = true;   // linear filtering with mipmaps (else nearest)

 private:
  Texture(int w, int h, bool target);
  int id_;
  int width_, height_;
  int layers_ = 1;
  bool renderTarget_;
  std::vector<std::uint8_t> pixels_;
  std::uint32_t version_ = 1;
};

using TextureRef = std::shared_ptr<Texture>;
