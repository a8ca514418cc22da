#pragma once
#include <string>

#include "core/ui/UiGraphic.h"
#include "core/ui/UiTextLayout.h"

// A label drawn inside its rectangle in DejaVu Sans. UTF-8; '\n' breaks the line.
class UiText : public UiGraphic {
 public:
  std::string text;
  float fontSize = 36.0f;  // canvas units, roughly the height of a capital plus descender
  UiTextAnchor alignment = UiTextAnchor::UpperLeft;
  float lineSpacing = 1.0f;  // multiple of the font's line height
  bool wrap = true;          // break lines at the rectangle's width
  // A dark rim drawn under the glyphs keeps a label readable over a bright scene; its
  // alpha is scaled by the text's, so a fading label takes its rim with it.
  Rgba outline{0, 0, 0, 0};
  float outlineWidth = 2.5f;  // canvas units

  UiText() { raycastTarget = false; }
  void emit(UiDrawContext& ctx) const override;

 private:
  mutable UiTextLayout layout_;  // drawing lays the label out again only when it changed
};
