#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace {

namespace fs = std::filesystem;

// From the first scene a player gets to the city: the intro opens the menu on its own,
// Return on the menu loads the city through the overlay.
TEST(MenuFlow, IntroOpensTheMenuAndPlayLoadsTheCity) {
  fs::path dir = fs::temp_directory_path() / ("scenario_menu_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "script.json") << R"({"actions":[
    {"at":1,"do":"wait","until":"scene == \"Start\"","timeout":5},
    {"after":0.5,"do":"press","key":"return"},
    {"after":0.1,"do":"wait","until":"scene == \"City\"","timeout":10}]})";
  const std::string cmd = std::string(BOULEVARD_BINARY_DIR) + "/boulevard --headless --config-dir " + (dir / "config").string() +
                          " --script " + (dir / "script.json").string() + " --report " + (dir / "report.json").string() +
                          " >" + (dir / "out.txt").string() + " 2>&1";
  const int status = std::system(cmd.c_str());
  std::string out((std::istreambuf_iterator<char>(std::ifstream(dir / "out.txt").rdbuf())), {});
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
  auto report = nlohmann::json::parse(std::ifstream(dir / "report.json"));
  fs::remove_all(dir);
  EXPECT_EQ(report["scene"], "City");
  EXPECT_FALSE(report["player"]["position"].is_null());
  EXPECT_TRUE(report["script"]["error"].is_null()) << report["script"];
}

}  // namespace
