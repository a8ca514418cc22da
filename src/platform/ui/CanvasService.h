#pragma once
#include <memory>
#include <string>

#include "core/Service.h"
#include "platform/ui/TrueTypeFont.h"

struct UiDrawList;

// Draws the overlay: at present it fills the frame's draw list from the scene's
// canvases with DejaVu Sans glyphs. Touch routing needs no drawing and runs in the input
// system, so headless runs carry this service at no cost.
class CanvasService : public Service {
 public:
  explicit CanvasService(const std::string& fontPath = TrueTypeFont::defaultPath);
  const char* name() const override { return "canvas"; }
  void present(Scene& scene) override;

  UiFont* font() const { return font_.get(); }
  // Fills a list outside the frame loop (screenshots, tests).
  void paint(Scene& scene, UiDrawList& list);

 private:
  std::unique_ptr<TrueTypeFont> font_;
};
