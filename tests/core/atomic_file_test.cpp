/*
 * Checks on real files that AtomicFile::write either replaces a file whole or leaves what was
 * there, and that RegularFile::read turns away what is not a regular file within a size limit.
 * Fixture tests each work in a folder of their own and compare contents, file types and the sorted
 * names, so a leftover temporary shows up as an extra name. Both functions answer with a string:
 * empty on success, otherwise the reason.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/AtomicFile.h"
#include "core/RegularFile.h"

namespace fs = std::filesystem;

namespace {

struct AtomicFileTest : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    // The process id and the test name together keep parallel runs and neighbouring tests out of
    // each other's folder.
    dir = fs::temp_directory_path() / ("boulevard-atomic-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  static std::string contents(const fs::path& p) {
    std::stringstream s;
    s << std::ifstream(p).rdbuf();
    return s.str();
  }
  // Names in the folder, to see that no temporary stays.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(AtomicFileTest, ReplacesAFileWholeKeepingItsModeAndWritesThroughALink) {
  fs::path file = dir / "report.json";
  ASSERT_EQ(AtomicFile::write(file, "first"), "");
  ::chmod(file.c_str(), 0640);
  // The mode was changed after the first write, so 0640 shows below only if a replacing write
  // carries the old mode over.
  ASSERT_EQ(AtomicFile::write(file, "second"), "");
  EXPECT_EQ(contents(file), "second");
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms(0640));

  fs::create_symlink("report.json", dir / "latest.json");
  ASSERT_EQ(AtomicFile::write(dir / "latest.json", "third"), "");
  EXPECT_TRUE(fs::is_symlink(dir / "latest.json")) << "the link stays a link";
  EXPECT_EQ(contents(file), "third");
  EXPECT_EQ(names(), (std::vector<std::string>{"latest.json", "report.json"}));
}

TEST_F(AtomicFileTest, NeverReplacesWhatIsNotARegularFile) {
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  fs::create_directory(dir / "folder");
  fs::create_symlink(dir / "nowhere", dir / "dangling");
  fs::create_symlink("/dev/null", dir / "device");
  const std::pair<const char*, const char*> cases[] = {
      {"pipe", "it is not a regular file"},
      {"folder", "it is a folder"},
      {"dangling", "it is a link to nothing"},
      {"device", "it is not a regular file"},
  };
  for (auto [name, why] : cases) {
    // symlink_status looks at the link itself, so a link swapped for a plain file would show as a
    // changed type.
    fs::file_type before = fs::symlink_status(dir / name).type();
    // rfind(why, 0) == 0 means "starts with": the message may go on after the reason.
    EXPECT_EQ(AtomicFile::write(dir / name, "x").rfind(why, 0), 0u) << name;
    EXPECT_EQ(fs::symlink_status(dir / name).type(), before) << name;
  }
  EXPECT_EQ(AtomicFile::checkTarget("/dev/null").rfind("it is not a regular file", 0), 0u);
  EXPECT_EQ(names(), (std::vector<std::string>{"dangling", "device", "folder", "pipe"}));
  EXPECT_NE(AtomicFile::write(dir / "missing" / "r.json", "x"), "");
  EXPECT_FALSE(fs::exists(dir / "missing"));
}

TEST_F(AtomicFileTest, AFailedWriteLeavesTheOldFileAndNoTemporary) {
  fs::path file = dir / "map.png";
  ASSERT_EQ(AtomicFile::write(file, "old"), "");
  // The size limit and the ignored signal must stay in a child process, or they would hold for the
  // tests that follow.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {  // a disk that is full after 4 KiB
    // By default, passing the limit kills the process; with the signal ignored the write fails
    // with EFBIG instead, whose text is "File too large".
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::string why = AtomicFile::write(file, std::string(1 << 20, 'x'));
    ::_exit(why == "File too large" ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write failure is reported";
  EXPECT_EQ(contents(file), "old");
  EXPECT_EQ(names(), (std::vector<std::string>{"map.png"}));
}

TEST_F(AtomicFileTest, TwoWritersOfOnePathNeverMixTheirFiles) {
  fs::path file = dir / "r.json";
  // Different letters and lengths make a mixed or cut-off result unequal to both texts.
  const std::string a(200000, 'a'), b(300000, 'b');
  auto writer = [&](const std::string& text) {
    for (int i = 0; i < 20; ++i) EXPECT_EQ(AtomicFile::write(file, text), "");
  };
  std::thread one(writer, a), two(writer, b);
  one.join();
  two.join();
  std::string got = contents(file);
  EXPECT_TRUE(got == a || got == b);
  EXPECT_EQ(names(), (std::vector<std::string>{"r.json"}));
}

TEST(RegularFile, ReadsOnlyARegularFileOfBoundedSize) {
  std::string out;
  // /dev/zero has no end, so it has to be refused by its type, not by reading until the limit.
  EXPECT_EQ(RegularFile::read("/dev/zero", 1024, out), "it is not a regular file");
  EXPECT_EQ(RegularFile::read("/", 1024, out), "it is a folder, not a file");
  EXPECT_NE(RegularFile::read("/nonexistent/file", 1024, out), "");
  fs::path file = fs::temp_directory_path() / ("boulevard-regular-" + std::to_string(::getpid()));
  std::ofstream(file) << std::string(2048, 'x');
  // 2048 bytes are over the limit of 1024 and under the 4096 of the next call.
  EXPECT_EQ(RegularFile::read(file, 1024, out), "it is larger than 1 KiB");
  EXPECT_EQ(RegularFile::read(file, 4096, out), "");
  EXPECT_EQ(out.size(), 2048u);
  fs::remove(file);
}

}  // namespace
