/*
 * Loads a JSON settings file into a map in memory and writes the whole map back when it has
 * changed. The constructor runs load, which checks what lies at the path, reads it and lets parse
 * sort the entries into usable and dropped ones. Setters and deletions change the map and raise
 * the dirty flag; flush lowers the flag and calls save. The read-only check comes before each step
 * that would move or replace the file. One store is shared by the whole program and can be swapped
 * by openGlobal.
 */
#include "core/SettingsStore.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>

#include "core/AtomicFile.h"
#include "core/RegularFile.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::unique_ptr<SettingsStore>& globalStore() {
  static std::unique_ptr<SettingsStore> s;
  return s;
}

// A number too big for a double (1e400) would make the whole text unreadable to the JSON
// reader; it is put in quotes behind this mark instead, so only its own value is dropped.
constexpr char HugeMark = '\x01';

std::string quoteHugeNumbers(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '"') {  // a string, escapes and all, as it stands
      // A backslash skips two characters, so an escaped quote does not end the string. In an
      // unclosed string the end can run past the text, hence the min below.
      std::size_t end = i + 1;
      while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
      end = std::min(end + 1, text.size());
      out.append(text, i, end - i);
      i = end;
      continue;
    }
    if (c != '-' && (c < '0' || c > '9')) {
      out += c;
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    while (end < text.size() && std::strchr("0123456789+-.eE", text[end]) && text[end] != '\0') ++end;
    const std::string token = text.substr(i, end - i);
    char* stop = nullptr;
    // strtod sets errno only on failure and never clears it, so an old value must not linger.
    errno = 0;
    const double v = std::strtod(token.c_str(), &stop);
    // A number too small, such as 1e-400, may also raise ERANGE but is not infinite, so it passes
    // unchanged.
    if (stop == token.c_str() + token.size() && errno == ERANGE && std::isinf(v))
      out += "\"\\u0001" + token + "\"";
    else
      out += token;
    i = end;
  }
  return out;
}

// Called for values that are not numbers; what matches none of the tests is taken as an object.
const char* typeName(const json& v) {
  if (v.is_string()) return "a string";
  if (v.is_boolean()) return "true or false";
  if (v.is_null()) return "null";
  if (v.is_array()) return "a list";
  return "an object";
}

// Keeps the file under a name no other set-aside copy has: a hard link, so the original
// stays in place until a good file is renamed over it (or a rename where links fail).
std::string setAside(const fs::path& file, bool removeOriginal) {
  // Whole seconds, so copies made within the same second are told apart by the -1, -2 endings. An
  // empty result means the file could not be kept.
  auto stamp = std::chrono::system_clock::now().time_since_epoch() / std::chrono::seconds(1);
  for (int n = 0; n < 1000; ++n) {
    fs::path aside = file;
    aside += ".corrupt-" + std::to_string(stamp) + (n ? "-" + std::to_string(n) : "");
    // A link never overwrites an existing name; it fails with EEXIST and the next ending is tried.
    if (::link(file.c_str(), aside.c_str()) == 0) {
      if (removeOriginal) ::unlink(file.c_str());
      return aside.string();
    }
    if (errno == EEXIST) continue;
    std::error_code ec;
    // Unlike link, rename would replace an existing file, so the name is checked first.
    if (fs::exists(aside, ec)) continue;
    fs::rename(file, aside, ec);
    return ec ? "" : aside.string();
  }
  return "";
}

// The user's own "leave it as it is": no write permission, for anyone or for this user.
bool isReadOnly(const fs::path& file) {
  struct stat st {};
  // A missing file is not read-only, so a first save can create it.
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // The mode bits are tested as well because root passes the access check even on a file without
  // write permission.
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(file.c_str(), W_OK) != 0;
}

}  // namespace

// load uses both the path and the kinds, so it runs after the members are set.
SettingsStore::SettingsStore(fs::path file, Kinds kinds) : file_(std::move(file)), kinds_(std::move(kinds)) { load(); }

SettingsStore::~SettingsStore() {
  if (flushWhenDestroyed_) flush();
}

SettingsStore::Reading SettingsStore::parse(const std::string& text, const Kinds& kinds) {
  Reading r;
  // The last argument turns exceptions off: bad text comes back as a discarded value.
  json doc = json::parse(quoteHugeNumbers(text), nullptr, false);
  if (doc.is_discarded()) {
    r.error = "not valid JSON";
    return r;
  }
  if (!doc.is_object()) {
    r.error = "not a JSON object";
    return r;
  }
  for (auto& [key, v] : doc.items()) {
    if (v.is_number_integer()) {
      // Unsigned values are compared as unsigned, since a very large one would turn negative when
      // read as signed. 3000000000 is above 2147483647 and is dropped.
      bool fits = v.is_number_unsigned() ? v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                                         : v.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                               v.get<std::int64_t>() <= std::numeric_limits<int>::max();
      auto kind = kinds.find(key);
      if (fits && kind != kinds.end() && kind->second == Kind::Float)
        r.values[key] = static_cast<float>(v.get<std::int64_t>());
      else if (fits)
        r.values[key] = static_cast<int>(v.get<std::int64_t>());
      else
        r.dropped.push_back("\"" + key + "\" is out of range (" + v.dump() + ")");
    } else if (v.is_number_float()) {
      double d = v.get<double>();
      // Under a key declared Int even 3.0 is dropped. With no declared kind it is kept as a float,
      // and getInt reads it as 3.
      if (auto kind = kinds.find(key); kind != kinds.end() && kind->second == Kind::Int) {
        r.dropped.push_back("\"" + key + "\" is " + v.dump() + ", not a whole number");
        continue;
      }
      if (std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max())
        r.values[key] = static_cast<float>(d);
      else
        r.dropped.push_back("\"" + key + "\" is out of range (" + v.dump() + ")");
    } else if (v.is_string() && v.get_ref<const std::string&>().rfind(HugeMark, 0) == 0) {
      // The mark is cut off, so the message shows the number as the user wrote it.
      r.dropped.push_back("\"" + key + "\" is out of range (" + v.get_ref<const std::string&>().substr(1) + ")");
    } else {
      r.dropped.push_back("\"" + key + "\" is " + typeName(v) + ", not a number");
    }
  }
  return r;
}

void SettingsStore::load() {
  AtomicFile::removeLeftovers(file_, std::chrono::seconds(60));
  std::error_code ec;
  fs::file_status status = fs::status(file_, ec);
  // status follows links, so a link to nothing looks like a missing file; symlink_status tells the
  // two apart. Only a truly missing file is passed over in silence.
  if (!fs::exists(status) && !fs::is_symlink(fs::symlink_status(file_, ec))) return;
  std::string text, why;
  if (!fs::is_regular_file(status)) {
    why = fs::is_directory(status) ? "it is a folder" : fs::exists(status) ? "it is not a regular file" : "it is a link to nothing";
  } else if (fs::file_size(file_, ec) > maxFileBytes) {
    if (keptReadOnly("it is larger than the settings file may be")) return;
    std::string aside = setAside(file_, true);
    std::fprintf(stderr, "boulevard: settings file %s is unreadable (larger than %zu KiB); kept it as %s and started with defaults\n",
                 file_.c_str(), maxFileBytes / 1024, aside.empty() ? "(could not move it)" : aside.c_str());
    return;
  } else {
    why = RegularFile::read(file_, maxFileBytes, text);
  }
  if (!why.empty()) {
    std::fprintf(stderr, "boulevard: settings file %s is not read (%s); left it where it is and started with defaults\n",
                 file_.c_str(), why.c_str());
    return;
  }
  Reading r = parse(text, kinds_);
  if (!r.error.empty()) {
    if (keptReadOnly(("it is unreadable: " + r.error).c_str())) return;
    std::string aside = setAside(file_, true);
    std::fprintf(stderr, "boulevard: settings file %s is unreadable (%s); kept it as %s and started with defaults\n",
                 file_.c_str(), r.error.c_str(), aside.empty() ? "(could not move it)" : aside.c_str());
    return;
  }
  // Taken before the read-only check below, so the valid values count even when the file must stay
  // as it is.
  values_ = std::move(r.values);
  if (r.dropped.empty()) return;
  std::string names;
  for (const std::string& d : r.dropped) names += (names.empty() ? "" : "; ") + d;
  if (keptReadOnly(("dropped " + names + "; kept the other values").c_str())) return;
  std::string aside = setAside(file_, false);  // the kept values replace it just below
  std::fprintf(stderr, "boulevard: settings file %s: dropped %s; kept the other values and the original as %s\n",
               file_.c_str(), names.c_str(), aside.empty() ? "(could not copy it)" : aside.c_str());
  // flush does nothing on an unchanged store. Writing now leaves a file without the dropped
  // values, so the next start does not report them again.
  markChanged();
  flush();
}

// The file is checked on every call, so a permission changed during the run takes effect; only the
// message is limited to once. An empty reason leaves just the read-only notice.
bool SettingsStore::keptReadOnly(const char* when) {
  if (!isReadOnly(file_)) return false;
  if (!readOnlySaid_) {
    const std::string what = *when ? std::string(": ") + when + "; it" : std::string();
    std::fprintf(stderr, "boulevard: settings file %s%s is read-only, so it stays as it is and what changes in this run is not saved\n",
                 file_.c_str(), what.c_str());
  }
  readOnlySaid_ = true;
  return true;
}

void SettingsStore::save() {
  if (keptReadOnly("")) {
    lastWriteOk_ = false;
    return;
  }
  json doc = json::object();
  // Ints and floats are written as different JSON numbers (3 and 3.0), so each value comes back
  // with the type it had.
  for (auto& [key, v] : values_) {
    if (std::holds_alternative<int>(v))
      doc[key] = std::get<int>(v);
    else
      doc[key] = std::get<float>(v);
  }
  std::error_code ec;
  // An error here is not reported by itself; the write below then fails and gives the reason.
  if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);
  std::string why = AtomicFile::write(file_, doc.dump(2) + "\n");
  lastWriteOk_ = why.empty();
  ++writes_;
  if (!lastWriteOk_ && why != lastFailure_)
    std::fprintf(stderr, "boulevard: could not save the settings to %s: %s (said once; the game goes on with them in memory)\n",
                 file_.c_str(), why.c_str());
  // A successful write empties this, so the same failure is reported again if it returns later.
  lastFailure_ = why;
}

void SettingsStore::markChanged() { dirty_ = true; }

void SettingsStore::flush() {
  if (!dirty_) return;
  // Lowered before the write, so a failing save is not repeated every frame. The next change
  // raises it again, and save then writes all values, not just that one.
  dirty_ = false;
  save();
}

int SettingsStore::getInt(const std::string& key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (std::holds_alternative<int>(it->second)) return std::get<int>(it->second);
  float f = std::get<float>(it->second);
  // 2147483520 is the largest float below 2^31; the next one up is 2^31 itself, which does not fit
  // an int.
  if (f == std::floor(f) && std::fabs(f) <= 2147483520.0f) return static_cast<int>(f);
  if (warnedKeys_.insert(key).second)
    std::fprintf(stderr, "boulevard: settings file %s: \"%s\" is %g, not a whole number; using %d\n", file_.c_str(),
                 key.c_str(), static_cast<double>(f), defaultValue);
  return defaultValue;
}

float SettingsStore::getFloat(const std::string& key, float defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  // Ints beyond 2^24 may be rounded: 16777217 reads as 16777216.
  return std::holds_alternative<float>(it->second) ? std::get<float>(it->second)
                                                   : static_cast<float>(std::get<int>(it->second));
}

void SettingsStore::setInt(const std::string& key, int value) {
  auto it = values_.find(key);
  // The comparison covers the type too: setting int 1 over float 1.0 counts as a change, while
  // setting an equal int does not cause a write.
  if (it != values_.end() && it->second == Value(value)) return;
  values_[key] = value;
  markChanged();
}

void SettingsStore::setFloat(const std::string& key, float value) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second == Value(value)) return;
  values_[key] = value;
  markChanged();
}

bool SettingsStore::hasKey(const std::string& key) const { return values_.count(key) > 0; }

void SettingsStore::deleteKey(const std::string& key) {
  // Deleting a key that is not there leaves the store unchanged, so nothing is written.
  if (values_.erase(key)) markChanged();
}

void SettingsStore::deleteAll() {
  values_.clear();
  markChanged();
}

SettingsStore& SettingsStore::global() {
  // Opened on first use if the program has not done so, and then without declared kinds.
  if (!globalStore()) openGlobal(defaultConfigDir());
  return *globalStore();
}

void SettingsStore::openGlobal(const fs::path& configDir, Kinds kinds) {
  flushGlobal();  // the old store writes what it holds first
  // The new store reads its file before the old one is destroyed, which is why the flush above
  // must come first when both use the same path. References obtained from global() before this
  // line no longer hold after it.
  globalStore() = std::make_unique<SettingsStore>(configDir / "settings.json", std::move(kinds));
  // The program flushes it at quit; at exit its folder may be gone (a test's scratch
  // folder), and writing then would make it again.
  globalStore()->flushWhenDestroyed_ = false;
}

void SettingsStore::flushGlobal() {
  if (globalStore()) globalStore()->flush();
}

fs::path SettingsStore::defaultConfigDir() {
  // A variable set to an empty string counts as unset. With neither variable, the folder is
  // relative to the working directory.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) return fs::path(xdg) / "boulevard";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".config" / "boulevard";
  return fs::path(".boulevard");
}
