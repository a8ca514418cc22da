#pragma once
#include "core/render/Texture.h"

// The city's surface pictures, painted in code: one window bay of a floor per facade
// style, a row of four shop bays, and tileable asphalt, paving and roofing. Pictures
// carry light and shade; the materials' colours tint them.
namespace CityTextures {
constexpr int FacadeStyles = 4;
// One bay (CityFacadeGrid::WindowSpacing) by one floor; its alpha (where the night glow
// shows) is the whole bay, or with `panesGlow` only the window panes.
TextureRef facade(int style, bool panesGlow = false);
TextureRef shopFronts();       // four bays of the ground floor side by side
TextureRef asphalt();          // 8 m square
TextureRef paving();           // 2.4 m square: four by four slabs
TextureRef roofing();          // 8 m square
TextureRef bark();
TextureRef leaves();
}  // namespace CityTextures
