#include "core/SettingsStore.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::unique_ptr<SettingsStore>& globalStore() {
  static std::unique_ptr<SettingsStore> s;
  return s;
}

void setAside(const fs::path& file, const std::string& why) {
  auto stamp = std::chrono::system_clock::now().time_since_epoch() / std::chrono::seconds(1);
  fs::path aside = file;
  aside += ".corrupt-" + std::to_string(stamp);
  std::error_code ec;
  fs::rename(file, aside, ec);
  std::fprintf(stderr, "boulevard: settings file %s is unreadable (%s); kept it as %s and started with defaults\n",
               file.c_str(), why.c_str(), ec ? "(could not move it)" : aside.c_str());
}

}  // namespace

SettingsStore::SettingsStore(fs::path file) : file_(std::move(file)) { load(); }

void SettingsStore::load() {
  std::error_code ec;
  if (!fs::exists(file_, ec)) return;
  std::ifstream in(file_, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    setAside(file_, doc.is_discarded() ? "not valid JSON" : "not a JSON object");
    return;
  }
  for (auto& [key, v] : doc.items()) {
    if (v.is_number_integer())
      values_[key] = v.get<int>();
    else if (v.is_number_float())
      values_[key] = v.get<float>();
    else {
      values_.clear();
      setAside(file_, "value of \"" + key + "\" is not a number");
      return;
    }
  }
}

void SettingsStore::save() {
  nlohmann::json doc = nlohmann::json::object();
  for (auto& [key, v] : values_) {
    if (std::holds_alternative<int>(v))
      doc[key] = std::get<int>(v);
    else
      doc[key] = std::get<float>(v);
  }
  std::error_code ec;
  if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);
  fs::path tmp = file_;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << doc.dump(2) << '\n';
    out.flush();
    lastWriteOk_ = static_cast<bool>(out);
  }
  if (lastWriteOk_) {
    fs::rename(tmp, file_, ec);
    lastWriteOk_ = !ec;
  }
  if (!lastWriteOk_) std::fprintf(stderr, "boulevard: could not write settings to %s\n", file_.c_str());
}

int SettingsStore::getInt(const std::string& key, int defaultValue) const {
  auto it = values_.find(key);
  return it != values_.end() && std::holds_alternative<int>(it->second) ? std::get<int>(it->second) : defaultValue;
}

float SettingsStore::getFloat(const std::string& key, float defaultValue) const {
  auto it = values_.find(key);
  return it != values_.end() && std::holds_alternative<float>(it->second) ? std::get<float>(it->second)
                                                                          : defaultValue;
}

void SettingsStore::setInt(const std::string& key, int value) {
  values_[key] = value;
  save();
}

void SettingsStore::setFloat(const std::string& key, float value) {
  values_[key] = value;
  save();
}

bool SettingsStore::hasKey(const std::string& key) const { return values_.count(key) > 0; }

void SettingsStore::deleteKey(const std::string& key) {
  if (values_.erase(key)) save();
}

void SettingsStore::deleteAll() {
  values_.clear();
  save();
}

SettingsStore& SettingsStore::global() {
  if (!globalStore()) openGlobal(defaultConfigDir());
  return *globalStore();
}

void SettingsStore::openGlobal(const fs::path& configDir) {
  globalStore() = std::make_unique<SettingsStore>(configDir / "settings.json");
}

fs::path SettingsStore::defaultConfigDir() {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) return fs::path(xdg) / "boulevard";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".config" / "boulevard";
  return fs::path(".boulevard");
}
