/*
 * Builds the shapes of a humanoid from lofts, once, and hands out colours for the single-mesh
 * figures. The first call to get() runs build(), which skins the loft of each detailed part and
 * then assembles the three one-piece figures, placing their parts with the rest-pose constants.
 * Those figures carry palette texture coordinates instead of separate materials, so paintPalette
 * only has to point a material at the row holding its four colours. The order shirt, trousers,
 * skin, hair is shared by the meshes and the palette rows and must change in both together.
 */
#include "content/anim/FigureMeshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "content/ShapeMesh.h"

namespace {
using ShapeMesh::Axis;
using ShapeMesh::Loft;
using ShapeMesh::Ring;

// Where the rig puts its bones at rest, metres above the feet of a 1.8 m body.
constexpr float HipsY = 0.95f, SpineY = 1.0f, HeadY = 1.62f, ShoulderY = 1.52f, ShoulderX = 0.23f;
// LegY - FootDrop puts the shoe's origin 0.06 m up. FootDrop equals the leg loft's lower end, so
// the shin finishes inside the shoe.
constexpr float LegX = 0.1f, LegY = 0.93f, FootDrop = 0.87f;
const Vec3 HeadCentre{0, 0.13f, 0.01f}, HeadSize{0.22f, 0.25f, 0.23f};  // the head visual's box

// Heights count from the spine joint: the top ring at 0.6 lies 1.6 m up, just under the head
// joint. The half width of 0.19 near the shoulders overlaps the arms, which hang at 0.23 with a
// radius of about 0.055.
Loft torsoLoft() {
  return Loft(Axis::Y, {{0.0f, 0.15f, 0.1f, 0, 0, 2.6f},      {0.1f, 0.145f, 0.1f, 0, 0, 2.6f},
                        {0.22f, 0.15f, 0.11f, 0, 0.005f, 2.6f}, {0.34f, 0.17f, 0.115f, 0, 0.01f, 2.8f},
                        {0.44f, 0.185f, 0.105f, 0, 0, 3.0f},   {0.5f, 0.19f, 0.095f, 0, -0.005f, 3.2f},
                        {0.55f, 0.18f, 0.088f, 0, -0.01f, 3.0f}, {0.585f, 0.11f, 0.068f, 0, -0.01f, 2.4f},
                        {0.6f, 0.06f, 0.05f, 0, -0.01f, 2.0f}});
}
// Spans 0.82 to 1.02 m at rest, so it runs 2 cm into the torso above and swallows the tops of the
// legs, hiding the seams.
Loft pelvisLoft() {
  return Loft(Axis::Y, {{-0.13f, 0.15f, 0.095f, 0, 0, 3.0f}, {-0.02f, 0.165f, 0.105f, 0, 0, 3.0f}, {0.07f, 0.152f, 0.1f, 0, 0, 2.8f}});
}
Loft legLoft() {
  return Loft(Axis::Y, {{-0.87f, 0.042f, 0.048f}, {-0.8f, 0.045f, 0.05f}, {-0.62f, 0.06f, 0.065f, 0, -0.01f},
                        {-0.47f, 0.056f, 0.06f}, {-0.4f, 0.064f, 0.068f}, {-0.15f, 0.08f, 0.085f}, {0.03f, 0.085f, 0.09f}});
}
// The arm ends in a small dome just above its joint, so a swinging arm's top stays inside
// the shoulder instead of standing out of it.
Loft armLoft() {
  return Loft(Axis::Y, {{-0.66f, 0.033f, 0.03f}, {-0.6f, 0.036f, 0.034f}, {-0.45f, 0.045f, 0.042f}, {-0.33f, 0.043f, 0.041f},
                        {-0.2f, 0.05f, 0.05f}, {-0.03f, 0.056f, 0.056f}, {0.0f, 0.05f, 0.052f}, {0.025f, 0.03f, 0.036f}});
}
Loft palmLoft() {
  return Loft(Axis::Y, {{-0.16f, 0.03f, 0.013f, 0, 0, 2.5f}, {-0.12f, 0.042f, 0.018f, 0, 0, 2.5f},
                        {-0.05f, 0.045f, 0.02f, 0, 0, 2.5f}, {0.0f, 0.036f, 0.02f}, {0.03f, 0.03f, 0.02f}});
}
// Starts inside the palm, whose half depth is 0.02, so the two need no joining faces.
Loft thumbLoft() {  // forward from the palm, toward the front when the arm hangs
  return Loft(Axis::Z, {{0.0f, 0.013f, 0.013f, 0, -0.04f}, {0.04f, 0.012f, 0.012f, 0, -0.065f}, {0.05f, 0.008f, 0.008f, 0, -0.07f}});
}
// The centre sinks as the rings get flatter toward the toe, which keeps the sole nearly level:
// -0.003 - 0.035 and -0.013 - 0.025 both give -0.038.
Loft shoeLoft() {
  return Loft(Axis::Z, {{-0.065f, 0.04f, 0.035f, 0, 0.0f, 3.0f}, {-0.03f, 0.046f, 0.04f, 0, 0.005f, 3.0f},
                        {0.06f, 0.048f, 0.035f, 0, -0.003f, 3.0f}, {0.15f, 0.045f, 0.025f, 0, -0.013f, 3.0f},
                        {0.19f, 0.03f, 0.018f, 0, -0.017f, 3.0f}});
}
// In units of the head's box, not metres; whoever places it scales it by the head's size. The low
// rings shift toward +z to form the chin.
Loft skullLoft() {
  return Loft(Axis::Y, {{-0.5f, 0.16f, 0.14f, 0, 0.14f, 2.2f},  {-0.42f, 0.3f, 0.3f, 0, 0.08f, 2.2f},
                        {-0.28f, 0.4f, 0.42f, 0, 0.04f, 2.2f}, {-0.1f, 0.46f, 0.48f, 0, 0.01f, 2.2f},
                        {0.1f, 0.5f, 0.5f, 0, 0, 2.2f},        {0.28f, 0.48f, 0.49f, 0, -0.01f, 2.2f},
                        {0.4f, 0.4f, 0.42f, 0, -0.02f, 2.2f},  {0.47f, 0.26f, 0.28f, 0, -0.02f, 2.2f},
                        {0.5f, 0.08f, 0.08f, 0, -0.02f, 2.2f}});
}
// The hair's shell: the skull a little larger, reaching down to the shoulders at the back.
Loft hairLoft() {
  // The last ring shrinks almost to a point, so a patch that ends there closes over the crown.
  return Loft(Axis::Y, {{-1.05f, 0.4f, 0.3f, 0, -0.16f},    {-0.6f, 0.5f, 0.44f, 0, -0.08f},  {-0.3f, 0.49f, 0.5f, 0, -0.02f},
                        {-0.1f, 0.51f, 0.53f},             {0.1f, 0.545f, 0.545f},           {0.28f, 0.525f, 0.535f, 0, -0.01f},
                        {0.4f, 0.45f, 0.47f, 0, -0.02f},    {0.48f, 0.3f, 0.32f, 0, -0.02f},  {0.535f, 0.08f, 0.08f, 0, -0.02f},
                        {0.545f, 0.001f, 0.001f, 0, -0.02f}});
}

// How much a point `around` a head faces forward: 1 at the face, 0 at the nape.
float frontness(float around) { return (std::sin(around * 2.0f * 3.14159265f) + 1.0f) * 0.5f; }

// Each style cuts a patch whose lower edge follows frontness: high over the face, low at the nape.
// Short hair starts at 0.30 in front, -0.135 over the ears and -0.28 behind. An unknown style gets
// the short cut.
Mesh hairMesh(int style, int around) {
  const Loft shell = hairLoft();
  const int rows = around / 2;
  switch (style) {
    case 1: {  // long: down to the shoulders, framing the face
      // The sixth power keeps the opening narrow: at the ears frontness is 0.5, which lifts the
      // edge by only 0.02, while the face is open up to 0.3.
      return shell.patch([](float u) { return -1.0f + 1.3f * std::pow(frontness(u), 6.0f); }, 0.545f, 0, 1, rows + 4, around, 0);
    }
    case 2: {  // a bun on the crown's back
      Mesh m = shell.patch([](float u) { return -0.28f + 0.6f * frontness(u) * frontness(u); }, 0.545f, 0, 1, rows, around, 0);
      // Centred behind the head but reaching forward to about -0.41, so its front is sunk in the
      // hair shell.
      const Loft bun(Axis::Y, {{0.12f, 0.02f, 0.02f, 0, -0.55f}, {0.18f, 0.12f, 0.12f, 0, -0.55f}, {0.3f, 0.17f, 0.17f, 0, -0.58f},
                               {0.42f, 0.12f, 0.12f, 0, -0.58f}, {0.47f, 0.02f, 0.02f, 0, -0.58f}});
      m.append(bun.skin(around / 2), Vec3::zero(), Quat::identity(), Vec3::one());
      return m;
    }
    case 3:  // cropped close to the skull
      // The offset is in head units, about half a centimetre once scaled; without it the hair
      // would lie in the same surface as the skull.
      return skullLoft().patch([](float u) { return -0.2f + 0.54f * frontness(u) * frontness(u); }, 0.5f, 0, 1, rows, around, 0.025f);
    default:  // short
      return shell.patch([](float u) { return -0.28f + 0.58f * frontness(u) * frontness(u); }, 0.545f, 0, 1, rows, around, 0);
  }
}

Mesh headMesh(int around) {
  Mesh m = skullLoft().skin(around, 1);
  // Reaches down to 1.75 - 0.72 * 0.25 = 1.57 m at rest, 3 cm into the torso's top.
  const Loft neck(Axis::Y, {{-0.72f, 0.28f, 0.28f, 0, -0.06f}, {-0.3f, 0.25f, 0.25f, 0, -0.06f}});
  const Loft nose(Axis::Z, {{0.4f, 0.07f, 0.1f, 0, -0.02f}, {0.5f, 0.07f, 0.09f, 0, -0.06f}, {0.58f, 0.05f, 0.05f, 0, -0.12f},
                            {0.6f, 0.02f, 0.02f, 0, -0.12f}});
  m.append(neck.skin(around / 2), Vec3::zero(), Quat::identity(), Vec3::one());
  m.append(nose.skin(6), Vec3::zero(), Quat::identity(), Vec3::one());
  // The side moves only the ring centres. Mirroring by a negative scale would turn the triangles
  // inside out.
  for (float side : {-1.0f, 1.0f}) {
    const Loft ear(Axis::Z, {{-0.1f, 0.02f, 0.08f, side * 0.47f, 0.0f}, {-0.06f, 0.06f, 0.14f, side * 0.49f, 0.0f},
                             {0.06f, 0.06f, 0.14f, side * 0.49f, 0.0f}, {0.1f, 0.02f, 0.08f, side * 0.47f, 0.0f}});
    m.append(ear.skin(6), Vec3::zero(), Quat::identity(), Vec3::one());
  }
  return m;
}

// The features start at a depth of 0.42 or 0.43, behind the skull's surface, and end just in front
// of it. Moving them back or enlarging the skull would bury them.
Mesh faceMesh() {
  Mesh m;
  for (float side : {-1.0f, 1.0f}) {
    const Loft eye(Axis::Z, {{0.42f, 0.05f, 0.04f, side * 0.17f, 0.06f}, {0.47f, 0.065f, 0.05f, side * 0.17f, 0.06f},
                             {0.5f, 0.035f, 0.028f, side * 0.17f, 0.06f}});
    const Loft brow(Axis::Z, {{0.43f, 0.09f, 0.018f, side * 0.18f, 0.2f, 3.0f}, {0.49f, 0.085f, 0.016f, side * 0.18f, 0.2f, 3.0f}});
    m.append(eye.skin(8), Vec3::zero(), Quat::identity(), Vec3::one());
    m.append(brow.skin(6), Vec3::zero(), Quat::identity(), Vec3::one());
  }
  const Loft mouth(Axis::Z, {{0.42f, 0.09f, 0.018f, 0, -0.26f, 3.0f}, {0.475f, 0.08f, 0.014f, 0, -0.26f, 3.0f}});
  m.append(mouth.skin(6), Vec3::zero(), Quat::identity(), Vec3::one());
  return m;
}

// The thumb points forward and sits at x 0, so the same mesh fits either hand.
Mesh handMesh(int around) {
  Mesh m = palmLoft().skin(around);
  m.append(thumbLoft().skin(6), Vec3::zero(), Quat::identity(), Vec3::one());
  return m;
}

MeshRef shared(Mesh m) {
  auto r = std::make_shared<Mesh>(std::move(m));
  r->markChanged();
  return r;
}

// A part of the far figure, placed at rest and painted with one palette texel.
void addLow(Mesh& figure, Mesh part, const Vec3& at, const Vec3& scale, int texel) {
  // Aims at texel centres: u is 0.125, 0.375, 0.625 or 0.875. The v of 0.5 becomes the middle of
  // one row once the material's scale and offset apply.
  ShapeMesh::paletteUv(part, {(static_cast<float>(texel) + 0.5f) / 4.0f, 0.5f});
  figure.append(part, at, Quat::identity(), scale);
}

// The standing figure in its outline alone: each part a four-sided loft of its end and
// widest rings, and the hair a cap over the crown. A walker thirty metres off is under
// fifty pixels tall, where the lofts' in-between rings do not show.
MeshRef farFigureMesh() {
  // The values are texel columns and must match the order in which paintPalette lays its colours.
  enum { Shirt, Trousers, Skin, Hair };
  constexpr int n = 4;
  const Loft torso(Axis::Y, {{0.0f, 0.15f, 0.1f, 0, 0, 2.6f}, {0.5f, 0.19f, 0.095f, 0, -0.005f, 3.2f}, {0.6f, 0.06f, 0.05f, 0, -0.01f, 2.0f}});
  const Loft pelvis(Axis::Y, {{-0.13f, 0.15f, 0.095f, 0, 0, 3.0f}, {0.07f, 0.152f, 0.1f, 0, 0, 2.8f}});
  const Loft leg(Axis::Y, {{-0.87f, 0.042f, 0.048f}, {0.03f, 0.085f, 0.09f}});
  const Loft arm(Axis::Y, {{-0.66f, 0.033f, 0.03f}, {0.0f, 0.05f, 0.052f}});
  const Loft shoe(Axis::Z, {{-0.065f, 0.04f, 0.035f, 0, 0.0f, 3.0f}, {0.19f, 0.03f, 0.018f, 0, -0.017f, 3.0f}});
  const Loft skull(Axis::Y, {{-0.5f, 0.16f, 0.14f, 0, 0.14f, 2.2f}, {-0.1f, 0.46f, 0.48f, 0, 0.01f, 2.2f}, {0.1f, 0.5f, 0.5f, 0, 0, 2.2f}});
  // Takes over where the skull loft stops, at 0.1, and is wider there, so it covers the skull's
  // flat top.
  const Loft cap(Axis::Y, {{0.1f, 0.545f, 0.545f}, {0.4f, 0.45f, 0.47f, 0, -0.02f}, {0.545f, 0.001f, 0.001f, 0, -0.02f}});
  Mesh f;
  addLow(f, torso.skin(n), {0, SpineY, 0}, Vec3::one(), Shirt);
  addLow(f, pelvis.skin(n), {0, HipsY, 0}, Vec3::one(), Trousers);
  const Vec3 head = Vec3{0, HeadY, 0} + HeadCentre;
  addLow(f, skull.skin(n), head, HeadSize, Skin);
  addLow(f, cap.skin(n), head, HeadSize, Hair);
  for (float side : {-1.0f, 1.0f}) {
    addLow(f, leg.skin(n), {side * LegX, LegY, 0}, Vec3::one(), Trousers);
    addLow(f, shoe.skin(n), {side * LegX, LegY - FootDrop, 0}, Vec3::one(), Trousers);
    addLow(f, arm.skin(n), {side * ShoulderX, ShoulderY, 0}, Vec3::one(), Skin);
  }
  return shared(std::move(f));
}

// `n` points a ring round the body: far away, a few are enough; limbs take fewer.
MeshRef lowFigureMesh(int n) {
  enum { Shirt, Trousers, Skin, Hair };
  // Three points are the fewest that enclose a section: n of 6 gives 5 and 4, n of 4 gives 3 and
  // 3.
  const int limb = std::max(3, n - 1), small = std::max(3, n - 2);
  Mesh f;
  addLow(f, torsoLoft().skin(n), {0, SpineY, 0}, Vec3::one(), Shirt);
  addLow(f, pelvisLoft().skin(n), {0, HipsY, 0}, Vec3::one(), Trousers);
  const Vec3 head = Vec3{0, HeadY, 0} + HeadCentre;
  addLow(f, skullLoft().skin(n), head, HeadSize, Skin);
  addLow(f, hairMesh(0, n), head, HeadSize, Hair);
  for (float side : {-1.0f, 1.0f}) {
    addLow(f, legLoft().skin(limb), {side * LegX, LegY, 0}, Vec3::one(), Trousers);
    addLow(f, shoeLoft().skin(small), {side * LegX, LegY - FootDrop, 0}, Vec3::one(), Trousers);
    addLow(f, armLoft().skin(small), {side * ShoulderX, ShoulderY, 0}, Vec3::one(), Skin);
  }
  return shared(std::move(f));
}

FigureMeshes build() {
  constexpr int n = 12;
  FigureMeshes m;
  m.pelvis = shared(pelvisLoft().skin(n));
  m.torso = shared(torsoLoft().skin(n));
  m.arm = shared(armLoft().skin(8));
  m.hand = shared(handMesh(8));
  m.leg = shared(legLoft().skin(8));
  m.shoe = shared(shoeLoft().skin(8));
  m.head = shared(headMesh(14));
  m.face = shared(faceMesh());
  // Hair has the same 14 sides as the head, so their facets line up and the skull's corners stay
  // under the shell.
  for (int s = 0; s < FigureMeshes::HairStyles; ++s) m.hair[static_cast<std::size_t>(s)] = shared(hairMesh(s, 14));
  m.lowFigure = lowFigureMesh(6);
  m.nearerFarFigure = lowFigureMesh(4);
  m.farFigure = farFigureMesh();
  return m;
}

// Clamps before rounding, so 0.5 gives 128, values above 1 give 255, and a NaN ends up as 0.
std::uint8_t byte(float c) { return static_cast<std::uint8_t>(std::lround(std::fmin(std::fmax(c, 0.0f), 1.0f) * 255.0f)); }
}  // namespace

const FigureMeshes& FigureMeshes::get() {
  static const FigureMeshes meshes = build();
  return meshes;
}

// Rows are laid as looks come, an equal look reusing its row; a full texture makes way
// for another.
void FigureMeshes::paintPalette(Material& m, const Rgba& shirt, const Rgba& trousers, const Rgba& skin, const Rgba& hair) {
  static std::vector<TextureRef> sheets;
  // Starts as if a sheet were full, so the first call creates one before sheets.back() is used to
  // paint.
  static int rowsUsed = PaletteRows;
  // Four RGBA texels. Looks are compared after rounding to bytes, so nearly equal colours share a
  // row; the alpha of the colours passed in is ignored.
  std::array<std::uint8_t, 16> row{};
  std::size_t k = 0;
  for (const Rgba& c : {shirt, trousers, skin, hair}) {
    for (std::uint8_t v : {byte(c.r), byte(c.g), byte(c.b), std::uint8_t{255}}) row[k++] = v;
  }
  // Shrinks v to one row and shifts it there: row 3 has offset 3/64, so the meshes' v of 0.5 lands
  // at 3.5/64.
  auto use = [&](const TextureRef& sheet, int r) {
    m.mainTexture = sheet;
    m.mainTextureScale = {1, 1.0f / PaletteRows};
    m.mainTextureOffset = {0, static_cast<float>(r) / PaletteRows};
  };
  for (const TextureRef& sheet : sheets) {
    const auto& px = sheet->pixels();
    // Only the last sheet is partly filled. Its unpainted rows are white, and an all-white look
    // must not match one, since a later look will overwrite it.
    const int rows = sheet == sheets.back() ? rowsUsed : PaletteRows;
    for (int r = 0; r < rows; ++r)
      if (std::equal(row.begin(), row.end(), px.begin() + r * 16)) return use(sheet, r);
  }
  if (rowsUsed == PaletteRows) {
    TextureRef t = Texture::fromPixels(4, PaletteRows, std::vector<std::uint8_t>(16 * PaletteRows, 255));
    t->smooth = false;
    t->repeat = false;
    sheets.push_back(t);
    rowsUsed = 0;
  }
  const TextureRef& sheet = sheets.back();
  // Edits a copy of the pixels and hands it back whole. Painted rows are left as they are, because
  // other materials may already point at them.
  std::vector<std::uint8_t> px = sheet->pixels();
  std::copy(row.begin(), row.end(), px.begin() + rowsUsed * 16);
  sheet->setPixels(std::move(px));
  use(sheet, rowsUsed++);
}
