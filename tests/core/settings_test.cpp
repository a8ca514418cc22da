#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/SettingsStore.h"

namespace fs = std::filesystem;

namespace {

struct SettingsTest : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() / ("boulevard-settings-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path file() const { return dir / "settings.json"; }
};

TEST_F(SettingsTest, ValuesSurviveARoundTripThroughTheFile) {
  {
    SettingsStore s(file());
    s.setInt("Quality", 2);
    s.setFloat("Sensibility", 0.75f);
    s.setInt("Gone", 1);
    s.deleteKey("Gone");
  }
  SettingsStore again(file());
  EXPECT_EQ(again.getInt("Quality", -1), 2);
  EXPECT_FLOAT_EQ(again.getFloat("Sensibility", -1), 0.75f);
  EXPECT_FALSE(again.hasKey("Gone"));
  EXPECT_EQ(again.getInt("Missing", 9), 9);
  EXPECT_EQ(again.getInt("Sensibility", 5), 5);  // a float read as an int gives the default
  EXPECT_FALSE(fs::exists(dir / "settings.json.tmp"));
}

TEST_F(SettingsTest, ACorruptFileIsSetAsideAndTheStoreStartsEmpty) {
  const char* bad[] = {"{not json", "[1,2,3]", "{\"Quality\": \"high\"}"};
  for (const char* text : bad) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(file()) << text;
    testing::internal::CaptureStderr();
    SettingsStore s(file());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("unreadable"), std::string::npos) << text;
    EXPECT_FALSE(s.hasKey("Quality"));
    int asides = 0;
    for (auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().find(".corrupt-") != std::string::npos) ++asides;
    EXPECT_EQ(asides, 1) << "the bad file is kept for a person to look at";
    s.setInt("Quality", 1);
    EXPECT_EQ(SettingsStore(file()).getInt("Quality"), 1);
  }
}

TEST_F(SettingsTest, EverySetIsOnDiskAtOnce) {
  SettingsStore s(file());
  s.setInt("Camera", 2);
  // Read by a second store while the first is still open: nothing waits for a save.
  EXPECT_EQ(SettingsStore(file()).getInt("Camera"), 2);
}

}  // namespace
