#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

// The real boulevard program, headless, run in a folder of its own (settings, script,
// report and output), which goes away with the run.
class BoulevardRun {
 public:
  explicit BoulevardRun(const std::string& name)
      : dir_(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  ~BoulevardRun() { std::filesystem::remove_all(dir_); }
  BoulevardRun(const BoulevardRun&) = delete;
  BoulevardRun& operator=(const BoulevardRun&) = delete;

  // Runs `boulevard --headless <args>` with the script, if given, and a report; true when
  // the program ended by itself with exit code 0.
  bool play(const std::string& args, const std::string& script = "") { return run("", "--headless " + args, script); }

  // The same in an offscreen window (GL without a screen), sound to nowhere: for what is
  // only seen in a drawn picture. With no GL here the program says "no window" (noWindow()).
  bool playInWindow(const std::string& args, const std::string& script = "") {
    return run("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ", args, script);
  }
  bool noWindow() const { return output_.find("no window") != std::string::npos; }

  // A file in the run's folder (a screenshot to write, say).
  std::filesystem::path file(const std::string& name) const { return dir_ / name; }

  nlohmann::json report() const {
    std::ifstream in(dir_ / "report.json");
    return nlohmann::json::parse(in, nullptr, false);
  }
  // What the program printed, for failure messages.
  const std::string& output() const { return output_; }

 private:
  bool run(const std::string& env, const std::string& args, const std::string& script) {
    std::string cmd = env + std::string(BOULEVARD_BINARY_DIR) + "/boulevard " + args + " --config-dir " +
                      (dir_ / "config").string() + " --report " + (dir_ / "report.json").string();
    if (!script.empty()) {
      std::ofstream(dir_ / "script.json") << script;
      cmd += " --script " + (dir_ / "script.json").string();
    }
    cmd += " >" + (dir_ / "out.txt").string() + " 2>&1";
    const int status = std::system(cmd.c_str());
    std::stringstream out;
    out << std::ifstream(dir_ / "out.txt").rdbuf();
    output_ = out.str();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  std::filesystem::path dir_;
  std::string output_;
};

// The report's sample taken at (or first after) game time t.
inline nlohmann::json sampleAt(const nlohmann::json& report, double t) {
  for (const nlohmann::json& s : report["samples"])
    if (s["time"].get<double>() >= t - 1e-3) return s;
  return nullptr;
}

// Distance on the ground plane between two reported positions.
inline double flatDistance(const nlohmann::json& a, const nlohmann::json& b) {
  const double dx = b["x"].get<double>() - a["x"].get<double>();
  const double dz = b["z"].get<double>() - a["z"].get<double>();
  return std::sqrt(dx * dx + dz * dz);
}
