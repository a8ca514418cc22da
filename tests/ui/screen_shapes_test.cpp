#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/menus/MenuScenes.h"
#include "content/scenes/GameScenes.h"
#include "content/ui/ShapeLayout.h"
#include "core/SceneManager.h"
#include "core/Screen.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "core/ui/UiRect.h"

namespace {

// Phone shapes at a phone's height, with and without a notch and a gesture bar.
struct Shape {
  int width, height;
  float side, bottom;  // unsafe pixels at the left and right, and at the bottom
};
constexpr Shape Shapes[] = {
    {1440, 1080, 0, 0},  {1920, 1080, 0, 0},   {2340, 1080, 0, 0},  {2400, 1080, 0, 0},
    {2340, 1080, 110, 40}, {2400, 1080, 130, 40}, {1440, 1080, 0, 30},
};

std::string shapeName(const Shape& s) {
  return std::to_string(s.width) + "x" + std::to_string(s.height) + " safe " + std::to_string(static_cast<int>(s.side)) +
         "/" + std::to_string(static_cast<int>(s.bottom));
}

struct ScreenShapes : ::testing::Test {
  void TearDown() override {
    Screen::width = 1920;
    Screen::height = 1080;
    Screen::safeLeft = Screen::safeRight = Screen::safeTop = Screen::safeBottom = 0;
  }
  static void use(const Shape& s, Scene& scene) {
    Screen::width = s.width;
    Screen::height = s.height;
    Screen::safeLeft = Screen::safeRight = s.side;
    Screen::safeBottom = s.bottom;
    Screen::safeTop = 0;
    for (Component* c : scene.components())
      if (auto* layout = dynamic_cast<ShapeLayout*>(c)) layout->apply();
  }
  // Hidden ones too: the door button, the in-car set and the panel lie where they show.
  static UiBox rectOf(Scene& scene, const char* name) {
    for (Component* c : scene.components())
      if (auto* r = dynamic_cast<UiRect*>(c); r && r->object().name == name) return r->screenRect();
    ADD_FAILURE() << "no widget " << name;
    return {};
  }
  // Every widget inside the safe area, and no two of them over each other.
  static void expectApartAndSafe(Scene& scene, const std::vector<const char*>& names, const Shape& s) {
    const UiBox safe{{s.side, s.bottom}, {s.width - s.side, static_cast<float>(s.height)}};
    constexpr float slack = 0.5f;  // pixels of rounding
    for (std::size_t i = 0; i < names.size(); ++i) {
      const UiBox a = rectOf(scene, names[i]);
      EXPECT_TRUE(a.min.x >= safe.min.x - slack && a.min.y >= safe.min.y - slack && a.max.x <= safe.max.x + slack &&
                  a.max.y <= safe.max.y + slack)
          << names[i] << " leaves the safe area at " << shapeName(s);
      for (std::size_t j = i + 1; j < names.size(); ++j) {
        const UiBox b = rectOf(scene, names[j]);
        const bool apart = a.max.x <= b.min.x + slack || b.max.x <= a.min.x + slack || a.max.y <= b.min.y + slack ||
                           b.max.y <= a.min.y + slack;
        EXPECT_TRUE(apart) << names[i] << " and " << names[j] << " overlap at " << shapeName(s);
      }
    }
  }
};

TEST_F(ScreenShapes, TheMainMenusTitleButtonsAndSettingsNeverOverlap) {
  Scene scene("Start", 1);
  buildMainMenuScene(scene);
  for (const Shape& s : Shapes) {
    use(s, scene);
    expectApartAndSafe(scene,
                       {"Title", "Play", "Save", "Quit", "Website", "Community", "UpdateButton", "UpdateDemoButton",
                        "SignedIn", "SettingsPanel"},
                       s);
    // The rows stay inside their panel however narrow it gets.
    const UiBox panel = rectOf(scene, "SettingsPanel");
    for (const char* row : {"GraphicRow", "CameraRow", "LanguageRow"}) {
      const UiBox r = rectOf(scene, row);
      EXPECT_TRUE(r.min.x >= panel.min.x && r.max.x <= panel.max.x && r.min.y >= panel.min.y) << row << " " << shapeName(s);
    }
  }
}

// The city's HUD: the top row, the thumbs' buttons on foot and in a car, and the pause
// panel, which keeps clear of the bars, the pause button, the clock, the map and the
// mission clock.
TEST_F(ScreenShapes, TheCityHudAndItsPanelNeverOverlap) {
  SceneManager::clear();
  registerGameScenes();
  std::unique_ptr<Scene> city = SceneManager::build(2);
  ASSERT_NE(city, nullptr);
  const std::vector<const char*> top = {"LifeBar", "ProtectionBar", "Pause", "HourPlate", "MapFrame", "MissionClock"};
  std::vector<const char*> onFoot = top, inCar = top;
  for (const char* n : {"MissionMessage", "AutoRun", "Attack", "Jump", "Sprint", "DoorButton"}) onFoot.push_back(n);
  for (const char* n : {"SteerLeft", "SteerRight", "Accelerate", "Brake", "Reverse", "ExitCar"}) inCar.push_back(n);
  std::vector<const char*> paused = top;
  paused.push_back("Painel");
  for (const Shape& s : Shapes) {
    use(s, *city);
    expectApartAndSafe(*city, onFoot, s);
    expectApartAndSafe(*city, inCar, s);
    expectApartAndSafe(*city, paused, s);
  }
  SceneManager::clear();
}

}  // namespace
