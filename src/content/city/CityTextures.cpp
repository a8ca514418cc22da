/*
 * Paints the city's textures texel by texel on the CPU and hands the bytes to Texture::fromPixels.
 * Each painter opens a Canvas measured in metres, fills it, lays rectangles and glass over that,
 * and may multiply noise on top; later paint replaces earlier paint, so the order of calls decides
 * what shows. The noise comes from a stateless hash with fixed seeds, so a picture comes out the
 * same on each run. Alpha holds emission, not opacity: it lives in its own plane, starts at full,
 * and must be switched to marked-only before panes are laid.
 */
#include "content/city/CityTextures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "content/city/CityFacadeGrid.h"
#include "core/math/Mathf.h"

namespace {

using namespace CityFacadeGrid;

// Channels may rise above 1 while sheen and shading pile up; they are clamped only when texture()
// turns them into bytes.
struct Tone {
  float r, g, b;
};
constexpr Tone grey(float v) { return {v, v, v}; }

// Unsigned arithmetic wraps by definition, so negative coordinates are fine. The low 16 bits over
// 65535 give 0 to 1 with both ends included.
float hash(int x, int y, std::uint32_t seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

// Smooth noise 0..1 that repeats every `period` cells, so the pictures tile.
float valueNoise(float x, float y, int period, std::uint32_t seed) {
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  // The second modulo brings negatives back into range: with period 8, cell -1 becomes 7 and cell
  // 8 becomes 0, which makes opposite edges share their values.
  auto at = [&](int i, int j) { return hash(((i % period) + period) % period, ((j % period) + period) % period, seed); };
  // Smoothstep weights flatten the slope at the cell borders, so the grid does not show as
  // creases.
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const float top = Mathf::lerp(at(x0, y0), at(x0 + 1, y0), sx), bottom = Mathf::lerp(at(x0, y0 + 1), at(x0 + 1, y0 + 1), sx);
  return Mathf::lerp(top, bottom, sy);
}

// A picture painted in metres: `width` by `height` metres on w x h texels, row 0 at the bottom.
class Canvas {
 public:
  Canvas(int w, int h, float widthMetres, float heightMetres)
      : w_(w), h_(h), sx_(static_cast<float>(w) / widthMetres), sy_(static_cast<float>(h) / heightMetres), px_(static_cast<std::size_t>(w * h)),
        glow_(px_.size(), 255) {}

  // From now on only what `glows` marks carries emission (the texture's alpha).
  void glowOnlyMarked() { std::fill(glow_.begin(), glow_.end(), std::uint8_t{0}); }
  // Has a visible effect only after glowOnlyMarked(), since the plane starts out at 255
  // everywhere.
  void glows(float x0, float y0, float x1, float y1) {
    for (int y = row(y0); y < row(y1); ++y)
      for (int x = column(x0); x < column(x1); ++x) glow_[index(x, y)] = 255;
  }

  // From now on glass glows where it is laid (a facade's panes lit from inside).
  void glassGlows() { glassGlows_ = true; }

  void fill(const Tone& t) { std::fill(px_.begin(), px_.end(), t); }
  // Paints metres [x0, x1) x [y0, y1).
  void rect(float x0, float y0, float x1, float y1, const Tone& t) {
    // Bounds round to whole texels and the end is exclusive, so rectangles sharing an edge neither
    // overlap nor leave a gap. An empty, reversed or under-half-texel span can round to nothing
    // and paints nothing.
    for (int y = row(y0); y < row(y1); ++y)
      for (int x = column(x0); x < column(x1); ++x) px_[index(x, y)] = t;
  }
  // A frame `border` metres wide round a rectangle, its inside `inside`.
  void framed(float x0, float y0, float x1, float y1, float border, const Tone& frame, const Tone& inside) {
    rect(x0, y0, x1, y1, frame);
    rect(x0 + border, y0 + border, x1 - border, y1 - border, inside);
  }
  // Multiplies every texel by `f(x, y)` (texel coordinates).
  template <class F>
  void shade(F f) {
    // Touches colour only; the glow plane keeps its values, so grain may run after the panes are
    // marked.
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        Tone& t = px_[index(x, y)];
        const float k = f(x, y);
        t = {t.r * k, t.g * k, t.b * k};
      }
  }
  // Glass: darker toward the bottom, with a pale diagonal sheen.
  void glass(float x0, float y0, float x1, float y1, const Tone& base) {
    for (int y = row(y0); y < row(y1); ++y)
      for (int x = column(x0); x < column(x1); ++x) {
        // Runs from about 0 at the pane's foot to 1 at its top; the floor of one texel prevents a
        // division by zero on a pane without height.
        const float v = (static_cast<float>(y) - y0 * sy_) / std::max(1.0f, (y1 - y0) * sy_);
        // x + y is constant along a diagonal, so this draws stripes about 2 texels wide every 11
        // (0.18 / 0.09 and 1 / 0.09). The phase follows the canvas, not the pane, so stripes line
        // up across neighbouring panes.
        const float sheen = std::fmod(static_cast<float>(x + y) * 0.09f, 1.0f) < 0.18f ? 0.12f : 0.0f;
        px_[index(x, y)] = {base.r + 0.1f * v + sheen, base.g + 0.1f * v + sheen, base.b + 0.1f * v + sheen};
        if (glassGlows_) glow_[index(x, y)] = 255;
      }
  }
  TextureRef texture() const {
    std::vector<std::uint8_t> out(px_.size() * 4);
    for (std::size_t i = 0; i < px_.size(); ++i) {
      out[i * 4] = byte(px_[i].r), out[i * 4 + 1] = byte(px_[i].g), out[i * 4 + 2] = byte(px_[i].b);
      out[i * 4 + 3] = glow_[i];
    }
    return Texture::fromPixels(w_, h_, std::move(out));
  }
  int width() const { return w_; }

 private:
  // Clamping comes first because converting an out-of-range float to an integer is undefined; the
  // added half rounds to nearest.
  static std::uint8_t byte(float v) { return static_cast<std::uint8_t>(Mathf::clamp01(v) * 255.0f + 0.5f); }
  // w_ itself is allowed because it serves as an exclusive end; shapes reaching past the picture
  // are cut at its edge.
  int column(float x) const { return std::clamp(static_cast<int>(std::lround(x * sx_)), 0, w_); }
  int row(float y) const { return std::clamp(static_cast<int>(std::lround(y * sy_)), 0, h_); }
  std::size_t index(int x, int y) const { return static_cast<std::size_t>(y * w_ + x); }
  int w_, h_;
  float sx_, sy_;
  // Must stay declared before glow_, whose initialiser takes its size from this vector.
  std::vector<Tone> px_;
  std::vector<std::uint8_t> glow_;
  bool glassGlows_ = false;
};

// The window opening of a bay, in metres from its bottom left.
constexpr float WinX0 = (WindowSpacing - WindowWidth) * 0.5f, WinX1 = WinX0 + WindowWidth;
constexpr float WinY0 = SillHeight, WinY1 = SillHeight + WindowHeight;
constexpr Tone Glass{0.16f, 0.2f, 0.27f};

void plaster(Canvas& c) {
  c.fill(grey(0.8f));
  c.rect(WinX0 - 0.25f, WinY0 - 0.12f, WinX1 + 0.25f, WinY0 - 0.02f, grey(0.97f));  // sill
  c.rect(WinX0 - 0.15f, WinY1 + 0.1f, WinX1 + 0.15f, WinY1 + 0.3f, grey(0.92f));    // lintel
  // The 0.12 border puts the inside's lower left at WinX0 and WinY0 + 0.1, exactly where the glass
  // below starts.
  c.framed(WinX0 - 0.12f, WinY0 - 0.02f, WinX1 + 0.12f, WinY1 + 0.1f, 0.12f, grey(1.0f), Glass);
  c.glass(WinX0, WinY0 + 0.1f, WinX1, WinY1, Glass);
  c.rect(WindowSpacing * 0.5f - 0.04f, WinY0, WindowSpacing * 0.5f + 0.04f, WinY1, grey(1.0f));  // mullion
  c.rect(0, 0, WindowSpacing, 0.12f, grey(0.72f));  // floor band
}

void brick(Canvas& c) {
  c.fill(grey(0.95f));  // mortar
  const float course = 0.16f, length = 0.5f;
  for (int row = 0; row * course < FloorHeight; ++row)
    for (int k = -1; k * length < WindowSpacing; ++k) {
      // Odd courses shift by half a brick. Starting at k = -1 gives them a brick from -0.25 to
      // 0.25, clipped to a half brick at the left edge; on even courses that brick ends at 0 and
      // paints nothing.
      const float x0 = static_cast<float>(k) * length + (row % 2 ? length * 0.5f : 0.0f);
      const float tone = 0.68f + 0.14f * hash(k + 10, row, 77);
      c.rect(std::max(0.0f, x0 + 0.03f), static_cast<float>(row) * course + 0.03f, std::min(WindowSpacing, x0 + length),
             static_cast<float>(row + 1) * course, grey(tone));
    }
  c.rect(WinX0 - 0.2f, WinY0 - 0.15f, WinX1 + 0.2f, WinY0, grey(1.0f));           // stone sill
  c.rect(WinX0 - 0.2f, WinY1 + 0.08f, WinX1 + 0.2f, WinY1 + 0.32f, grey(1.0f));  // stone lintel
  c.framed(WinX0 - 0.08f, WinY0, WinX1 + 0.08f, WinY1 + 0.08f, 0.08f, grey(0.3f), Glass);
  c.glass(WinX0, WinY0 + 0.08f, WinX1, WinY1, Glass);
  c.rect(WinX0, (WinY0 + WinY1) * 0.6f, WinX1, (WinY0 + WinY1) * 0.6f + 0.06f, grey(0.3f));  // transom
}

void panels(Canvas& c) {
  c.fill(grey(0.86f));
  // Speckles the panel before joints and window go on, so those are spared this noise.
  c.shade([](int x, int y) { return 0.95f + 0.08f * hash(x, y, 5); });
  c.rect(0, 0, WindowSpacing, 0.05f, grey(0.5f));                   // panel joint
  c.rect(0, 0, 0.05f, FloorHeight, grey(0.6f));
  c.framed(0.45f, WinY0 - 0.05f, WindowSpacing - 0.45f, WinY1 + 0.05f, 0.07f, grey(0.22f), Glass);
  c.glass(0.52f, WinY0 + 0.02f, WindowSpacing - 0.52f, WinY1 - 0.02f, Glass);
  for (float x : {WinX0 - 0.04f, WinX1 - 0.02f}) c.rect(x, WinY0, x + 0.06f, WinY1, grey(0.22f));
}

void curtainWall(Canvas& c) {
  const Tone spandrel{0.5f, 0.53f, 0.58f};
  c.fill(spandrel);
  c.glass(0, WinY0 - 0.1f, WindowSpacing, WinY1 + 0.25f, {0.22f, 0.28f, 0.36f});
  // No mullion is needed at the right edge: when bays repeat, the next bay's one at x = 0 closes
  // this bay.
  for (float x : {0.0f, WindowSpacing * 0.5f - 0.05f}) c.rect(x, 0, x + 0.1f, FloorHeight, grey(0.82f));  // mullions
  c.rect(0, WinY1 + 0.25f, WindowSpacing, WinY1 + 0.33f, grey(0.82f));
  c.rect(0, WinY0 - 0.18f, WindowSpacing, WinY0 - 0.1f, grey(0.82f));
}

// Fine grain over a whole picture, tileable.
void grain(Canvas& c, float amount, std::uint32_t seed) {
  // Noise cells are 8 texels wide, so a 64-texel picture has 8 and wraps after exactly one width.
  // The same period serves the height, which must therefore be a multiple of the width to tile;
  // the width must be at least 8.
  const int n = c.width();
  c.shade([=](int x, int y) {
    const float coarse = valueNoise(static_cast<float>(x) / 8.0f, static_cast<float>(y) / 8.0f, n / 8, seed);
    // The weights sum to 1, so the factor stays within 1 ± amount: 0.12 gives 0.88 to 1.12.
    return 1.0f - amount + 2.0f * amount * (0.7f * coarse + 0.3f * hash(x, y, seed + 1));
  });
}

}  // namespace

namespace CityTextures {

TextureRef facade(int style, bool panesGlow) {
  Canvas c(64, 64, WindowSpacing, FloorHeight);
  if (panesGlow) {
    c.glowOnlyMarked();
    c.glassGlows();
  }
  // Any integer picks a style: 5 becomes 1 (brick) and -1 becomes 3 (curtain wall).
  switch (((style % FacadeStyles) + FacadeStyles) % FacadeStyles) {
    case 0: plaster(c); break;
    case 1: brick(c); break;
    case 2: panels(c); break;
    default: curtainWall(c); break;
  }
  // The seed uses the unwrapped style, so styles 1 and 5 are both brick but differ in grain.
  grain(c, 0.03f, 11u + static_cast<std::uint32_t>(style));
  return c.texture();
}

TextureRef shopFronts() {
  constexpr float bay = WindowSpacing;
  // 64 texels per bay, the same density as a facade() picture.
  Canvas c(256, 64, bay * 4, FloorHeight);
  const Tone stone = grey(0.85f), frame = grey(0.18f), kick = grey(0.3f);
  const Tone signs[4] = {{0.12f, 0.2f, 0.45f}, {0.1f, 0.36f, 0.2f}, {0.42f, 0.1f, 0.12f}, {0.1f, 0.34f, 0.4f}};
  const Tone shopGlass{0.2f, 0.24f, 0.3f};
  c.fill(stone);
  c.glowOnlyMarked();  // at night the panes glow, lit from inside; frames and signs do not
  for (int b = 0; b < 4; ++b) {
    const float x = bay * static_cast<float>(b);
    c.rect(x + 0.2f, 0, x + bay - 0.2f, 0.4f, kick);
    c.framed(x + 0.2f, 0.4f, x + bay - 0.2f, 2.45f, 0.07f, frame, shopGlass);
    c.glass(x + 0.27f, 0.47f, x + bay - 0.27f, 2.38f, shopGlass);
    // glassGlows() is not on here, so each pane is marked by hand with the same bounds as its
    // glass.
    c.glows(x + 0.27f, 0.47f, x + bay - 0.27f, 2.38f);
    c.framed(x + 0.2f, 2.55f, x + bay - 0.2f, 3.02f, 0.04f, frame, signs[b]);
    for (float k = 0; k < 5; ++k) c.rect(x + 1.1f + k * 0.38f, 2.68f, x + 1.36f + k * 0.38f, 2.9f, grey(0.92f));  // lettering
    if (b == 1) continue;  // a bay of window only
    // The last bay has its door at the right, the others at the left.
    const float door = b == 3 ? x + bay - 1.4f : x + 0.45f;
    c.framed(door, 0, door + 1.0f, 2.3f, 0.09f, frame, {0.28f, 0.22f, 0.18f});
    c.glass(door + 0.2f, 0.9f, door + 0.8f, 2.1f, shopGlass);
    c.glows(door + 0.2f, 0.9f, door + 0.8f, 2.1f);
    c.rect(door + 0.78f, 1.0f, door + 0.86f, 1.15f, grey(0.8f));  // handle
  }
  return c.texture();
}

TextureRef asphalt() {
  Canvas c(128, 128, 8, 8);
  c.fill(grey(0.88f));
  grain(c, 0.08f, 301);
  c.shade([](int x, int y) {
    // Seed 302 is also the fine noise of the grain above (301 + 1), so stones land on that noise's
    // extremes, about 3% of texels each way. The light ones clamp to full white: at least 0.88 *
    // 0.966 * 1.2, about 1.02.
    const float h = hash(x, y, 302);
    return h > 0.97f ? 1.2f : h < 0.03f ? 0.75f : 1.0f;  // stones in the tar
  });
  return c.texture();
}

TextureRef paving() {
  constexpr int slabs = 4;
  Canvas c(64, 64, 2.4f, 2.4f);
  const float slab = 2.4f / slabs;
  c.fill(grey(0.62f));  // joints
  for (int i = 0; i < slabs; ++i)
    for (int j = 0; j < slabs; ++j) {
      const float tone = 0.86f + 0.1f * hash(i, j, 411);
      // A slab spans 16 texels and the 0.04 m joint rounds to 1, left unpainted on its left and
      // lower sides.
      c.rect(static_cast<float>(i) * slab + 0.04f, static_cast<float>(j) * slab + 0.04f, static_cast<float>(i + 1) * slab,
             static_cast<float>(j + 1) * slab, grey(tone));
    }
  grain(c, 0.05f, 412);
  return c.texture();
}

TextureRef roofing() {
  Canvas c(64, 64, 8, 8);
  c.fill(grey(0.85f));
  grain(c, 0.12f, 521);
  return c.texture();
}

TextureRef bark() {
  Canvas c(16, 64, 1, 4);
  c.fill(grey(0.85f));
  // Cells of 2 by 12 texels stretch the noise into upright streaks; 16 / 2 gives the period of 8,
  // so the left and right edges meet.
  c.shade([](int x, int y) { return 0.75f + 0.35f * valueNoise(static_cast<float>(x) / 2.0f, static_cast<float>(y) / 12.0f, 8, 631); });
  return c.texture();
}

TextureRef leaves() {
  Canvas c(64, 64, 1, 1);
  c.fill(grey(0.9f));
  c.shade([](int x, int y) {
    // 64 / 4 = 16 cells matches the period, so the clumps wrap at both edges.
    const float n = valueNoise(static_cast<float>(x) / 4.0f, static_cast<float>(y) / 4.0f, 16, 741);
    return 0.55f + 0.5f * n + 0.15f * hash(x, y, 742);
  });
  return c.texture();
}

}  // namespace CityTextures
