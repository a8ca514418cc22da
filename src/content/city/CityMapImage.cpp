/*
 * Paints a city plan as a picture seen from above and saves it as a PNG. drawCityMap sizes a
 * Canvas from the plan's bounds and lays the layers over one another, later ones covering earlier
 * ones. The draw functions work in world metres and the Canvas turns those into pixels, with north
 * at the top. writeCityMap encodes the finished picture in memory before handing it to AtomicFile,
 * and returns an empty string on success or the reason for the failure.
 */
#include "content/city/CityMapImage.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>

#include "content/city/CityDirections.h"
#include "content/city/CityGround.h"
#include "core/AtomicFile.h"

namespace {

struct Colour {
  std::uint8_t r, g, b;
};

Colour groundColour(GroundKind k) {
  switch (k) {
    case GroundKind::Outside: return {20, 20, 20};
    case GroundKind::Water: return {40, 90, 160};
    case GroundKind::Lane: return {60, 60, 64};
    case GroundKind::Parking: return {84, 84, 88};
    case GroundKind::Sidewalk: return {170, 168, 160};
    case GroundKind::Lot: return {140, 128, 110};
    case GroundKind::Plaza: return {120, 170, 100};
    case GroundKind::Building: return {0, 0, 0};
    case GroundKind::Pier: return {150, 120, 80};
  }
  // Reached only by a value outside the enum; the loud magenta makes it stand out on the map.
  return {255, 0, 255};
}

// Holds the picture and the mapping between metres and pixels. Row 0 is the northern edge, so z is
// flipped both ways.
class Canvas {
 public:
  Canvas(const CityPlan& plan, float ppm) : bounds_(plan.bounds), ppm_(ppm) {
    // Rounded up so a last partial pixel is kept: 100.3 m at 2 pixels per metre gives 201 columns.
    image.width = static_cast<int>(std::ceil(bounds_.width() * ppm));
    image.height = static_cast<int>(std::ceil(bounds_.depth() * ppm));
    // The cast comes first so the product is worked out in size_t and a large map can't overflow
    // int.
    image.rgba.assign(static_cast<std::size_t>(image.width) * image.height * 4, 255);
  }

  // The half takes the pixel's middle: at 2 pixels per metre, column 0 samples 0.25 m east of
  // minX.
  float worldX(int px) const { return bounds_.minX + (px + 0.5f) / ppm_; }
  float worldZ(int py) const { return bounds_.maxZ - (py + 0.5f) / ppm_; }
  float pixelX(float x) const { return (x - bounds_.minX) * ppm_; }
  float pixelY(float z) const { return (bounds_.maxZ - z) * ppm_; }

  void set(int px, int py, Colour c) {
    // The other drawing methods rely on this clipping, since rings and dots near the border reach
    // past the picture.
    if (px < 0 || py < 0 || px >= image.width || py >= image.height) return;
    std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(py) * image.width + px) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = 255;
  }

  void fillRect(const GroundRect& r, Colour c) {
    // Floor and ceil grow the rectangle to every pixel it touches: 10.2 to 11.9 fills columns 10
    // and 11. The rows start from maxZ because they count southward.
    int x0 = static_cast<int>(std::floor(pixelX(r.minX))), x1 = static_cast<int>(std::ceil(pixelX(r.maxX)));
    int y0 = static_cast<int>(std::floor(pixelY(r.maxZ))), y1 = static_cast<int>(std::ceil(pixelY(r.minZ)));
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) set(x, y, c);
  }

  void line(const Vec3& a, const Vec3& b, Colour c) {
    float x0 = pixelX(a.x), y0 = pixelY(a.z), x1 = pixelX(b.x), y1 = pixelY(b.z);
    // One step per pixel along the longer axis leaves no gaps. The minimum of 1 avoids dividing by
    // zero when both ends meet, and then a single pixel is drawn.
    int steps = std::max(1, static_cast<int>(std::ceil(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0)))));
    for (int s = 0; s <= steps; ++s) {
      float t = static_cast<float>(s) / steps;
      set(static_cast<int>(x0 + (x1 - x0) * t), static_cast<int>(y0 + (y1 - y0) * t), c);
    }
  }

  // The radius is in pixels, so marks keep their size at any map scale. A radius of 1 gives a plus
  // of five pixels.
  void dot(const Vec3& at, int radius, Colour c) {
    int cx = static_cast<int>(pixelX(at.x)), cy = static_cast<int>(pixelY(at.z));
    for (int y = -radius; y <= radius; ++y)
      for (int x = -radius; x <= radius; ++x)
        if (x * x + y * y <= radius * radius) set(cx + x, cy + y, c);
  }

  void ring(const Vec3& at, int radius, Colour c) {
    // 64 points are enough for small rings: a radius of 9 has a circumference of about 57 pixels.
    // Beyond a radius of about 10, gaps would show.
    for (int a = 0; a < 64; ++a) {
      float t = a * 2 * Mathf::PI / 64;
      set(static_cast<int>(pixelX(at.x) + std::cos(t) * radius), static_cast<int>(pixelY(at.z) + std::sin(t) * radius), c);
    }
  }

  CityMapImage image;

 private:
  GroundRect bounds_;
  float ppm_;
};

void drawGround(Canvas& canvas, const CityPlan& plan) {
  CityGround ground(plan);
  // Samples the ground once for each pixel and overwrites the whole picture, so this layer has to
  // come first.
  for (int y = 0; y < canvas.image.height; ++y)
    for (int x = 0; x < canvas.image.width; ++x) canvas.set(x, y, groundColour(ground.at(canvas.worldX(x), canvas.worldZ(y))));
}

// Low houses warm and light, towers cool and dark.
void drawBuildings(Canvas& canvas, const CityPlan& plan) {
  for (const Building& b : plan.buildings) {
    // Heights up to 4 m give 0 and from 64 m on give 1; a 34 m house is halfway, with a red of 142
    // between 215 and 70.
    float t = Mathf::clamp01((b.height - 4) / 60);
    auto mix = [t](float low, float high) { return static_cast<std::uint8_t>(low + (high - low) * t); };
    canvas.fillRect(b.footprint, {mix(215, 70), mix(190, 80), mix(160, 120)});
  }
}

void drawCrossings(Canvas& canvas, const CityPlan& plan) {
  for (const Crossing& c : plan.crossings) {
    Vec3 along = c.b - c.a;
    float length = along.magnitude();
    Vec3 dir = along / length;
    Vec3 side = rightOf(dir) * (c.width * 0.5f);
    // One stripe per metre, starting half a metre in: a 7 m crossing gets stripes at 0.5 to 6.5.
    for (float t = 0.5f; t < length; t += 1.0f)
      canvas.line(c.a + dir * t - side, c.a + dir * t + side, {235, 235, 235});
  }
}

void drawRoadNetwork(Canvas& canvas, const CityPlan& plan) {
  for (const RoadPoint& p : plan.roadPoints) {
    // Links are indices into roadPoints, and a negative one means there is no link.
    if (p.left >= 0) canvas.line(p.position, plan.roadPoints[p.left].position, {240, 150, 40});
    if (p.right >= 0) canvas.line(p.position, plan.roadPoints[p.right].position, {60, 200, 220});
    if (p.forward >= 0) canvas.line(p.position, plan.roadPoints[p.forward].position, {210, 210, 120});
  }
  // Joins consecutive entries only, so the last is not joined back to the first. Written without
  // subtracting from size(), which would wrap round on an empty loop.
  for (std::size_t i = 0; i + 1 < plan.busLoop.size(); ++i)
    canvas.line(plan.roadPoints[plan.busLoop[i]].position, plan.roadPoints[plan.busLoop[i + 1]].position, {230, 60, 200});
  // A second pass, so that no link line covers a point.
  for (const RoadPoint& p : plan.roadPoints) canvas.dot(p.position, 2, p.brake ? Colour{230, 30, 30} : Colour{250, 230, 40});
}

void drawWalkNetwork(Canvas& canvas, const CityPlan& plan) {
  for (const WalkPoint& w : plan.walkPoints) {
    if (w.way1 >= 0) canvas.line(w.position, plan.walkPoints[w.way1].position, {30, 140, 60});
    if (w.way3 >= 0) canvas.line(w.position, plan.walkPoints[w.way3].position, {200, 40, 160});
  }
  for (const WalkPoint& w : plan.walkPoints) canvas.dot(w.position, 1, {20, 110, 40});
}

Colour spawnerColour(SpawnerKind k) {
  switch (k) {
    case SpawnerKind::Car: return {30, 60, 230};
    case SpawnerKind::Bus: return {0, 230, 230};
    case SpawnerKind::Parked: return {20, 20, 120};
    case SpawnerKind::Walker: return {140, 255, 60};
    case SpawnerKind::StandingWalker: return {255, 255, 255};
  }
  return {0, 0, 0};
}

void drawPlaces(Canvas& canvas, const CityPlan& plan) {
  for (const Junction& j : plan.junctions)
    if (j.signalled)
      for (int leg = 0; leg < 4; ++leg)
        if (j.legs[leg]) canvas.dot(j.lightHeads[leg], 1, {255, 60, 60});
  for (const Marker& m : plan.markers) {
    if (m.kind == MarkerKind::Lamp) canvas.dot(m.position, 1, {255, 240, 160});
    if (m.kind == MarkerKind::Target) canvas.ring(m.position, 4, {0, 0, 0});
    if (m.kind == MarkerKind::BusStop) canvas.dot(m.position, 3, {230, 60, 200});
  }
  for (const Ledge& l : plan.ledges) {
    // The yaw faces the wall, so its right runs along the wall. Yaw 0 looks north, and the line is
    // drawn east to west.
    Vec3 along = rightOf(yawVector(l.yaw)) * (l.length * 0.5f);
    canvas.line(l.position - along, l.position + along, {150, 0, 200});
  }
  for (const SpawnerPlace& s : plan.spawners) canvas.dot(s.position, 3, spawnerColour(s.kind));
  for (const Mission& m : plan.missions) {
    canvas.ring(m.start, 7, {255, 0, 0});
    // A second ring one pixel smaller thickens the circle and sets a mission's start apart from
    // its checkpoints.
    canvas.ring(m.start, 6, {255, 0, 0});
    for (const Vec3& c : m.checkpoints) canvas.ring(c, 5, {255, 140, 0});
  }
  canvas.ring(plan.PosZero, 9, {255, 255, 255});
}

}  // namespace

CityMapImage drawCityMap(const CityPlan& plan, float pixelsPerMetre) {
  Canvas canvas(plan, pixelsPerMetre);
  // The order matters: buildings hide the black footprints left by the ground layer, and the
  // networks and places must come after both to stay visible.
  drawGround(canvas, plan);
  drawBuildings(canvas, plan);
  drawCrossings(canvas, plan);
  drawWalkNetwork(canvas, plan);
  drawRoadNetwork(canvas, plan);
  drawPlaces(canvas, plan);
  // A member of a local object is not moved by a plain return; without the move the whole pixel
  // buffer would be copied.
  return std::move(canvas.image);
}

std::string writeCityMap(const CityPlan& plan, const std::string& path, float pixelsPerMetre) {
  CityMapImage image = drawCityMap(plan, pixelsPerMetre);
  // Stops a plan without area, or a scale of zero, before the encoder is given an empty buffer.
  if (image.width <= 0 || image.height <= 0) return "the city has no area to draw";
  std::string png;
  // The lambda captures nothing, so it can serve as the encoder's plain C callback; the target
  // string travels through the context pointer instead.
  auto append = [](void* to, void* data, int size) { static_cast<std::string*>(to)->append(static_cast<char*>(data), size); };
  if (!stbi_write_png_to_func(append, &png, image.width, image.height, 4, image.rgba.data(), image.width * 4))
    return "could not encode the map picture";
  std::string why = AtomicFile::write(path, png);
  // An empty reason means the file was written, and it is passed on as it is.
  return why.empty() ? why : "could not write the map picture to '" + path + "': " + why;
}
