#pragma once
#include "core/ui/UiDrawList.h"
#include "core/ui/UiGraphic.h"

enum class UiFillMethod : std::uint8_t {
  None,        // the whole picture
  Horizontal,  // from the left edge, fillAmount of the width
  Radial,      // a clockwise sweep from the top, fillAmount of a turn
};

// A picture: a solid rectangle, a procedural disc, ring or arrow, or a renderer texture.
class UiImage : public UiGraphic {
 public:
  UiSprite sprite = UiSprite::Solid;
  int texture = -1;          // renderer texture id for UiSprite::Image
  float ring = 0.2f;         // ring width, fraction of the radius
  UiFillMethod fillMethod = UiFillMethod::None;
  float fillAmount = 1.0f;   // 0..1

  void emit(UiDrawContext& ctx) const override;
};
