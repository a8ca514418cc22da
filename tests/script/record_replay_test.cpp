/*
 * Runs the built program as a child process and judges it by what it leaves behind: its exit
 * status, its console text, its JSON report and its recording. The fixture gives each test its own
 * folder, starts the runs through the shell and turns reports into lists of world hashes, so that
 * two runs count as equal when their lists match. Most tests record a run first and then play the
 * recording back, or parse it with ScriptParser. Two of them stop a background run with a signal
 * once its report file has content. The last test starts no process and hands single actions to
 * the parser.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/script/ScriptParser.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Keys, a pad stick, the mouse and a finger on the stick, a debug command: a bit of all
// the input a recording carries.
const char* mixedScript = R"({"actions":[
  {"at":0,"do":"hold","key":"w"},
  {"at":0.3,"do":"press","finger":0,"x":250,"y":200},
  {"at":0.35,"do":"drag","finger":0,"x":250,"y":320,"over":0.5},
  {"at":1.2,"do":"release","finger":0},
  {"at":1.4,"do":"axis","name":"InputAnalogicRight_AxisX","value":0.6},
  {"at":1.9,"do":"axis","name":"InputAnalogicRight_AxisX","value":0},
  {"at":2.0,"do":"press","finger":-1,"x":1500,"y":500},
  {"at":2.1,"do":"drag","finger":-1,"x":1700,"y":520},
  {"at":2.4,"do":"release","finger":-1},
  {"at":2.5,"do":"press","button":"Jump"},
  {"at":2.6,"do":"release","key":"w"},
  {"at":2.7,"do":"damagePlayer","amount":5}
]})";

// The runs get their config folder, scripts, recordings and reports inside dir, so settings or
// leftovers of one test do not reach the next.
struct RecordReplay : ::testing::Test {
  fs::path dir;
  // Standard output and errors of the latest run, mixed. Each run replaces it, so a test has to
  // look at it before starting another.
  std::string output;

  void SetUp() override {
    // The process id and the test name together keep tests that run at the same time in separate
    // folders.
    dir = fs::temp_directory_path() / ("boulevard_record_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids get reused, so a folder of an earlier, killed test process may still be there.
    // Removing a path that does not exist is no error.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // The temporary stream is destroyed at the end of its statement, which flushes and closes the
  // file before the path is returned, so a run started next sees the whole text. The name may
  // include a subfolder, but that must exist already: a stream creates no folders.
  fs::path write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name) << text;
    return dir / name;
  }
  // A missing file reads as an empty string, without an error. In report() that makes json::parse
  // throw, which fails the test.
  std::string read(const std::string& name) {
    std::stringstream s;
    s << std::ifstream(dir / name).rdbuf();
    return s.str();
  }
  // The program's exit status; before: what runs before it in the shell (env, timeout).
  int run(const std::string& args, const std::string& before = "") {
    // The fixture's --config-dir stands before args, so a test can add its own after it, as the
    // settings test does. The redirection order matters: output goes to the file first, then
    // errors follow it there.
    std::string cmd = before + " " BOULEVARD_BINARY_DIR "/boulevard --config-dir " + (dir / "config").string() + " " +
                      args + " >" + (dir / "out.txt").string() + " 2>&1";
    // system() blocks until the program has ended, so out.txt is complete when it is read on the
    // next line.
    int status = std::system(cmd.c_str());
    output = read("out.txt");
    // A shell reports a child killed by signal n as exit status 128 + n. The second branch gives
    // the same number when the shell was replaced by the program and the signal shows up directly.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  json report(const std::string& name) { return json::parse(read(name)); }
  // Starts a run in the background and sends it a signal once it is under way (its first
  // report is out), however slow the machine; the exit status as run() gives it.
  int signalOnceUnderWay(const std::string& args, const fs::path& reportFile, int signal, const std::string& before = "") {
    // The loop polls every 0.1 s, up to 1200 times (about two minutes), until the report file is
    // not empty, and the signal is sent after that in either case. $! is the process id of env,
    // which replaces itself with the program, so the signal reaches the program itself. The
    // closing wait makes the program's status that of the whole command.
    const std::string cmd = before + " env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen " BOULEVARD_BINARY_DIR
                            "/boulevard --config-dir " + (dir / "config").string() + " " + args + " --report-every 1 --report " +
                            reportFile.string() + " >" + (dir / "out.txt").string() + " 2>&1 & pid=$!; for i in $(seq 1200); do [ -s " +
                            reportFile.string() + " ] && break; sleep 0.1; done; kill -" + std::to_string(signal) + " $pid; wait $pid";
    // The single quotes keep the outer shell from expanding $pid and $!, which only the inner bash
    // knows. For that reason neither args, before nor the paths may hold a single quote.
    const int status = std::system(("bash -c '" + cmd + "'").c_str());
    output = read("out.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // The world hash of a headless playback of a script, and of each of its samples.
  std::vector<std::string> replayHashes(const fs::path& script, const std::string& name) {
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_EQ(run("--headless --scene 2 --seed 7 --report-every 1 --script " + script.string() + " --report " +
                  (dir / name).string()),
              0)
        << output;
    return hashes(report(name));
  }
  // Samples come first in their order and the final world last, so front() is the earliest sample
  // and back() the end of the run. Comparing two lists also catches a different number of samples.
  static std::vector<std::string> hashes(const json& r) {
    std::vector<std::string> out;
    for (const json& s : r["samples"]) out.push_back(s["world"]["hash"]);
    out.push_back(r["world"]["hash"]);
    return out;
  }
};

// The replay is given neither --autopilot nor --seconds, so their effect on the run has to come
// out of the recording alone.
TEST_F(RecordReplay, ARecordedRunPlaysBackToTheSameWorldAndAOneFrameSlipChangesIt) {
  auto script = write("mixed.json", mixedScript);
  ASSERT_EQ(run("--headless --scene 2 --seed 7 --autopilot --seconds 4 --report-every 1 --script " + script.string() +
                " --record " + (dir / "rec.json").string() + " --report " + (dir / "a.json").string()),
            0)
      << output;
  json original = report("a.json");
  ASSERT_TRUE(original["world"]["hash"].is_string());
  EXPECT_EQ(original["cityseed"], 20261222);

  Script recorded;
  std::string error;
  ASSERT_TRUE(ScriptParser::parseFile((dir / "rec.json").string(), recorded, error)) << error;
  const std::string text = read("rec.json");
  // These are searched for in the raw text, so spacing counts: "finger":-1 matches only without a
  // space after the colon.
  for (const char* kind : {"\"window\"", "\"pad\"", "\"finger\":-1", "\"finger\":0", "\"debug\"", "\"quit\""})
    EXPECT_NE(text.find(kind), std::string::npos) << kind << " missing from\n" << text;

  std::vector<std::string> replayed = replayHashes(dir / "rec.json", "b.json");
  EXPECT_EQ(replayed, hashes(original));
  EXPECT_EQ(report("b.json")["frames"], original["frames"]);

  // The same input one frame later is another run: a walk that stops a frame later.
  auto walk = write("walk.json", R"({"actions":[{"at":0,"do":"hold","key":"w"},{"at":1.5,"do":"release","key":"w"}]})");
  // This run has no autopilot, so the held key is the input that the edit below changes.
  ASSERT_EQ(run("--headless --scene 2 --seed 7 --seconds 3 --report-every 1 --script " + walk.string() + " --record " +
                (dir / "walk-rec.json").string() + " --report " + (dir / "w.json").string()),
            0)
      << output;
  const std::vector<std::string> walked = hashes(report("w.json"));
  // The unedited recording has to replay exactly first. Otherwise a difference further down could
  // not be put down to the shifted release.
  EXPECT_EQ(replayHashes(dir / "walk-rec.json", "w2.json"), walked);
  json doc = json::parse(read("walk-rec.json"));
  bool slipped = false;
  // Actions without a "key" get the fallback text from value() and so do not match.
  for (json& a : doc["actions"])
    if (a["do"] == "release" && a.value("key", "") == "w") {
      // One frame at 60 frames a second, about 0.0167 s: a release recorded at 1.5 moves to about
      // 1.5167.
      a["at"] = a["at"].get<double>() + 1.0 / 60.0;
      slipped = true;
    }
  // Without this check, a recording in which no release was found would be replayed unchanged, and
  // the failure below would mislead.
  ASSERT_TRUE(slipped) << doc.dump(1);
  std::vector<std::string> other = replayHashes(write("slipped.json", doc.dump(1)), "w3.json");
  ASSERT_EQ(other.size(), walked.size());
  // Equal at the first sample and different at the end: the runs start alike and part only through
  // the later release.
  EXPECT_EQ(other.front(), walked.front());
  EXPECT_NE(other.back(), walked.back());
}

TEST_F(RecordReplay, ARunRecordedInAWindowReplaysHeadlessToTheSameWorld) {
  auto script = write("mixed.json", mixedScript);
  // The length is given in frames, so both reports can be held to exactly 180.
  int code = run("--scene 2 --seed 7 --width 800 --height 600 --autopilot --frames 180 --script " + script.string() +
                     " --record " + (dir / "rec.json").string() + " --report " + (dir / "a.json").string(),
                 "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen");
  // Tested before the exit code, because a machine without a GL context should skip this test, not
  // fail it.
  if (output.find("no window") != std::string::npos) GTEST_SKIP() << "no GL context here: " << output;
  ASSERT_EQ(code, 0) << output;
  // The headless replay is given no size on its command line, so the recording has to carry the
  // window's.
  EXPECT_NE(read("rec.json").find(R"({"at":0.0,"do":"window","width":800,"height":600})"), std::string::npos);
  ASSERT_EQ(run("--headless --scene 2 --seed 7 --script " + (dir / "rec.json").string() + " --report " +
                (dir / "b.json").string()),
            0)
      << output;
  json windowed = report("a.json"), headless = report("b.json");
  EXPECT_EQ(windowed["frames"], 180);
  EXPECT_EQ(headless["frames"], 180);
  EXPECT_EQ(headless["world"]["hash"], windowed["world"]["hash"]);
}

// A run that dies still leaves what it recorded; Ctrl-C ends it normally.
TEST_F(RecordReplay, ACrashOrAnInterruptLeavesAPlayableRecording) {
  // Long frames, so a run that has sent its first report is more than a frame in.
  const std::string args = "--headless --scene 2 --autopilot --frame-time 0.25 --seconds 100000 --record ";
  // args ends in "--record ", so the file name is simply appended. "ulimit -c 0;" runs in the same
  // bash and keeps the crash from leaving a core file.
  EXPECT_EQ(signalOnceUnderWay(args + (dir / "crash.json").string(), dir / "crash-report.json", SIGSEGV, "ulimit -c 0;"), 128 + SIGSEGV)
      << output;
  EXPECT_EQ(signalOnceUnderWay(args + (dir / "stop.json").string(), dir / "stop-report.json", SIGINT), 128 + SIGINT) << output;
  for (const char* name : {"crash.json", "stop.json"}) {
    Script s;
    std::string error;
    ASSERT_TRUE(ScriptParser::parseFile((dir / name).string(), s, error)) << name << ": " << error;
    ASSERT_FALSE(s.actions.empty());
    // Even a run cut short has to end in a quit, so that its playback stops by itself.
    EXPECT_EQ(s.actions.back().kind, ScriptAction::Kind::Quit);
    EXPECT_GT(*s.actions.back().at, 0.2) << name;  // a frame or more went by
  }
  // The dot in the pattern keeps crash.json and crash-report.json from matching.
  for (const auto& entry : fs::directory_iterator(dir))
    EXPECT_EQ(entry.path().string().find(".crash"), std::string::npos) << "left behind: " << entry.path();
}

// Ctrl-C or a termination request once the run is under way (its first report is out):
// the run ends as a quit does, writes its report and recording, and says with its exit
// code that it was stopped — headless, and in a window.
TEST_F(RecordReplay, AStoppedRunWritesItsReportAndRecordingAndExitsSayingSo) {
  struct Case {
    const char* name;
    int signal;
    const char* how;
  };
  const Case cases[] = {{"term", SIGTERM, "--headless"}, {"int", SIGINT, "--headless"}, {"window", SIGTERM, "--width 320 --height 240"}};
  for (const Case& c : cases) {
    const fs::path r = dir / (std::string(c.name) + ".json"), rec = dir / (std::string(c.name) + "-rec.json");
    const std::string args = std::string(c.how) + " --scene 2 --autopilot --frame-time 0.1 --seconds 100000 --record " + rec.string();
    const int code = signalOnceUnderWay(args, r, c.signal);
    // A continue and not GTEST_SKIP, which would leave the test here and drop the check for
    // leftover files after the loop.
    if (std::string(c.name) == "window" && output.find("no window") != std::string::npos) continue;  // no GL here
    EXPECT_EQ(code, 128 + c.signal) << c.name << ": " << output;
    const std::string names[] = {"SIGTERM", "SIGINT"};
    // The comparison serves as the index: false (0) picks SIGTERM, true (1) picks SIGINT.
    EXPECT_NE(output.find("boulevard: stopped by " + names[c.signal == SIGINT]), std::string::npos) << output;
    // With exceptions turned off, broken or doubled JSON gives a discarded value, which
    // is_object() turns down with the case's name in the message.
    const json report = json::parse(read(r.filename().string()), nullptr, false);
    ASSERT_TRUE(report.is_object()) << c.name << ": the report is not one JSON document";
    EXPECT_GT(report["time"].get<double>(), 0.0) << c.name;
    EXPECT_FALSE(report["samples"].empty()) << c.name;
    Script s;
    std::string error;
    EXPECT_TRUE(ScriptParser::parseFile(rec.string(), s, error)) << c.name << ": " << error;
  }
  for (const auto& entry : fs::directory_iterator(dir))
    EXPECT_EQ(entry.path().filename().string()[0] == '.', false) << "left behind: " << entry.path();
}

// The two refusals differ in exit status: 1 for a target that cannot be written, 2 for options
// that do not go together.
TEST_F(RecordReplay, ARecordingThatCannotBeKeptIsRefusedBeforeTheRun) {
  fs::create_directories(dir / "folder");
  EXPECT_EQ(run("--headless --frames 2 --record " + (dir / "folder").string()), 1);
  EXPECT_NE(output.find("cannot write " + (dir / "folder").string() + ": it is a folder"), std::string::npos) << output;
  EXPECT_EQ(run("--headless --frames 2 --frame-time 0.0002 --record " + (dir / "r.json").string()), 2);
  EXPECT_NE(output.find("--record needs a --frame-time of at least 0.001 s"), std::string::npos) << output;
  // The refusal must come before the file is created.
  EXPECT_FALSE(fs::exists(dir / "r.json"));
}

// The camera's sensitivity and type shape a run as much as the input, so a playback from
// other settings says which ones differ.
TEST_F(RecordReplay, APlaybackFromOtherSettingsSaysWhichDiffer) {
  fs::create_directories(dir / "tester");
  write("tester/settings.json", R"({"Sensibility":0.7,"Camera":1})");
  const std::string record = (dir / "rec.json").string();
  ASSERT_EQ(run("--headless --scene 2 --autopilot --seconds 1 --config-dir " + (dir / "tester").string() +
                " --record " + record),
            0)
      << output;
  // 0.7 held in single precision is 0.699999988079071 when printed with 15 digits, hence the odd
  // number here and in the message below.
  EXPECT_NE(read("rec.json").find(R"("settings": {"Camera":1,"Sensibility":0.699999988079071})"), std::string::npos)
      << read("rec.json");
  ASSERT_EQ(run("--headless --scene 2 --script " + record), 0) << output;
  EXPECT_NE(output.find("rec.json was recorded with other settings, so the run may differ: Camera 1 (here unset), "
                        "Sensibility 0.699999988079071 (here unset)"),
            std::string::npos)
      << output;
  // With the same settings folder as the recording, the notice has to stay away.
  ASSERT_EQ(run("--headless --scene 2 --script " + record + " --config-dir " + (dir / "tester").string()), 0) << output;
  EXPECT_EQ(output.find("other settings"), std::string::npos) << output;
}

// The refused values lie one step outside their limits: pad 6 above 5, width 0 below 1, finger -2
// below the mouse's -1.
TEST(RecordedActions, TheRecordingsOwnFormsAreReadAndTheirLimitsKept) {
  struct Case {
    const char* action;
    const char* error;  // empty: accepted
  };
  const Case cases[] = {
      {R"({"at":0,"do":"axis","pad":2,"value":-0.25})", ""},
      {R"({"at":0,"do":"axis","pad":6,"value":0.5})", "\"pad\" must be a whole number from 0 to 5"},
      {R"({"at":0,"do":"axis","pad":1,"name":"Vertical","value":0.5})", "give a \"name\" or a game-pad axis \"pad\""},
      {R"({"at":0,"do":"window","width":800,"height":600})", ""},
      {R"({"at":0,"do":"window","width":0,"height":600})", "\"width\" must be from 1"},
      {R"({"at":0,"do":"press","finger":-1,"x":10,"y":10})", ""},
      {R"({"at":0,"do":"press","finger":-2,"x":10,"y":10})", "from -1 (the mouse) to 99"},
  };
  for (const Case& c : cases) {
    Script s;
    std::string error;
    const bool ok = ScriptParser::parseText(std::string("{\"actions\":[") + c.action + "]}", "r.json", s, error);
    if (*c.error == 0) {
      EXPECT_TRUE(ok) << c.action << ": " << error;
    } else {
      EXPECT_FALSE(ok) << c.action;
      EXPECT_NE(error.find(c.error), std::string::npos) << c.action << ": " << error;
    }
  }
}

}  // namespace
