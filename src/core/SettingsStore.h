#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <variant>

// The persistent key-value store of ints and floats. Every change is written at once,
// atomically (temporary file, then rename), so a value once set survives a later crash.
// A file that cannot be read is moved aside with one line on stderr and the store
// starts empty.
class SettingsStore {
 public:
  explicit SettingsStore(std::filesystem::path file);

  int getInt(const std::string& key, int defaultValue = 0) const;
  float getFloat(const std::string& key, float defaultValue = 0.0f) const;
  void setInt(const std::string& key, int value);
  void setFloat(const std::string& key, float value);
  bool hasKey(const std::string& key) const;
  void deleteKey(const std::string& key);
  void deleteAll();

  const std::filesystem::path& file() const { return file_; }
  // False after a write failed (the message went to stderr); values stay in memory.
  bool lastWriteOk() const { return lastWriteOk_; }

  // The game's store, opened by the program at start (settings.json in the config folder).
  static SettingsStore& global();
  static void openGlobal(const std::filesystem::path& configDir);
  // $XDG_CONFIG_HOME/boulevard, else ~/.config/boulevard.
  static std::filesystem::path defaultConfigDir();

 private:
  void load();
  void save();

  std::filesystem::path file_;
  std::map<std::string, std::variant<int, float>> values_;
  bool lastWriteOk_ = true;
};
