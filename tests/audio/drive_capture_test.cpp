#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/script/ScriptedRun.h"
#include "content/scenes/GameScenes.h"
#include "content/ui/UiTranslations.h"
#include "core/Application.h"
#include "core/ReportProbes.h"
#include "core/Runtime.h"
#include "core/SceneManager.h"
#include "core/SettingsStore.h"
#include "core/anim/AnimationService.h"
#include "core/audio/AudioChannel.h"
#include "core/camera/CameraRigService.h"
#include "core/input/InputSystem.h"
#include "core/scene/Scene.h"
#include "core/time/Random.h"
#include "core/time/Time.h"
#include "core/ui/LocalizationSystem.h"
#include "core/ui/UiSlider.h"
#include "menus/GraphicSystem.h"
#include "platform/audio/OpenAlAudioService.h"
#include "platform/nav/NavigationService.h"
#include "platform/physics/PhysicsService.h"
#include "platform/ui/CanvasService.h"
#include "world/SystemRadio.h"

namespace {

constexpr int kRate = 24000;
constexpr int kFps = 60;
constexpr int kPerFrame = kRate / kFps;  // exactly 400 stereo frames of sound a game frame

double rms(const std::vector<float>& s, std::size_t from, std::size_t to) {
  double sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
  return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

// The game's own city, scene and script, run in this process with OpenAL Soft's loopback
// device standing in for the speakers: every frame renders that frame's sound, so the
// capture follows game time exactly.
struct DriveCapture : ::testing::Test {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("drive_capture_" + std::to_string(::getpid()));
  Runtime runtime;
  OpenAlAudioService* audio = nullptr;
  std::unique_ptr<ScriptedRun> scripted;
  std::vector<float> captured;  // interleaved stereo

  void SetUp() override {
    std::filesystem::create_directories(dir);
    SettingsStore::openGlobal(dir.string());
    Random::seed(1);
    registerGameScenes();
    registerUiTranslations();
    Application::setHeadless(true);
    auto sound = std::make_unique<OpenAlAudioService>(OpenAlAudioService::Output::Loopback, 32, kRate);
    audio = sound.get();
    if (!audio->hasDevice()) GTEST_SKIP() << "OpenAL Soft offers no loopback device here";
    runtime.addService(std::make_unique<InputSystem>());
    runtime.addService(std::make_unique<LocalizationSystem>());
    runtime.addService(std::make_unique<PhysicsService>());
    runtime.addService(std::make_unique<NavigationService>());
    runtime.addService(std::make_unique<AnimationService>());
    runtime.addService(std::make_unique<CameraRigService>());
    runtime.addService(std::make_unique<CanvasService>());
    runtime.addService(std::move(sound));
    runtime.setPresenting(true);
    runtime.setScene(SceneManager::build(2));
  }
  void TearDown() override {
    runtime.setScene(nullptr);
    std::filesystem::remove_all(dir);
  }

  void startScript(const std::string& text) {
    std::ofstream(dir / "drive.json") << text;
    Options options;
    options.headless = true;
    options.script = (dir / "drive.json").string();
    std::string error;
    scripted = ScriptedRun::prepare(options, error);
    ASSERT_TRUE(scripted) << error;
    ASSERT_TRUE(scripted->start(runtime, error)) << error;
  }
  // One game frame and its sound.
  void frame() {
    scripted->beforeFrame(runtime);
    runtime.frame(1.0f / kFps);
    scripted->afterFrame(runtime, 0.0);
    const std::size_t at = captured.size();
    captured.resize(at + 2 * kPerFrame);
    audio->renderLoopback(captured.data() + at, kPerFrame);
  }
  void runUntil(double gameSeconds) {
    while (Time::time() < gameSeconds) frame();
  }
  std::size_t sampleAt(double gameSeconds) const { return static_cast<std::size_t>(gameSeconds * kRate) * 2; }
  double loudness(double from, double to) const { return rms(captured, sampleAt(from), std::min(sampleAt(to), captured.size())); }
};

// Into the nearest parked car and 20 s on the accelerator: the engine is heard on its own
// while the radio is held silent, and the radio adds clearly to it once it plays.
TEST_F(DriveCapture, TwentySecondsOfADriveCarryTheEngineAndTheRadio) {
  startScript(R"({"actions":[
    {"do":"wait","until":"radio.volume >= 0.3","timeout":6},
    {"do":"debug","command":"placePlayerAtDoor","args":{}},
    {"after":0.2,"do":"press","key":"f"},
    {"do":"wait","until":"player.driving == true","timeout":4},
    {"after":2.5,"do":"axis","name":"Vertical","value":0.4},
    {"after":20,"do":"axis","name":"Vertical","value":0}
  ]})");
  while (ReportProbes::read("player.driving") != true && Time::time() < 10) frame();
  ASSERT_EQ(ReportProbes::read("player.driving"), true);
  const double in = Time::time();
  runUntil(in + 6);  // city out, radio in, the car under way
  ASSERT_EQ(ReportProbes::read("radio.clip"), "radio_station");
  ASSERT_GT(ReportProbes::read("radio.volume").get<double>(), 0.45);
  const double start = Time::time();
  runUntil(start + 20);

  // The engine alone: the radio's channel down and the slider at zero, so it stays down.
  Scene& scene = *runtime.scene();
  auto* radio = scene.findObjectOfType<SystemRadio>();
  auto* panel = scene.findObjectOfType<GraphicSystem>();
  ASSERT_TRUE(radio && panel);
  panel->Music->value = 0.0f;
  radio->Audio->volume = 0.0f;
  const double quiet = Time::time();
  runUntil(quiet + 3);
  ASSERT_EQ(ReportProbes::read("player.driving"), true);

  const double audible = 0.01;  // -40 dB of full scale
  for (double t = start; t + 1 <= start + 20; t += 1)
    EXPECT_GT(loudness(t, t + 1), audible) << "second " << t - start << " of the drive";
  // Sounds that do not follow each other add their power: the radio's share is what the
  // last seconds with it hold beyond the engine alone just after.
  const double engine = loudness(quiet + 0.5, quiet + 3);
  const double both = loudness(quiet - 3, quiet);
  EXPECT_GT(engine, audible) << "the engine is heard";
  EXPECT_GT(std::sqrt(std::max(0.0, both * both - engine * engine)), audible)
      << "the radio is heard over the engine: " << both << " with it, " << engine << " without";
}

}  // namespace
