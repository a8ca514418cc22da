/*
 * Steps real frames through the main menu, the city's settings panel, the intro notices and the
 * language component, and checks them against the settings store. The base fixture gives each test
 * a store folder of its own and resets the static state that outlives a scene; the city and intro
 * fixtures build their scenes on top of it. Keys go into the store before a scene is built,
 * because the widgets take their values from it as the scene comes up. A save is checked straight
 * after the call, and an effect that needs a frame after one more.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "content/menus/GamePanel.h"
#include "content/menus/MenuScenes.h"
#include "content/hud/LoadingOverlay.h"
#include "core/ReportProbes.h"
#include "core/Runtime.h"
#include "core/input/Input.h"
#include "core/input/InputSystem.h"
#include "core/SceneManager.h"
#include "core/SettingsStore.h"
#include "core/render/Blur.h"
#include "core/scene/Scene.h"
#include "core/time/Time.h"
#include "core/ui/LocalizationService.h"
#include "core/ui/UiDropdown.h"
#include "core/ui/UiSlider.h"
#include "core/ui/UiText.h"
#include "core/ui/UiToggle.h"
#include "menus/Aviso.h"
#include "menus/Control.h"
#include "menus/GraphicSystem.h"
#include "menus/Localization.h"
#include "player/SystemCamera.h"

namespace {

// 1/64 is exact in binary, so adding up frames brings no rounding drift: 64 of them make exactly
// one second.
constexpr float kDt = 1.0f / 64.0f;

// A settings store of its own in a temporary folder, the localisation service fresh.
struct MenuFixture : ::testing::Test {
  Runtime runtime;
  Scene* scene = nullptr;
  // The process id keeps runs side by side apart and the test name keeps tests apart. The
  // initialiser runs when the fixture is constructed, and gtest has already set the current test
  // by then.
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("menus_" + std::to_string(::getpid()) + "_" +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());

  void SetUp() override {
    TimeControl::reset();
    SceneManager::clear();
    // Emptied before the store opens on it, so a folder left by an earlier process with the same
    // id cannot pass for stored settings.
    std::filesystem::remove_all(dir);
    SettingsStore::openGlobal(dir);
    LocalizationService::reset();
    LocalizationService::initialize();
    // A static flag: a test that ends with the panel open could otherwise hand its true on to the
    // next one.
    GraphicSystem::Atv = false;
  }
  void TearDown() override {
    // The scene goes first, while the localisation service and the store's folder are still in
    // place for whatever its components do on the way out.
    runtime.setScene(nullptr);
    SceneManager::clear();
    LocalizationService::reset();
    std::filesystem::remove_all(dir);
  }
  SettingsStore& store() { return SettingsStore::global(); }
  void open(void (*build)(Scene&)) {
    runtime.setScene(std::make_unique<Scene>("menu", 1));
    scene = runtime.scene();
    Scene::BuildScope scope(*scene);
    build(*scene);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      // Localisation starts up one step a frame here, so a test that depends on the language runs
      // three or four frames before it looks.
      if (LocalizationService::initializing()) LocalizationService::advance();
      runtime.frame(kDt);
    }
  }
  template <class T>
  T& find(const char* name) {
    // The object must exist in the open scene and carry a T, as both lookups are dereferenced
    // directly.
    return *scene->findByName(name)->get<T>();
  }
};

TEST_F(MenuFixture, AFirstRunStoresTheDefaultsAndLeavesTheLanguageAutomatic) {
  open(buildMainMenuScene);
  frames(4);
  // The fallback of -1 is none of the defaults, so a key that was not written fails the check
  // instead of passing for a stored 0.
  EXPECT_EQ(store().getInt("Graphic", -1), 1);
  EXPECT_FLOAT_EQ(store().getFloat("Sensibility", -1), 0.5f);
  EXPECT_EQ(store().getInt("Color", -1), 1);
  for (const char* off : {"Bloom", "Shine", "Contrast"}) EXPECT_EQ(store().getInt(off, -1), 0) << off;
  EXPECT_EQ(store().getInt("Camera", -1), 1);
  EXPECT_FLOAT_EQ(store().getFloat("Music", -1), 1.0f);
  EXPECT_FALSE(store().hasKey("LocaleKey"));
  // Entry 0 of the dropdown is the automatic language, which is why no key goes with it. A stored
  // index n shows as entry n + 1, so the 2 in the next test shows as 3.
  EXPECT_EQ(find<UiDropdown>("DropLanguage").value, 0);
  EXPECT_TRUE(find<UiToggle>("Color").on);
  EXPECT_EQ(find<UiDropdown>("DropCam").value, 1);
}

TEST_F(MenuFixture, StoredValuesFillTheMainMenuAndItsSaveWritesThemBack) {
  store().setInt("LocaleKey", 2);
  store().setInt("Graphic", 3);
  store().setInt("Bloom", 5);  // any value above 0 reads as on
  open(buildMainMenuScene);
  frames(4);
  EXPECT_EQ(find<UiDropdown>("DropLanguage").value, 3);
  EXPECT_EQ(LocalizationService::selectedIndex(), 2);
  EXPECT_EQ(find<UiSlider>("Graphic").value, 3.0f);
  EXPECT_TRUE(find<UiToggle>("Bloom").on);
  find<UiSlider>("Graphic").setValue(2.0f);
  find<UiDropdown>("DropLanguage").setValue(0);
  find<Control>("Canvas").save();
  EXPECT_EQ(store().getInt("Graphic"), 2);
  // The stored 5 was read as on, and the save writes the toggle's own 1 in its place.
  EXPECT_EQ(store().getInt("Bloom"), 1);
  EXPECT_EQ(store().getInt("LocaleKey"), -1) << "the automatic entry saves as -1";
  frames(1);
  EXPECT_FALSE(store().hasKey("LocaleKey")) << "and the next frame deletes it";
}

// The city cut down to what the panel is built from: a tagged camera, a hud object and a loading
// overlay. build() is left to the test rather than SetUp, so that keys can be stored first.
struct CityPanel : MenuFixture {
  GraphicSystem* panel = nullptr;
  void build() {
    runtime.setScene(std::make_unique<Scene>("city", 2));
    scene = runtime.scene();
    Scene::BuildScope scope(*scene);
    SceneObject& cam = scene->create("Main Camera");
    cam.setTag("MainCamera");
    SceneObject& hud = scene->create("Hud");
    panel = &buildGamePanel(*scene, cam, hud, buildLoadingOverlay(*scene));
  }
};

// A city started straight in shows what the main menu would have stored on a first run.
TEST_F(CityPanel, MissingKeysReadAsTheFirstRunDefaultsAndTheCameraChoiceFollowsTheSave) {
  build();
  frames(1);
  EXPECT_EQ(panel->Graphic->value, 1.0f);
  EXPECT_FLOAT_EQ(panel->Sensibility->value, 0.5f);
  EXPECT_TRUE(panel->Color->on);
  EXPECT_FALSE(panel->Bloom->on);
  EXPECT_EQ(panel->DropCam->value, 1) << "a missing \"Camera\" is \"Far\", as on the main menu";
  EXPECT_FLOAT_EQ(panel->Music->value, 1.0f);
  panel->DropCam->setValue(2);
  panel->save();
  EXPECT_EQ(SystemCamera::CamPlayerType, 2);
  EXPECT_EQ(store().getInt("Camera"), 2);
  EXPECT_FALSE(store().hasKey("LocaleKey"));
  // Static, and SetUp does not reset it, so the test puts it back by hand for those that follow.
  SystemCamera::CamPlayerType = 0;
}

TEST_F(CityPanel, OpeningTwiceLeavesThePanelClosedAndTheBlurOff) {
  build();
  frames(1);
  // The same call opens and closes. Opening sets the blur size to 1; closing switches the blur off
  // and leaves the size at 2.
  panel->OnConfing();
  frames(1);
  EXPECT_TRUE(GraphicSystem::Atv);
  EXPECT_TRUE(panel->Painel->activeSelf());
  EXPECT_TRUE(panel->blur->enabled());
  EXPECT_FLOAT_EQ(panel->blur->blurSize, 1.0f);
  panel->OnConfing();
  frames(1);
  EXPECT_FALSE(GraphicSystem::Atv);
  EXPECT_FALSE(panel->Painel->activeSelf());
  EXPECT_FALSE(panel->blur->enabled());
  EXPECT_FLOAT_EQ(panel->blur->blurSize, 2.0f);
}

TEST_F(CityPanel, TheCityAppliesTheStoredLanguageAsTheMenusDo) {
  store().setInt("LocaleKey", 2);
  build();
  frames(3);
  EXPECT_EQ(LocalizationService::selectedIndex(), 2);
}

// Escape, the pause button and a phone's back gesture (togglePause) open and close the
// same panel; "menu.panel" is the city's and reads false once the city has gone.
TEST_F(CityPanel, EscapeAndTheBackGestureToggleThePanelWhichGoesWithTheCity) {
  // Needed for the injected key to reach the panel, and added before the scene is built.
  runtime.addService(std::make_unique<InputSystem>());
  build();
  frames(1);
  EXPECT_EQ(ReportProbes::read("menu.panel"), false);
  // Press and release fall in separate frames, so that one frame sees the key go down and the
  // panel toggles once.
  Input::injectKey("escape", true);
  frames(1);
  Input::injectKey("escape", false);
  frames(1);
  EXPECT_TRUE(GraphicSystem::Atv);
  EXPECT_EQ(ReportProbes::read("menu.panel"), true);
  GraphicSystem::togglePause();
  frames(1);
  EXPECT_FALSE(GraphicSystem::Atv);
  GraphicSystem::togglePause();
  frames(1);
  EXPECT_TRUE(GraphicSystem::Atv);
  // Replacing the scene takes the city and its panel away. The check below is "not true" rather
  // than "false", so a probe that yields no value passes too.
  runtime.setScene(std::make_unique<Scene>("menu", 1));
  frames(1);
  EXPECT_NE(ReportProbes::read("menu.panel"), true) << "the panel of a city that has gone";
}

// An intro of `notices` labels, holding each `hold` seconds; "Start" counts its builds.
struct Intro : MenuFixture {
  Aviso* aviso = nullptr;
  int menus = 0;
  void build(int notices, float hold) {
    // The builder captures this fixture, so it must not run after the test; TearDown clears the
    // scene manager.
    SceneManager::registerScene(1, "Start", [this](Scene& s) {
      ++menus;
      s.create("Menu");
    });
    runtime.setScene(std::make_unique<Scene>("intro", 0));
    scene = runtime.scene();
    Scene::BuildScope scope(*scene);
    SceneObject& o = scene->create("Intro");
    aviso = &o.add<Aviso>();
    aviso->daley = hold;
    for (int i = 0; i < notices; ++i) aviso->texts.push_back(&scene->create("Notice").add<UiText>());
  }
};

TEST_F(Intro, OneNoticeFadesInHoldsFadesOutThenOpensTheMenu) {
  build(1, 1.0f);
  int frame = 0;
  // The intro should take about 1.43 + 1 + 0.83 = 3.26 s, some 209 frames. The limit of 1000 turns
  // an intro that never ends into a failure instead of a hang.
  while (runtime.scene()->name() == "intro" && frame < 1000) {
    frames(1);
    ++frame;
  }
  EXPECT_EQ(menus, 1);
  // 1/0.7 s in, 1 s held, 1/1.2 s out, a frame or two either side.
  EXPECT_NEAR(frame * kDt, 1 / 0.7 + 1.0 + 1 / 1.2, 0.1);
}

TEST_F(Intro, WithNoHoldANoticeFadesOutOneFrameAfterItIsFullyShown) {
  build(2, 0.0f);
  int shownAt = -1;
  for (int frame = 0; frame < 200; ++frame) {
    // Taken before the frame, so that a drop in alpha within this very frame is noticed.
    const float before = aviso->cor.a;
    frames(1);
    if (aviso->atvTime && shownAt < 0) shownAt = frame;
    if (shownAt >= 0 && aviso->cor.a < before) {
      EXPECT_LE(frame - shownAt, 2) << "the fade-out starts right after the notice is fully shown";
      EXPECT_EQ(aviso->value, 0);
      return;
    }
  }
  FAIL() << "the notice never faded out";
}

TEST_F(MenuFixture, TheLanguageChangesOnceAComponentAndAStoredOneComesFirst) {
  runtime.setScene(std::make_unique<Scene>("intro", 0));
  scene = runtime.scene();
  auto& first = scene->create("L").add<Localization>();
  // Lets localisation finish starting and the component start while no language is stored.
  frames(3);
  first.CHangeLocale(2);
  frames(1);
  EXPECT_EQ(LocalizationService::selectedIndex(), 2);
  EXPECT_EQ(store().getInt("LocaleKey", -1), 2);
  first.CHangeLocale(3);
  frames(1);
  EXPECT_EQ(LocalizationService::selectedIndex(), 2) << "one change in a component's life";

  auto& second = scene->create("L2").add<Localization>();  // starts with "LocaleKey" stored
  frames(2);
  // The key was there when this component started, so its request for 1 is refused and the stored
  // 2 stays in both the service and the store.
  second.CHangeLocale(1);
  frames(1);
  EXPECT_EQ(LocalizationService::selectedIndex(), 2);
  EXPECT_EQ(store().getInt("LocaleKey"), 2);
}

}  // namespace
