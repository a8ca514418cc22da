#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "core/os/SystemShell.h"
#include "platform/os/DesktopShell.h"

namespace {

namespace fs = std::filesystem;

// Processes whose parent is this one, from /proc; zombies included.
int childrenOfThisProcess() {
  int n = 0;
  for (const auto& e : fs::directory_iterator("/proc")) {
    std::ifstream stat(e.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // pid (name) state ppid ...: the name may hold spaces, so read after its closing bracket.
    std::istringstream rest(line.substr(line.rfind(')') + 1));
    std::string state;
    int parent = 0;
    if (rest >> state >> parent && parent == ::getpid()) ++n;
  }
  return n;
}

// Links open through xdg-open (a stand-in here, first on PATH) and none of the openers
// stays behind as this program's child, zombie or alive; a missing xdg-open is said.
TEST(DesktopShell, EveryLinkOpensAndNoOpenerStaysBehindAsAZombie) {
  const fs::path dir = fs::temp_directory_path() / ("boulevard_opener_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  {
    std::ofstream script(dir / "xdg-open");
    script << "#!/bin/sh\necho \"$1\" >> '" << (dir / "opened.txt").string() << "'\n";
  }
  fs::permissions(dir / "xdg-open", fs::perms::owner_all);
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
  installDesktopShell();
  const int before = childrenOfThisProcess();
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(SystemShell::openUrl("https://example.com/page" + std::to_string(i)));
  EXPECT_EQ(childrenOfThisProcess(), before) << "an opener is still this program's child";

  int lines = 0;
  for (int wait = 0; wait < 100 && lines < 5; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream in(dir / "opened.txt");
    std::string line;
    for (lines = 0; std::getline(in, line);) ++lines;
  }
  EXPECT_EQ(lines, 5) << "each link reached xdg-open once";

  ::setenv("PATH", dir.string().c_str(), 1);
  fs::remove(dir / "xdg-open");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(SystemShell::openUrl("https://example.com/"));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("could not start xdg-open"), std::string::npos);
  ::setenv("PATH", oldPath.c_str(), 1);
  SystemShell::resetOpener();
  fs::remove_all(dir);
}

}  // namespace
