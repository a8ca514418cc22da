#pragma once
#include <string>
#include <vector>

#include "core/math/Rgba.h"
#include "core/math/Vec2.h"

class Component;
class Scene;
class SceneObject;
class UiButton;
class UiDropdown;
class UiSlider;
class UiText;
class UiToggle;

// The menus' look: dark panels, light labels, one accent colour.
namespace MenuLook {
inline constexpr Rgba Panel{0.07f, 0.08f, 0.11f, 0.92f};
inline constexpr Rgba Row{1, 1, 1, 0.06f};
inline constexpr Rgba Track{0.22f, 0.24f, 0.3f, 1};
inline constexpr Rgba Accent{0.98f, 0.72f, 0.16f, 1};
inline constexpr Rgba Text{0.94f, 0.95f, 0.97f, 1};
inline constexpr Rgba Dim{0.62f, 0.66f, 0.74f, 1};
inline constexpr Rgba Button{0.18f, 0.2f, 0.26f, 1};
inline constexpr Rgba ButtonPressed{0.3f, 0.33f, 0.42f, 1};
}  // namespace MenuLook

// Building blocks of the menus, laid out in canvas units (1920 x 1080 reference).
namespace MenuWidgets {
SceneObject& box(Scene& scene, SceneObject& parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size,
                 Rgba color, Vec2 pivot = {0.5f, 0.5f});
// A label filling its parent, translated by `key` when `localized`.
UiText& label(Scene& scene, SceneObject& parent, const std::string& textOrKey, bool localized, float size,
              Rgba color = MenuLook::Text, bool centred = true);
// A button calling `operation` of `target` (or nothing yet when target is null).
UiButton& button(Scene& scene, SceneObject& parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size,
                 const std::string& key, Component* target, const char* operation, Rgba color = MenuLook::Button);
// One row of a settings list: its caption on the left, the widget on the right half.
SceneObject& row(Scene& scene, SceneObject& list, const char* name, int index, const std::string& key);
UiSlider& slider(Scene& scene, SceneObject& row, const char* name, float min, float max, bool whole);
UiToggle& toggle(Scene& scene, SceneObject& row, const char* name);
UiDropdown& dropdown(Scene& scene, SceneObject& row, const char* name, std::vector<std::string> options);
}  // namespace MenuWidgets
