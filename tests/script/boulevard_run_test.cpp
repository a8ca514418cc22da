/*
 * Starts the built program through a shell, once per scenario, and judges it from outside: by its
 * exit status, by what it writes to stderr and by the JSON report it leaves. A test first puts its
 * input files into a scratch folder, then runs the program with arguments naming them, and only
 * then looks at the stderr text or parses the report. Exit status 2 is expected where options or a
 * script are refused up front, 1 where something fails once work has begun, and 0 otherwise. The
 * largest test drives a table of bad inputs through one loop and also compares the folder before
 * and after each run.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/script/RunReport.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Runs the real program headless in a scratch folder.
struct BoulevardRun : ::testing::Test {
  fs::path dir;
  // Holds the stderr text of the latest run only; the next run overwrites it, so a test checks it
  // before starting another.
  std::string errors;

  void SetUp() override {
    // The process id and the test name keep tests that run side by side out of each other's
    // folders. The removal that follows clears what an earlier process with the same id may have
    // left.
    dir = fs::temp_directory_path() / ("boulevard_run_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // The stream is a temporary that closes at the end of its statement, so the text is on disk
  // before the path is returned. A name with a subfolder, such as config/settings.json, needs that
  // folder to exist already, because opening a stream does not create it.
  fs::path write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name) << text;
    return dir / name;
  }
  // shell: commands run before the program in the same shell (limits, traps).
  int run(const std::string& args, const std::string& shell = "") {
    // The shell text is put directly in front of the program's path, so it has to end with its own
    // separator, as "ulimit -f 2; " does. Paths and arguments go in unquoted and must hold no
    // spaces. The redirections belong to the program alone, not to the commands before it.
    std::string cmd = shell + std::string(BOULEVARD_BINARY_DIR) + "/boulevard --headless --config-dir " +
                      (dir / "config").string() + " " + args + " >" + (dir / "out.txt").string() + " 2>" +
                      (dir / "err.txt").string();
    int status = std::system(cmd.c_str());
    std::ifstream in(dir / "err.txt");
    std::stringstream s;
    s << in.rdbuf();
    errors = s.str();
    // A shell ended by a signal has no exit code. It becomes -1, which no real exit code (0 to
    // 255) equals, so every comparison in the tests fails for it.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  json report(const std::string& name = "report.json") {
    std::ifstream in(dir / name);
    return json::parse(in);  // throws, failing the test, when it is not valid JSON
  }
};

// The last action is at 2 s. Where a test gives no run length, this also decides when the run
// ends.
const char* walkScript = R"({"actions":[
  {"at":0,"do":"hold","key":"w"},
  {"at":2,"do":"release","key":"w"}
]})";

// The argument is a copy, so the caller's report keeps its field. Frame times are measured on the
// real clock and differ between otherwise equal runs; everything left in the result has to match
// exactly.
json withoutRealTime(json r) {
  r.erase("frameTime");
  return r;
}

TEST_F(BoulevardRun, WalkingForwardForTwoSecondsMovesThePlayer) {
  auto script = write("walk.json", walkScript);
  ASSERT_EQ(run("--scene 2 --script " + script.string() + " --report " + (dir / "report.json").string() +
                " --report-every 1"),
            0)
      << errors;
  json r = report();
  ASSERT_GE(r["samples"].size(), 1u);
  // The first periodic sample gives the starting point and the top level of the report gives the
  // state at the end. Indexing a missing key of a non-const json yields null, which is why an
  // absent player shows up as a null position in the next check.
  json start = r["samples"][0]["player"]["position"], end = r["player"]["position"];
  ASSERT_FALSE(end.is_null()) << "no player in the city";
  // Only x and z count, so a player who merely drops or settles on the ground has not walked.
  double dx = end["x"].get<double>() - start["x"].get<double>();
  double dz = end["z"].get<double>() - start["z"].get<double>();
  EXPECT_GT(std::sqrt(dx * dx + dz * dz), 1.0) << start << " -> " << end;
}

TEST_F(BoulevardRun, AMalformedScriptIsRefusedWithItsLineBeforeTheRun) {
  // The comma after "at":2 is missing on the third line of the text, and that is the line the
  // message must name.
  auto script = write("broken.json", "{\"actions\":[\n  {\"at\":0,\"do\":\"hold\",\"key\":\"w\"},\n  {\"at\":2 \"do\":\"release\"}\n]}\n");
  EXPECT_EQ(run("--scene 2 --script " + script.string() + " --report " + (dir / "report.json").string()), 2);
  EXPECT_NE(errors.find("broken.json:3: not valid JSON"), std::string::npos) << errors;
  // The absent report shows that the program stopped before the run instead of failing at its end.
  EXPECT_FALSE(fs::exists(dir / "report.json"));

  auto unknown = write("unknown.json", "{\"actions\":[\n  {\"at\":0,\"do\":\"hold\",\"key\":\"w\"},\n\n  {\"at\":2,\"do\":\"fly\"}\n]}\n");
  EXPECT_EQ(run("--script " + unknown.string()), 2);
  EXPECT_NE(errors.find("unknown.json:4: action 2: unknown action \"fly\""), std::string::npos) << errors;

  // The misspelt field must be caught when the script is read. Found only during the run, it would
  // be a wait for something that cannot come true.
  auto field = write("field.json", "{\"actions\":[\n  {\"do\":\"wait\",\"until\":\"player.drivin\"}\n]}\n");
  EXPECT_EQ(run("--script " + field.string()), 2);
  EXPECT_NE(errors.find("field.json:2: action \"wait\": \"player.drivin\" is not a report field"), std::string::npos)
      << errors;
}

// Each bad input, the exit code it gets and how its message starts. Nothing waits, nothing
// crashes, nothing in the way is replaced and no temporary stays behind.
TEST_F(BoulevardRun, BadInputsGetTheirExitCodeAndAReason) {
  struct Case {
    std::string name;
    // A function and not a ready string, because the loop empties the scratch folder before each
    // case; files made while the table is being built would be gone by the time of the run.
    std::function<std::string()> setUp;  // makes what the case needs; the arguments
    int code;
    std::string message;  // a line of stderr starts with it ("DIR" is the scratch folder)
    std::string shell = "";
  };
  auto script = [this](const std::string& text) { return "--script " + write("s.json", text).string(); };
  // Opening a pipe with nobody at the other end blocks, so a program that opened it without
  // looking at its type first would hang the test.
  auto fifo = [this](const std::string& name) {
    EXPECT_EQ(::mkfifo((dir / name).c_str(), 0600), 0);
    return (dir / name).string();
  };
  // A disk that fills after a few KiB: writes past it fail (instead of the signal killing the program).
  const std::string fullDisk = "trap '' XFSZ; ulimit -f 2; ";
  // In the full disk cases the ignored XFSZ signal is inherited by the program, so a write past
  // the limit returns an error whose system text is "File too large", the ending those messages
  // expect.
  const Case cases[] = {
      {"script is a pipe", [&] { return "--script " + fifo("s.json"); }, 2,
       "boulevard: DIR/s.json: cannot read the script file: it is not a regular file"},
      {"script is a device", [] { return std::string("--script /dev/zero"); }, 2,
       "boulevard: /dev/zero: cannot read the script file: it is not a regular file"},
      {"script is huge", [&] {
         // Stretches a one-byte file to 17 MiB, just over the limit of 16. The content is not
         // valid JSON either, so the expected message also shows that the size is checked before
         // parsing.
         std::filesystem::resize_file(write("s.json", "{"), 17u << 20);
         return "--script " + (dir / "s.json").string();
       }, 2, "boulevard: DIR/s.json: cannot read the script file: it is larger than 16 MiB"},
      {"number overflow", [&] { return script("{\"actions\":[{\"at\":1e400,\"do\":\"quit\"}]}"); }, 2,
       "boulevard: DIR/s.json:1: not valid JSON: number overflow"},
      {"missing field", [&] { return script("{\"actions\":[{\"do\":\"wait\"}]}"); }, 2,
       "boulevard: DIR/s.json:1: action 1: \"until\" is missing"},
      {"deep value", [&] { return script("{\"actions\":[{\"do\":\"placePlayer\",\"position\":" + std::string(100000, '[') + "}]}"); },
       2, "boulevard: DIR/s.json:1: values nest deeper than 64 levels"},
      {"absurd value", [&] { return script("{\"actions\":[{\"do\":\"damagePlayer\",\"amount\":1e300}]}"); }, 2,
       "boulevard: DIR/s.json:1: action 1: \"amount\" must be from 0 to 1000000"},
      {"unknown key", [&] { return script("{\"actions\":[\n{\"do\":\"hold\",\"key\":\"nosuchkey\"}]}"); }, 2,
       "boulevard: DIR/s.json:2: action 1: no key is named \"nosuchkey\""},
      {"endless seconds", [] { return std::string("--seconds inf"); }, 2, "boulevard: bad value 'inf' for --seconds"},
      {"a switch given a value", [] { return std::string("--headless=0"); }, 2,
       "boulevard: option --headless is a switch and takes no value"},
      {"two run lengths", [] { return std::string("--seconds 2 --frames 5"); }, 2,
       "boulevard: give --seconds or --frames, not both"},
      {"version address without a host", [] { return std::string("--version-url http://"); }, 2,
       "boulevard: bad value 'http://' for --version-url"},
      {"huge window", [] { return std::string("--width 100000"); }, 2, "boulevard: bad value '100000' for --width"},
      {"huge scripted window", [&] { return script("{\"actions\":[{\"do\":\"window\",\"width\":16384,\"height\":16384}]}"); }, 2,
       "boulevard: DIR/s.json:1: action 1: \"width\" must be from 1 to 8192"},
      {"hostile debug argument", [&] {
         // Expects 1 and not 2: the script itself is well formed, and the bad "ahead" is refused
         // only when the command is carried out at 0.2 s.
         return "--scene 2 " + script("{\"actions\":[{\"at\":0.2,\"do\":\"debug\",\"command\":\"spawnEnemy\",\"args\":{\"ahead\":\"NaN\"}}]}");
       }, 1, "boulevard: the script failed: DIR/s.json:1: \"debug\": spawnEnemy: \"ahead\" must be a number from 0 to 1000, not \"NaN\""},
      {"absurd frame time", [] { return std::string("--frame-time 1e-30"); }, 2,
       "boulevard: bad value '1e-30' for --frame-time"},
      {"screenshot without a window", [&] { return "--screenshot " + (dir / "x.png").string(); }, 2,
       "boulevard: --screenshot needs a window"},
      {"report onto a pipe", [&] { return "--frames 1 --report " + fifo("r.json"); }, 1,
       "boulevard: cannot write DIR/r.json: it is not a regular file"},
      {"report onto a folder", [&] {
         std::filesystem::create_directory(dir / "r.json");
         return "--frames 1 --report " + (dir / "r.json").string();
       }, 1, "boulevard: cannot write DIR/r.json: it is a folder"},
      {"report on a full disk", [&] { return "--scene 2 --seconds 1 --report-every 0.05 --report " + (dir / "r.json").string(); },
       1, "boulevard: cannot write the report to DIR/r.json: File too large", fullDisk},
      {"map onto a pipe", [&] { return "--map " + fifo("m.png"); }, 1,
       "boulevard: could not write the map picture to 'DIR/m.png': it is not a regular file"},
      {"map on a full disk", [&] { return "--map " + (dir / "m.png").string(); }, 1,
       "boulevard: could not write the map picture to 'DIR/m.png': File too large", fullDisk},
      {"settings is a pipe", [&] {
         // A settings file that cannot be used does not stop the program: this case and the next
         // expect exit code 0 and only a message.
         std::filesystem::create_directories(dir / "config");
         fifo("config/settings.json");
         return std::string("--frames 2");
       }, 0, "boulevard: settings file DIR/config/settings.json is not read (it is not a regular file)"},
      {"settings value of the wrong kind", [&] {
         std::filesystem::create_directories(dir / "config");
         // 1.0 is refused because it is written as a fraction, though its value is whole.
         // 4294967297 is 2^32 + 1, which would turn into a harmless-looking 1 if it were cut to 32
         // bits. "Music" is fine and must not be named among the dropped values.
         write("config/settings.json", "{\"Camera\": 1.0, \"Music\": 0.5, \"Graphic\": 4294967297}");
         return std::string("--frames 2");
       }, 0, "boulevard: settings file DIR/config/settings.json: dropped \"Camera\" is 1.0, not a whole number; "
             "\"Graphic\" is out of range (4294967297); kept the other values"},
  };
  for (const Case& c : cases) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string args = c.setUp();
    // Taken after the case has made its files and before the program starts, so it lists exactly
    // what the program must leave in place.
    std::map<std::string, fs::file_type> before;
    for (auto& e : fs::recursive_directory_iterator(dir)) before[e.path().string()] = e.symlink_status().type();
    EXPECT_EQ(run(args, c.shell), c.code) << c.name << ": " << errors;
    std::string expected = c.message;
    // Puts the real folder in for each "DIR". The search restarts from the front every time, so it
    // ends only if the folder's own path does not contain "DIR".
    for (std::size_t at; (at = expected.find("DIR")) != std::string::npos;) expected.replace(at, 3, dir.string());
    // The message may be the first line of stderr or follow a newline; finding it in the middle of
    // a line does not count.
    EXPECT_TRUE(errors.rfind(expected, 0) == 0 || errors.find("\n" + expected) != std::string::npos)
        << c.name << ": wanted a line starting \"" << expected << "\" in:\n" << errors;
    // The type is read without following links. A pipe overwritten by renaming a finished file
    // onto it would now be a regular file, and a deleted entry would read as not found; both
    // differ from the recorded type.
    for (auto& [path, type] : before)
      EXPECT_EQ(fs::symlink_status(path).type(), type) << c.name << ": " << path << " was replaced";
    for (auto& e : fs::recursive_directory_iterator(dir)) {
      EXPECT_NE(e.path().filename().string()[0], '.') << c.name << ": a temporary stayed behind: " << e.path();
      // The regular file test leaves out the pipe named m.png, which the case made itself and
      // which has to stay.
      if (c.code == 1 && e.path().extension() == ".png" && e.is_regular_file()) ADD_FAILURE() << c.name << ": a partial picture stayed: " << e.path();
      // Limited to cases with shell commands, which means the full disk: in the pipe and folder
      // cases r.json is the obstacle and is expected to remain.
      if (c.code == 1 && c.shell.size() && e.path().filename() == "r.json") ADD_FAILURE() << c.name << ": a partial report stayed";
    }
  }
}

TEST_F(BoulevardRun, SetUpCommandsAtTheStartWaitForTheCityToRegisterThem) {
  // Both commands are due at time 0, when the city may not have registered them yet. Exit code 0
  // together with the values in the report shows that they were held back and then carried out,
  // not failed. Quitting at 0.5 s keeps the clock close to the hour that was set.
  auto script = write("setup.json", R"({"actions":[
  {"at":0,"do":"setHour","hour":21.5},
  {"at":0,"do":"startRain"},
  {"at":0.5,"do":"quit"}
]})");
  ASSERT_EQ(run("--scene 2 --script " + script.string() + " --report " + (dir / "report.json").string()), 0) << errors;
  json r = report();
  EXPECT_NEAR(r["clock"]["hour"].get<double>(), 21.5, 0.1);
  EXPECT_EQ(r["clock"]["rain"], true);
}

TEST_F(BoulevardRun, PeriodicReportsNeedAReportFile) {
  EXPECT_EQ(run("--seconds 1 --report-every 1"), 2);
  EXPECT_NE(errors.find("--report-every needs --report FILE"), std::string::npos) << errors;
}

TEST_F(BoulevardRun, TheReportIsValidJsonWithEveryField) {
  ASSERT_EQ(run("--scene 2 --seconds 1 --report " + (dir / "report.json").string()), 0) << errors;
  json r = report();
  for (std::string f : RunReport::standardFields()) {
    json at = r;
    // Walks down a dotted name: for "player.position" it steps into "player" and leaves "position"
    // in f, which is why f is a copy. The last part is tested with contains, since indexing would
    // insert a null for a missing key and hide the gap.
    for (std::size_t dot; (dot = f.find('.')) != std::string::npos; f = f.substr(dot + 1)) at = json(at[f.substr(0, dot)]);
    EXPECT_TRUE(at.is_object() && at.contains(f)) << f;
  }
  // One second without a window is 60 frames, whatever the speed of the machine, because game time
  // advances by a fixed 1/60 s per frame here.
  EXPECT_EQ(r["frames"], 60);
  EXPECT_EQ(r["scene"], "City");
  EXPECT_GT(r["physicsSteps"].get<long>(), 0);
  EXPECT_GT(r["frameTime"]["median"].get<double>(), 0.0);
  EXPECT_GE(r["frameTime"]["p99"].get<double>(), r["frameTime"]["median"].get<double>());
  EXPECT_TRUE(r["script"].contains("error"));
}

TEST_F(BoulevardRun, TheSameSeedAndScriptGiveTheSameReport) {
  auto script = write("walk.json", walkScript);
  // Everything but the report's file name is shared by the two runs. The 4 s given here outlast
  // the script, whose last action is at 2 s.
  std::string args = "--scene 2 --seed 5 --autopilot --seconds 4 --report-every 1 --script " + script.string();
  ASSERT_EQ(run(args + " --report " + (dir / "a.json").string()), 0) << errors;
  ASSERT_EQ(run(args + " --report " + (dir / "b.json").string()), 0) << errors;
  json a = report("a.json"), b = report("b.json");
  EXPECT_EQ(a["samples"].size(), 5u);  // at 0, 1, 2, 3 and 4 s
  EXPECT_EQ(withoutRealTime(a), withoutRealTime(b));
}

TEST_F(BoulevardRun, AnActionNobodyCanCarryOutFailsTheRunAndTheReportSaysWhy) {
  // The action starts at 0.5 s and gives up after another 0.5 s, so the failure falls at about 1
  // s, below the 1.5 s checked at the end. The report is still written although the exit code is
  // 1.
  auto script =
      write("fog.json", "{\"actions\":[\n  {\"at\":0.5,\"do\":\"debug\",\"command\":\"fogMachine\",\"timeout\":0.5}\n]}\n");
  EXPECT_EQ(run("--scene 2 --script " + script.string() + " --report " + (dir / "report.json").string()), 1);
  EXPECT_NE(errors.find("fog.json:2: \"debug\": the debug command \"fogMachine\" is not registered by the running scene"),
            std::string::npos)
      << errors;
  json r = report();
  EXPECT_NE(r["script"]["error"].get<std::string>().find("fogMachine"), std::string::npos);
  EXPECT_LT(r["time"].get<double>(), 1.5);  // the run ends at the failure
}

TEST_F(BoulevardRun, AScriptWithNoLengthGivenRunsToItsLastAction) {
  auto script = write("walk.json", walkScript);
  ASSERT_EQ(run("--script " + script.string() + " --report " + (dir / "report.json").string()), 0) << errors;
  // The tolerance of 0.05 s is three frames of 1/60 s.
  EXPECT_NEAR(report()["time"].get<double>(), 2.0, 0.05);
}

}  // namespace
