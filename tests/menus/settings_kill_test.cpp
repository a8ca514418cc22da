#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "content/menus/MenuScenes.h"
#include "core/Runtime.h"
#include "core/SceneManager.h"
#include "core/SettingsStore.h"
#include "core/scene/Scene.h"
#include "core/time/Time.h"
#include "core/ui/LocalizationService.h"
#include "core/ui/UiDropdown.h"
#include "core/ui/UiSlider.h"
#include "core/ui/UiToggle.h"
#include "menus/Control.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Two complete sets of settings that differ in every key, so half of one is never the other.
const json Old = {{"Graphic", 0}, {"Sensibility", 0.25}, {"Color", 1}, {"Bloom", 0}, {"Shine", 1},
                  {"Contrast", 0}, {"Camera", 0},        {"Music", 0.5}, {"LocaleKey", 0}};
const json New = {{"Graphic", 1}, {"Sensibility", 0.75}, {"Color", 0}, {"Bloom", 1}, {"Shine", 0},
                  {"Contrast", 1}, {"Camera", 2},        {"Music", 0.125}, {"LocaleKey", 3}};

template <class T>
T& widget(Scene& scene, const char* name) {
  return *scene.findByName(name)->get<T>();
}

void show(Scene& scene, const json& s) {
  widget<UiSlider>(scene, "Graphic").setValue(s["Graphic"].get<float>());
  widget<UiSlider>(scene, "Sensibility").setValue(s["Sensibility"].get<float>());
  widget<UiSlider>(scene, "Music").setValue(s["Music"].get<float>());
  for (const char* t : {"Color", "Bloom", "Shine", "Contrast"}) widget<UiToggle>(scene, t).setOn(s[t] == 1);
  widget<UiDropdown>(scene, "DropCam").setValue(s["Camera"].get<int>());
  widget<UiDropdown>(scene, "DropLanguage").setValue(s["LocaleKey"].get<int>() + 1);
}

// The child: the main menu on the settings folder, its save button pressed over and over
// with the two sets in turn, the file flushed after each frame as the game's loop does.
// It tells the parent once the menu is up, and runs until it is killed.
[[noreturn]] void saveForever(const fs::path& dir, int ready) {
  TimeControl::reset();
  SceneManager::clear();
  SettingsStore::openGlobal(dir);
  LocalizationService::reset();
  LocalizationService::initialize();
  Runtime runtime;
  runtime.setScene(std::make_unique<Scene>("menu", 1));
  Scene& scene = *runtime.scene();
  {
    Scene::BuildScope scope(scene);
    buildMainMenuScene(scene);
  }
  for (int i = 0; i < 4; ++i) {
    if (LocalizationService::initializing()) LocalizationService::advance();
    runtime.frame(1.0f / 60.0f);
  }
  const char byte = 1;
  if (::write(ready, &byte, 1) != 1) ::_exit(3);
  for (long i = 0;; ++i) {
    show(scene, i % 2 ? Old : New);
    widget<Control>(scene, "Canvas").save();
    runtime.frame(1.0f / 60.0f);
    SettingsStore::flushGlobal();
  }
}

std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Killed at any moment while the menu saves, a few hundred times, the settings file is
// always one whole set or the other: never empty, never half of each, never unreadable.
TEST(SettingsKill, AKillWhileSavingLeavesTheOldOrTheNewFileWhole) {
  const fs::path dir = fs::temp_directory_path() / ("settings_kill_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / "settings.json";
  {
    std::ofstream(file) << Old.dump(2) << "\n";
  }
  std::mt19937 rng(26);
  std::uniform_int_distribution<int> delay(0, 6000);  // microseconds after the menu is up
  int sawOld = 0, sawNew = 0;
  constexpr int Kills = 300;
  for (int k = 0; k < Kills; ++k) {
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipe[0]);
      saveForever(dir, pipe[1]);
    }
    ::close(pipe[1]);
    char byte = 0;
    // One kill in ten lands while the menu is still being built (and reads the file).
    if (k % 10 != 0) {
      ASSERT_EQ(::read(pipe[0], &byte, 1), 1) << "the child died before its menu was up";
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delay(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(pipe[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself, status " << status;

    const std::string text = read(file);
    ASSERT_FALSE(text.empty()) << "kill " << k << " left an empty settings file";
    const json got = json::parse(text, nullptr, false);
    ASSERT_FALSE(got.is_discarded()) << "kill " << k << " left a file that is not JSON:\n" << text;
    if (got == Old)
      ++sawOld;
    else if (got == New)
      ++sawNew;
    else
      FAIL() << "kill " << k << " left neither the old nor the new settings:\n" << text;
  }
  // Both sets were caught, so the kills did land while the menu saved.
  EXPECT_GT(sawOld, Kills / 10);
  EXPECT_GT(sawNew, Kills / 10);

  // A kill between the temporary and the rename leaves the temporary; once it is old, the
  // next start clears it away, so years of kills do not fill the folder.
  int left = 0;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename() != "settings.json") {
      fs::last_write_time(e.path(), fs::file_time_type::clock::now() - std::chrono::minutes(2));
      ++left;
    }
  EXPECT_GT(left, 0) << "no kill landed inside a write";
  const std::string last = read(file);
  { SettingsStore again(file); }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "leftovers stayed";
  EXPECT_EQ(read(file), last) << "the settings themselves stay as the last kill left them";
  fs::remove_all(dir);
}

}  // namespace
