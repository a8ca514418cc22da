/*
 * Runs SettingsStore against real files and checks the values it returns, what it prints to stderr
 * and what it leaves in the folder. The constructor reads the file and reports problems, so most
 * tests start capturing stderr before creating the store. Changes stay in memory until flush() or
 * the end of the store's life, and a second store on the same path shows what reached the disk.
 * Bad content is set aside under a .corrupt- name, while read-only files and things that are not
 * regular files stay untouched. The tests rely on POSIX calls for pipes, links and killed
 * processes.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "core/SettingsStore.h"

namespace fs = std::filesystem;

namespace {

struct SettingsTest : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    // The process id and test name keep tests running at the same time out of each other's
    // folders.
    dir = fs::temp_directory_path() / ("boulevard-settings-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was killed may have left a folder of the same name, since process ids are reused.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path file() const { return dir / "settings.json"; }
  // Lists the files set aside, recognised by the .corrupt- part of their name. The order is
  // whatever the directory gives, so only index the result when exactly one is expected.
  std::vector<fs::path> asides() const {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().find(".corrupt-") != std::string::npos) out.push_back(e.path());
    return out;
  }
};

TEST_F(SettingsTest, ValuesSurviveARoundTripThroughTheFile) {
  {
    // No flush() here: the store writes its pending changes when it goes out of scope.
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
  EXPECT_EQ(again.getInt("Sensibility", 5), 5);  // a fraction read as an int gives the default
}

TEST_F(SettingsTest, ACorruptFileIsSetAsideAndTheStoreStartsEmpty) {
  // Four ways to be unreadable: not JSON, JSON but not an object, cut short, and too long. The
  // last is valid JSON padded with blanks to 14 bytes over the limit, so only its size can rule it
  // out.
  const std::string bad[] = {"{not json", "[1,2,3]", "{\"Quality\": 1", "{\"Quality\": 1}" + std::string(SettingsStore::maxFileBytes, ' ')};
  for (const std::string& text : bad) {
    // An empty folder for each case, so the count of one aside below belongs to this case alone.
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(file()) << text;
    testing::internal::CaptureStderr();
    SettingsStore s(file());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("unreadable"), std::string::npos) << text.substr(0, 20);
    EXPECT_FALSE(s.hasKey("Quality"));
    EXPECT_EQ(asides().size(), 1u) << "the bad file is kept for a person to look at";
    s.setInt("Quality", 1);
    s.flush();
    // Setting the bad file aside frees the path, so saving works normally afterwards.
    EXPECT_EQ(SettingsStore(file()).getInt("Quality"), 1);
  }
}

TEST_F(SettingsTest, BadValuesAreDroppedAndNamedAndTheGoodOnesKept) {
  // The numbers sit just past what the types hold: 4294967297 is 2^32 + 1 and would wrap to 1 in
  // 32 bits, -2147483649 is one below the smallest 32-bit int, and 1e39 is above the largest
  // float, about 3.4e38.
  std::ofstream(file()) << R"({"Quality": "high", "Volume": 0.5, "Wrapped": 4294967297, "Camera": 1.0,
                               "Huge": 1e39, "List": [1], "Low": -2147483649, "Sensibility": 2})";
  testing::internal::CaptureStderr();
  SettingsStore s(file());
  std::string err = testing::internal::GetCapturedStderr();
  // Five values are dropped, but they share one line.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  for (const char* name : {"\"Quality\" is a string", "\"Wrapped\" is out of range", "\"Huge\" is out of range",
                           "\"List\" is a list", "\"Low\" is out of range"})
    EXPECT_NE(err.find(name), std::string::npos) << err;
  EXPECT_EQ(err.find("Volume"), std::string::npos) << err;
  EXPECT_FLOAT_EQ(s.getFloat("Volume"), 0.5f);
  EXPECT_EQ(s.getInt("Camera", 7), 1);  // with no declared kind, 1.0 reads as 1
  EXPECT_FLOAT_EQ(s.getFloat("Sensibility"), 2.0f);
  EXPECT_FALSE(s.hasKey("Wrapped"));
  ASSERT_EQ(asides().size(), 1u);
  std::stringstream original;
  original << std::ifstream(asides()[0]).rdbuf();
  EXPECT_NE(original.str().find("\"high\""), std::string::npos) << "the original is kept as it was";
  SettingsStore again(file());  // the file now holds the good values only, read without a word
  EXPECT_FLOAT_EQ(again.getFloat("Volume"), 0.5f);
  EXPECT_FALSE(again.hasKey("Quality"));
  // Still one: the cleaned file gives the second store nothing to set aside.
  EXPECT_EQ(asides().size(), 1u);
}

// A number too big for a double is one bad value, not a broken file: the seven good
// settings stay, and so do the others when it is a huge negative or a 400-digit whole number.
TEST_F(SettingsTest, ANumberTooBigForADoubleDropsOnlyItself) {
  const std::string good = R"("Graphic": 2, "Sensibility": 0.7, "Color": 1, "Bloom": 0, "Shine": 1, "Contrast": 0, "Camera": 2)";
  // A double ends near 1.8e308. The third case is a 1 followed by 400 zeros, the same size as
  // 1e400 but written without an exponent.
  for (const std::string& huge : {std::string("1e400"), std::string("-1e400"), "1" + std::string(400, '0')}) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Name carries 1e400 inside a string, where it must not be taken for a number; it is dropped
    // for being a string.
    std::ofstream(file()) << "{" << good << ", \"Music\": " << huge << ", \"Name\": \"a 1e400 in a string\"}";
    testing::internal::CaptureStderr();
    SettingsStore s(file());
    const std::string err = testing::internal::GetCapturedStderr();
    // Only the first 20 characters of the number are compared, which covers 1e400 whole but just
    // the start of the long one.
    EXPECT_NE(err.find("dropped \"Music\" is out of range (" + huge.substr(0, 20)), std::string::npos) << err;
    EXPECT_NE(err.find("\"Name\" is a string"), std::string::npos) << err;
    EXPECT_FALSE(s.hasKey("Music"));
    EXPECT_EQ(s.getInt("Graphic"), 2);
    EXPECT_FLOAT_EQ(s.getFloat("Sensibility"), 0.7f);
    EXPECT_EQ(s.getInt("Camera"), 2);
    for (const char* key : {"Color", "Bloom", "Shine", "Contrast"}) EXPECT_TRUE(s.hasKey(key)) << key;
    EXPECT_EQ(asides().size(), 1u) << "the original is kept beside";
  }
}

// A file the user made read-only is read as it is and never replaced; the one line that
// says so is the only one, however often the game saves.
TEST_F(SettingsTest, AReadOnlyFileIsNeverReplacedAndSaysSoOnce) {
  // In a writable file the last two values would be dropped, the file rewritten and the original
  // set aside; here none of that may touch the disk.
  const std::string text = R"({"Music": 0.5, "Camera": "far", "Graphic": 1e400})";
  std::ofstream(file()) << text;
  // The folder stays writable, and POSIX lets a rename replace a read-only file there, so the
  // file's own mode alone would not protect it.
  fs::permissions(file(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  testing::internal::CaptureStderr();
  {
    SettingsStore s(file());
    EXPECT_FLOAT_EQ(s.getFloat("Music"), 0.5f);
    EXPECT_FALSE(s.hasKey("Camera"));
    for (int i = 0; i < 3; ++i) {
      s.setInt("Camera", i);
      s.flush();
    }
    EXPECT_EQ(s.getInt("Camera"), 2) << "changes stay in memory";
    EXPECT_FALSE(s.lastWriteOk());
    // writes() also counts attempts that fail, as the next test shows, so 0 means no write was
    // even tried.
    EXPECT_EQ(s.writes(), 0);
  }
  // Read after the store is gone, so anything its destructor printed would be counted too.
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("dropped \"Camera\" is a string"), std::string::npos) << err;
  EXPECT_NE(err.find("is read-only, so it stays as it is"), std::string::npos) << err;
  std::stringstream now;
  now << std::ifstream(file()).rdbuf();
  EXPECT_EQ(now.str(), text);
  EXPECT_TRUE(asides().empty());
  // The single entry is the settings file itself.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "no temporary stays behind";
}

// A save that cannot be made (its folder is a file here) says why once, not at every save.
TEST_F(SettingsTest, ASaveThatKeepsFailingSaysSoOnce) {
  // A path below a regular file cannot be created by any user, so this save fails whatever rights
  // the tests run with.
  std::ofstream(dir / "notafolder") << "x";
  testing::internal::CaptureStderr();
  SettingsStore s(dir / "notafolder" / "settings.json");
  for (int i = 0; i < 5; ++i) {
    // The value differs each round because an unchanged one would cause no write.
    s.setInt("Camera", i);
    s.flush();
    EXPECT_FALSE(s.lastWriteOk());
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("could not save the settings"), std::string::npos) << err;
  EXPECT_EQ(s.writes(), 5);
}

TEST_F(SettingsTest, AValueOfTheWrongKindForItsKeyIsNamedAtTheStart) {
  // Camera and Other hold the same 1.0; only Camera is declared an Int, so only Camera is dropped.
  std::ofstream(file()) << R"({"Camera": 1.0, "Graphic": 2, "Music": 1, "Other": 1.0})";
  const SettingsStore::Kinds kinds = {{"Camera", SettingsStore::Kind::Int},
                                      {"Graphic", SettingsStore::Kind::Int},
                                      {"Music", SettingsStore::Kind::Float}};
  testing::internal::CaptureStderr();
  SettingsStore s(file(), kinds);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("dropped \"Camera\" is 1.0, not a whole number"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  // Dropped at the start, so the caller's default comes back rather than 1.
  EXPECT_EQ(s.getInt("Camera", 7), 7);
  EXPECT_EQ(s.getInt("Graphic"), 2);
  EXPECT_FLOAT_EQ(s.getFloat("Music"), 1.0f);  // a whole number is a fine volume
  EXPECT_EQ(s.getInt("Other"), 1);             // a key of no declared kind reads what it can
}

TEST_F(SettingsTest, AFractionReadAsAWholeNumberSaysSoOnceAndGivesTheDefault) {
  std::ofstream(file()) << R"({"Camera": 1.5})";
  SettingsStore s(file());
  // Capturing starts after the store is built, so the one line counted below comes from the reads,
  // not from loading.
  testing::internal::CaptureStderr();
  EXPECT_EQ(s.getInt("Camera", 3), 3);
  EXPECT_EQ(s.getInt("Camera", 3), 3);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("\"Camera\" is 1.5, not a whole number"), std::string::npos) << err;
}

TEST_F(SettingsTest, TwoCorruptFilesInOneSecondAreKeptUnderTwoNames) {
  // Three rounds normally fit in one second, so names made only from a clock in seconds would
  // collide and asides would be lost.
  for (int i = 0; i < 3; ++i) {
    std::ofstream(file()) << "{broken " << i;
    testing::internal::CaptureStderr();
    SettingsStore s(file());
    testing::internal::GetCapturedStderr();
  }
  EXPECT_EQ(asides().size(), 3u);
}

TEST_F(SettingsTest, SomethingOtherThanAFileIsLeftWhereItIsAndNeverReplaced) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
  };
  // Reading any of these would go wrong: opening a pipe with no writer blocks, a folder has no
  // text, and /dev/zero never ends. A store that tried would hang the test.
  const Case cases[] = {
      {"a pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
      {"a link to a device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
  };
  for (const Case& c : cases) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    c.make(file());
    // symlink_status looks at the link itself; status would follow it and report the device.
    fs::file_type before = fs::symlink_status(file()).type();
    testing::internal::CaptureStderr();
    {
      SettingsStore s(file());  // returns at once: a pipe or a device is never read from
      EXPECT_FALSE(s.hasKey("Camera"));
      s.setInt("Camera", 1);
      s.flush();
      EXPECT_FALSE(s.lastWriteOk()) << c.what;
    }
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("is not read"), std::string::npos) << c.what << ": " << err;
    EXPECT_EQ(fs::symlink_status(file()).type(), before) << c.what << " was replaced";
    EXPECT_TRUE(asides().empty()) << c.what;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "no temporary stays behind";
  }
}

TEST_F(SettingsTest, ManyChangesInOneFrameAreWrittenOnceAtItsEnd) {
  SettingsStore s(file());
  // 101 changes ending at exactly 1.0, the only one of them that should reach the file.
  for (int i = 0; i <= 100; ++i) s.setFloat("Volume", static_cast<float>(i) / 100.0f);  // a dragged slider
  s.setInt("Camera", 2);
  EXPECT_EQ(s.writes(), 0);
  EXPECT_FALSE(fs::exists(file())) << "nothing is written before the frame ends";
  s.flush();
  // The second flush finds nothing pending, so the count stays at 1.
  s.flush();
  EXPECT_EQ(s.writes(), 1);
  SettingsStore other(file());
  EXPECT_FLOAT_EQ(other.getFloat("Volume"), 1.0f);
  EXPECT_EQ(other.getInt("Camera"), 2);
  s.setInt("Camera", 2);  // no change, no write
  s.flush();
  EXPECT_EQ(s.writes(), 1);
}

TEST_F(SettingsTest, AKillLeavesTheLastFrameWrittenWhole) {
  // Between frames: what the last flush wrote is there, the unflushed change is not.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child must never return from this block, or it would carry on running the tests as a
  // second copy.
  if (child == 0) {
    SettingsStore s(file());
    for (int frame = 1; frame <= 3; ++frame) {
      s.setInt("Frame", frame);
      s.flush();
    }
    // SIGKILL runs no destructors, so the store gets no chance to save this on the way out and the
    // file must still say 3.
    s.setInt("Frame", 4);
    ::kill(::getpid(), SIGKILL);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // Confirms that the child died from the signal and did not exit earlier by itself.
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(SettingsStore(file()).getInt("Frame"), 3);

  // At any moment, even in the middle of a write: the file is always a whole one.
  child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SettingsStore s(file());
    for (int frame = 0;; ++frame) {
      // All fifty keys get the same number, so a file mixing two frames would show up as keys that
      // differ.
      for (int k = 0; k < 50; ++k) s.setInt("Key" + std::to_string(k), frame);
      s.flush();
    }
  }
  ::usleep(100 * 1000);
  ::kill(child, SIGKILL);
  ::waitpid(child, &status, 0);
  testing::internal::CaptureStderr();
  SettingsStore after(file());
  std::string err = testing::internal::GetCapturedStderr();
  // Silence means the store found nothing to complain about; a half-written file would be reported
  // as unreadable.
  EXPECT_TRUE(err.empty()) << err;
  EXPECT_EQ(after.getInt("Key0"), after.getInt("Key49"));
  for (auto& e : fs::directory_iterator(dir)) fs::remove(e.path());  // a write cut short leaves its temporary
}

}  // namespace
