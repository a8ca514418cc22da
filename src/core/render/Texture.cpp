/*
 * Builds RGBA8 pictures in memory, either from given texels or from small procedural painters, and
 * keeps an id-to-texture map for lookups. The painters fill a byte buffer texel by texel and hand
 * it to fromPixels, which creates the object and stores the bytes through setPixels. Render
 * targets skip that path and hold no texels here. The constructor and destructor keep the map in
 * step with the textures that are alive.
 */
#include "core/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

// The map holds plain pointers and owns nothing. Being a local static, it is built on first use,
// so a texture created during another file's static initialisation still finds it ready.
std::unordered_map<int, Texture*>& registry() {
  static std::unordered_map<int, Texture*> r;
  return r;
}
int nextId = 1;

// Clamps before scaling, since converting an out-of-range float to a byte is undefined. The added
// 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
std::uint8_t byteOf(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

void put(std::vector<std::uint8_t>& px, std::size_t i, const Rgba& c) {
  px[i * 4 + 0] = byteOf(c.r);
  px[i * 4 + 1] = byteOf(c.g);
  px[i * 4 + 2] = byteOf(c.b);
  px[i * 4 + 3] = byteOf(c.a);
}

std::uint32_t hash(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}

// Tileable value noise on a grid of `cells` per side.
float valueNoise(float x, float y, int cells, std::uint32_t seed) {
  int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  auto at = [&](int i, int j) {
    // The second modulo brings negative indices into range, as % keeps the sign: with 4 cells, -1
    // becomes 3 and 4 becomes 0. Opposite edges thus share lattice values, which makes the noise
    // tile.
    i = ((i % cells) + cells) % cells;
    j = ((j % cells) + cells) % cells;
    return static_cast<float>(hash(static_cast<std::uint32_t>(i * 7919 + j * 104729) ^ seed) & 0xffff) / 65535.0f;
  };
  // Smoothstep weights have zero slope at the lattice points, so the grid doesn't show as creases.
  float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
  float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
  return a + (b - a) * sy;
}

}  // namespace

Texture::Texture(int w, int h, bool target) : id_(nextId++), width_(w), height_(h), renderTarget_(target) {
  registry()[id_] = this;
}

Texture::~Texture() { registry().erase(id_); }

Texture* Texture::find(int id) {
  auto it = registry().find(id);
  return it == registry().end() ? nullptr : it->second;
}

void Texture::setPixels(std::vector<std::uint8_t> rgba) {
  // A buffer of the wrong size is dropped and the old texels stay, though the version still rises.
  if (rgba.size() == static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4) pixels_ = std::move(rgba);
  ++version_;
}

std::shared_ptr<Texture> Texture::fromPixels(int width, int height, std::vector<std::uint8_t> rgba) {
  std::shared_ptr<Texture> t(new Texture(std::max(1, width), std::max(1, height), false));
  // Opaque white goes in first, so a buffer that setPixels rejects leaves a white picture of the
  // right size.
  t->pixels_.assign(static_cast<std::size_t>(t->width_) * static_cast<std::size_t>(t->height_) * 4, 255);
  t->setPixels(std::move(rgba));
  return t;
}

std::shared_ptr<Texture> Texture::fromLayers(int width, int layerHeight, int layers, std::vector<std::uint8_t> rgba) {
  // The layers form one tall picture: 3 layers of height 64 are stored as height 192, and rgba
  // must cover all of it.
  std::shared_ptr<Texture> t = fromPixels(width, std::max(1, layerHeight) * std::max(1, layers), std::move(rgba));
  t->layers_ = std::max(1, layers);
  return t;
}

std::shared_ptr<Texture> Texture::solid(const Rgba& c) {
  std::vector<std::uint8_t> px(4);
  put(px, 0, c);
  return fromPixels(1, 1, std::move(px));
}

std::shared_ptr<Texture> Texture::checker(int size, int cells, const Rgba& a, const Rgba& b) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(size * size) * 4);
  int cell = std::max(1, size / std::max(1, cells));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) put(px, static_cast<std::size_t>(y * size + x), ((x / cell + y / cell) % 2) ? b : a);
  return fromPixels(size, size, std::move(px));
}

std::shared_ptr<Texture> Texture::stars(int size, int count, std::uint32_t seed) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(size * size) * 4, 0);
  for (int i = 0; i < count; ++i) {
    // One hash supplies column, row and brightness, so a given seed always paints the same sky.
    std::uint32_t h = hash(seed + static_cast<std::uint32_t>(i) * 2654435761u);
    int x = static_cast<int>(h % static_cast<std::uint32_t>(size));
    int y = static_cast<int>((h >> 12) % static_cast<std::uint32_t>(size));
    float bright = 0.4f + 0.6f * static_cast<float>((h >> 24) & 0xff) / 255.0f;
    put(px, static_cast<std::size_t>(y * size + x), {1, 1, 1, bright});
  }
  auto t = fromPixels(size, size, std::move(px));
  t->smooth = false;
  return t;
}

std::shared_ptr<Texture> Texture::clouds(int size, std::uint32_t seed) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(size * size) * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float v = 0, amp = 0.5f;
      // Four octaves of 4, 8, 16 and 32 cells with halving weights, 0.5 down to 0.0625, so v stays
      // at or below 0.9375.
      for (int o = 0, cells = 4; o < 4; ++o, cells *= 2, amp *= 0.5f)
        v += amp * valueNoise(static_cast<float>(x * cells) / static_cast<float>(size), static_cast<float>(y * cells) / static_cast<float>(size), cells,
                              seed + static_cast<std::uint32_t>(o));
      // Noise up to 0.45 is clear sky and from 0.85 full cover; 0.65 gives 0.5.
      float cover = std::clamp((v - 0.45f) * 2.5f, 0.0f, 1.0f);
      put(px, static_cast<std::size_t>(y * size + x), {1, 1, 1, cover});
    }
  return fromPixels(size, size, std::move(px));
}

std::shared_ptr<Texture> Texture::softDisc(int size) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(size * size) * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Samples texel centres to keep the disc symmetric: at size 4 the columns fall at -0.75,
      // -0.25, 0.25 and 0.75.
      float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2 - 1;
      float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2 - 1;
      float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
      put(px, static_cast<std::size_t>(y * size + x), {1, 1, 1, a * a});
    }
  auto t = fromPixels(size, size, std::move(px));
  t->repeat = false;
  return t;
}

std::shared_ptr<Texture> Texture::renderTarget(int width, int height) {
  std::shared_ptr<Texture> t(new Texture(std::max(1, width), std::max(1, height), true));
  t->repeat = false;
  return t;
}
