#pragma once
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

// The persistent key-value store of ints and floats. Changes are marked and written once
// by flush (the program's loops call flushGlobal after every frame and at quit), so a
// slider dragged over many frames writes the file once per frame, not once per value.
// Every write is atomic (a unique temporary, then a rename), so a kill between or during
// writes leaves the last complete file.
//
// Reading is careful: only a regular file of at most maxFileBytes is read; anything else
// in its place (a pipe, a device, a folder) gets one line on stderr, is left where it is,
// and the store starts empty. A file that is not a JSON object is set aside as
// "<file>.corrupt-<time>[-n]" and the store starts empty; single values of the wrong type
// or out of range (1e400 included) are dropped and named in one line, the valid ones kept,
// and the original is set aside the same way.
//
// A file the user made read-only is never replaced: it is read as it is (nothing set
// aside), one line says the changes of this run are not saved, and they stay in memory. A
// save that fails says why once; the same failure again is not repeated.
class SettingsStore {
 public:
  using Value = std::variant<int, float>;
  static constexpr std::size_t maxFileBytes = 1024 * 1024;
  // What the game stores under a key, when it says: a fraction (or 1.0) under a key kept
  // as a whole number is a wrong value, dropped like a string would be.
  enum class Kind { Int, Float };
  using Kinds = std::map<std::string, Kind>;

  explicit SettingsStore(std::filesystem::path file, Kinds kinds = {});
  ~SettingsStore();  // writes what is not written yet (not the game's store: the program does)
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // A float with a whole value reads as that int (a key of no declared kind); an int
  // reads as a float.
  int getInt(const std::string& key, int defaultValue = 0) const;
  float getFloat(const std::string& key, float defaultValue = 0.0f) const;
  void setInt(const std::string& key, int value);
  void setFloat(const std::string& key, float value);
  bool hasKey(const std::string& key) const;
  void deleteKey(const std::string& key);
  void deleteAll();

  // Writes the changes since the last flush, if any.
  void flush();
  bool hasUnsavedChanges() const { return dirty_; }

  const std::filesystem::path& file() const { return file_; }
  // False after a write failed (the message went to stderr); values stay in memory.
  bool lastWriteOk() const { return lastWriteOk_; }
  // How many times the file was written (tests).
  int writes() const { return writes_; }

  // What a settings text holds: the usable values, and the keys dropped with why. error
  // is set when the text as a whole is unusable (not JSON, not an object).
  struct Reading {
    std::map<std::string, Value> values;
    std::vector<std::string> dropped;  // "\"Camera\" is a string", ...
    std::string error;
  };
  static Reading parse(const std::string& text, const Kinds& kinds = {});

  // The game's store, opened by the program at start (settings.json in the config folder).
  static SettingsStore& global();
  static void openGlobal(const std::filesystem::path& configDir, Kinds kinds = {});
  // Writes the game's store if it changed; a no-op when none is open.
  static void flushGlobal();
  // $XDG_CONFIG_HOME/boulevard, else ~/.config/boulevard.
  static std::filesystem::path defaultConfigDir();

 private:
  void load();
  void save();
  void markChanged();
  // Said once when the file is read-only; true when it is.
  bool keptReadOnly(const char* when);

  std::filesystem::path file_;
  Kinds kinds_;
  std::map<std::string, Value> values_;
  mutable std::set<std::string> warnedKeys_;
  bool dirty_ = false;
  bool flushWhenDestroyed_ = true;
  bool lastWriteOk_ = true;
  bool readOnlySaid_ = false;
  std::string lastFailure_;  // the save failure said last, not said again
  int writes_ = 0;
};
