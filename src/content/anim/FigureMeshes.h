#pragma once
#include <array>

#include "core/math/Rgba.h"
#include "core/render/Material.h"
#include "core/render/Mesh.h"
#include "core/render/Texture.h"

// The shapes a humanoid is drawn with, made once and shared by every figure (so a crowd
// draws each part as one instanced call). Limbs, torso and shoes are in metres of a 1.8 m
// body in their bone's space; the head's pieces fill the head visual's unit box, its crown
// at +0.5 and its face toward +z.
struct FigureMeshes {
  static constexpr int HairStyles = 4;  // short, long, bun, buzz cut

  MeshRef pelvis, torso, arm, hand, leg, shoe;
  MeshRef head;  // skull, neck, nose and ears
  MeshRef face;  // eyes, brows and mouth, in one dark colour
  std::array<MeshRef, HairStyles> hair;
  // The whole figure standing, feet at the origin, as one mesh coloured by a palette
  // texture (see palette): the far look that fades by its material's alpha.
  MeshRef lowFigure;
  // The same with fewer sides, for a pedestrian's simple body past its detailed one.
  MeshRef nearerFarFigure;
  // Its outline only, for figures thirty metres off and more (a street's far walkers).
  MeshRef farFigure;

  static const FigureMeshes& get();
  // Paints `m` with the far figure's colours, one texel each: a row of a texture shared by
  // every far figure, so figures of different colours draw together.
  static void paintPalette(Material& m, const Rgba& shirt, const Rgba& trousers, const Rgba& skin, const Rgba& hair);
  static constexpr int PaletteRows = 64;  // looks a shared palette texture holds
};
