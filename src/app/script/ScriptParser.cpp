/*
 * Turns a script's JSON text into a checked Script, or stops at the first problem with a reason.
 * parseText scans the raw text for nesting and for the lines where actions start, lets the JSON
 * library build the document, checks the top level and passes each action to readAction. The
 * helpers under readAction throw ActionError, which parseText catches and joins to the action's
 * line. The caller's Script is replaced only when everything has passed.
 */
#include "app/script/ScriptParser.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>

#include "core/DebugArgs.h"
#include "core/Screen.h"
#include "core/RegularFile.h"
#include "core/time/Time.h"

using nlohmann::json;

namespace {

// Why an action is refused; caught and given the action's line.
struct ActionError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

int lineAt(const std::string& text, std::size_t byte) {
  byte = std::min(byte, text.size());
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(byte), '\n'));
}

// What one pass over the text finds (the parser itself keeps no positions): the lines
// where the entries of the top-level "actions" array start, and where values first nest
// deeper than the limit. Strings and comments are skipped.
struct TextLayout {
  // Entry i belongs to actions[i] of the parsed document.
  std::vector<int> actionLines;
  std::optional<std::size_t> tooDeepAt;
};

// Depth 1 is inside the root object and depth 2 directly inside one of its lists. In {"actions":
// [{...}, {...}]} an entry begins at the first character at depth 2 that is neither space,
// comment, comma nor closing bracket. The text need not be valid JSON yet; the library judges that
// later.
TextLayout layoutOf(const std::string& t) {
  TextLayout out;
  std::size_t depth = 0;
  // Holds keys and values alike, but when a list opens at depth 1 the last string before it is
  // that list's key.
  std::string lastRootString;
  bool inActions = false, expectEntry = false;
  int line = 1;
  std::size_t lineCounted = 0;  // lines are counted up to here, so the pass stays linear
  // Offsets must not go backwards between calls, since counting resumes where the last call ended.
  auto lineOf = [&](std::size_t at) {
    line += static_cast<int>(std::count(t.begin() + static_cast<std::ptrdiff_t>(lineCounted),
                                        t.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    lineCounted = at;
    return line;
  };
  for (std::size_t i = 0; i < t.size(); ++i) {
    char c = t[i];
    bool comment = c == '/' && i + 1 < t.size() && (t[i + 1] == '/' || t[i + 1] == '*');
    // This test comes before the brackets are handled, so an entry's own { is still seen at depth
    // 2.
    if (inActions && depth == 2 && expectEntry && !comment && !std::isspace(static_cast<unsigned char>(c)) &&
        c != ']' && c != ',') {
      out.actionLines.push_back(lineOf(i));
      expectEntry = false;
    }
    if (comment && t[i + 1] == '/') {
      while (i < t.size() && t[i] != '\n') ++i;
    } else if (comment) {
      std::size_t end = t.find("*/", i + 2);
      i = end == std::string::npos ? t.size() : end + 1;
    } else if (c == '"') {
      std::size_t start = ++i;
      while (i < t.size() && t[i] != '"') i += t[i] == '\\' ? 2 : 1;
      // An escape moves i by two, so a text ending in a backslash can carry it one past the end;
      // the length is clamped for that case.
      if (depth == 1) lastRootString = t.substr(start, std::min(i, t.size()) - start);
    } else if (c == '{' || c == '[') {
      // Any other list at the root turns both flags off, so its entries are not counted as
      // actions.
      if (c == '[' && depth == 1) inActions = expectEntry = lastRootString == "actions";
      if (++depth > ScriptParser::maxDepth && !out.tooDeepAt) out.tooDeepAt = i;
    } else if (c == '}' || c == ']') {
      // A stray closing bracket must not take the unsigned depth below zero, where it would wrap
      // to a huge value.
      if (depth > 0) --depth;
      if (depth == 1) inActions = false;
    } else if (c == ',' && inActions && depth == 2) {
      expectEntry = true;
    }
  }
  return out;
}

// Builds the document like the library's own reader, but keeps where a parse error is
// (a number too big for a double included) instead of throwing.
class DocumentReader : public nlohmann::detail::json_sax_dom_parser<json> {
 public:
  explicit DocumentReader(json& into) : json_sax_dom_parser(into, false) {}
  // sax_parse is a template over the handler's type, so this function hides the base class's
  // version without being virtual. Returning false ends the parse.
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
    byte = position;
    why = e.what();
    // Takes off the library's "[json.exception...] " prefix. The next step also drops the
    // library's own position before "syntax error", because the message gets a path and line of
    // its own.
    if (auto end = why.find("] "); why.rfind("[json.exception", 0) == 0 && end != std::string::npos) why = why.substr(end + 2);
    if (auto pos = why.find("syntax error"); pos != std::string::npos) why = why.substr(pos);
    failed = true;
    return false;
  }
  std::size_t byte = 0;
  std::string why;
  bool failed = false;
};

// The fields each action takes besides "do", "at", "after" and "comment". readAction uses the
// table to refuse unknown actions and fields, and knownActions lists its names. A new action needs
// an entry here and, unless it is a debug command, a branch in readAction.
const std::map<std::string, std::set<std::string>>& allowedFields() {
  static const std::map<std::string, std::set<std::string>> f = {
      {"hold", {"key", "button"}},
      {"release", {"key", "button", "finger", "x", "y", "widget"}},
      {"press", {"key", "button", "finger", "x", "y", "widget"}},
      {"axis", {"name", "pad", "value"}},
      {"window", {"width", "height"}},
      {"drag", {"finger", "x", "y", "widget", "over"}},
      {"tap", {"finger", "x", "y", "widget"}},
      {"wait", {"until", "timeout"}},
      {"placePlayer", {"position", "near", "timeout"}},
      {"setHour", {"hour", "timeout"}},
      {"startRain", {"timeout"}},
      {"damagePlayer", {"amount", "timeout"}},
      {"debug", {"command", "args", "timeout"}},
      {"quit", {}},
  };
  return f;
}

std::string knownActions() {
  std::string s;
  for (auto& [name, fields] : allowedFields()) s += (s.empty() ? "" : ", ") + name;
  return s;
}

const json& field(const json& a, const char* name) {
  auto it = a.find(name);
  if (it == a.end()) throw ActionError(std::string("\"") + name + "\" is missing");
  return *it;
}

// Writes a whole limit without trailing zeros: 24 stays "24", where std::to_string would give
// "24.000000".
std::string limitText(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

// A number within [low, high]: anything past that is a typing slip, not a case to run.
double number(const json& a, const char* name, double low = -ScriptParser::maxMagnitude,
              double high = ScriptParser::maxMagnitude) {
  const json& v = field(a, name);
  // Types are checked before get, here and in the other readers: the library's type error is not
  // an ActionError, so parseText would not catch it.
  if (!v.is_number()) throw ActionError(std::string("\"") + name + "\" must be a number");
  double d = v.get<double>();
  if (!std::isfinite(d) || d < low || d > high)
    throw ActionError(std::string("\"") + name + "\" must be from " + limitText(low) + " to " + limitText(high));
  return d;
}

// Seconds of game time: not negative, and not so many that the run could never get there.
double secondsField(const json& a, const char* name) {
  // The first call accepts the whole double range so that -5 gets the message about negative
  // values; the second applies the upper limit.
  if (number(a, name, -DBL_MAX, DBL_MAX) < 0) throw ActionError(std::string("\"") + name + "\" must not be negative");
  return number(a, name, 0, ScriptParser::maxSeconds);
}

std::string text(const json& a, const char* name) {
  const json& v = field(a, name);
  if (!v.is_string() || v.get_ref<const std::string&>().empty())
    throw ActionError(std::string("\"") + name + "\" must be a non-empty string");
  return v.get<std::string>();
}

// A side of the window: whole pixels, no more than the game ever draws at.
int wholePixels(const json& a, const char* name) {
  const double v = number(a, name, 1, Screen::largestSide);
  // 800.0 passes as 800, while 800.5 is within the range but refused here.
  if (v != std::floor(v)) throw ActionError(std::string("\"") + name + "\" must be a whole number of pixels");
  return static_cast<int>(v);
}

// With neither field, at stays empty and after stays 0, so the action follows the previous one
// without a delay.
void readTiming(const json& a, ScriptAction& out) {
  if (a.contains("at") && a.contains("after")) throw ActionError("give \"at\" or \"after\", not both");
  if (a.contains("at")) out.at = secondsField(a, "at");
  if (a.contains("after")) out.after = secondsField(a, "after");
}

// Key or button, for the key actions.
void readKey(const json& a, ScriptAction& out) {
  // The two sides are equal when both fields are given and when neither is, so one test refuses
  // both cases.
  if (a.contains("key") == a.contains("button")) throw ActionError("give a \"key\" or a \"button\"");
  if (a.contains("key")) out.key = text(a, "key");
  else out.button = text(a, "button");
}

// Point or widget, for the finger actions; optional for a release.
void readPlace(const json& a, ScriptAction& out, bool required) {
  if (a.contains("finger")) {
    const json& f = a["finger"];
    if (!f.is_number_integer() || f.get<long long>() < ScriptParser::mouseFinger ||
        f.get<long long>() > ScriptParser::maxFinger)
      throw ActionError("\"finger\" must be a whole number from -1 (the mouse) to " +
                        std::to_string(ScriptParser::maxFinger));
    out.finger = f.get<int>();
  }
  // One coordinate is enough to count as a point, so a lone "x" is told that "y" is needed too.
  bool hasPoint = a.contains("x") || a.contains("y");
  if (hasPoint && a.contains("widget")) throw ActionError("give \"x\" and \"y\" or a \"widget\", not both");
  if (hasPoint) {
    if (!a.contains("x") || !a.contains("y")) throw ActionError("a point needs both \"x\" and \"y\"");
    const double m = ScriptParser::maxPixels;
    out.point = Vec2{static_cast<float>(number(a, "x", -m, m)), static_cast<float>(number(a, "y", -m, m))};
  } else if (a.contains("widget")) {
    out.widget = text(a, "widget");
  } else if (required) {
    throw ActionError("give a point (\"x\", \"y\") or a \"widget\"");
  }
}

void readTimeout(const json& a, ScriptAction& out) {
  if (!a.contains("timeout")) return;
  // secondsField accepts 0, so zero is refused here first. Without the field the action keeps its
  // default time-out.
  if (number(a, "timeout", -DBL_MAX, DBL_MAX) <= 0)
    throw ActionError("\"timeout\" must be a positive number of seconds");
  out.timeout = secondsField(a, "timeout");
}

// Named commands and plain "debug" share this path. {"do": "setHour", "hour": 8, "timeout": 5}
// becomes the command setHour with args {"hour": 8} and a time-out of 5. For "debug" the command
// and args are then replaced by the fields of those names.
void readDebug(const json& a, ScriptAction& out) {
  out.kind = ScriptAction::Kind::Debug;
  out.command = out.name;
  out.args = json::object();
  for (auto& [k, v] : a.items())
    if (k != "do" && k != "at" && k != "after" && k != "timeout" && k != "comment") out.args[k] = v;
  readTimeout(a, out);
  if (out.name == "placePlayer") {
    if (a.contains("position") == a.contains("near")) throw ActionError("give a \"position\" or a \"near\" object name");
    if (a.contains("position")) {
      const json& p = a["position"];
      if (!p.is_array() || p.size() != 3 || !p[0].is_number() || !p[1].is_number() || !p[2].is_number())
        throw ActionError("\"position\" must be [x, y, z] in metres");
      for (const json& c : p)
        if (std::fabs(c.get<double>()) > ScriptParser::maxMetres)
          throw ActionError("\"position\" must be within " + limitText(ScriptParser::maxMetres) + " m of the origin");
    } else {
      // Called only for its check; the name is already in args.
      text(a, "near");
    }
  } else if (out.name == "setHour") {
    // A missing hour becomes -1 and so fails the range test below with the same message. Both 0
    // and 24 are accepted.
    double h = a.contains("hour") ? number(a, "hour") : -1;
    if (h < 0 || h > 24) throw ActionError("\"hour\" must be a number from 0 to 24");
  } else if (out.name == "damagePlayer") {
    if (!a.contains("amount") || number(a, "amount", 0, ScriptParser::maxMagnitude) <= 0) throw ActionError("\"amount\" must be a positive number");
  } else if (out.name == "debug") {
    if (!a.contains("command")) throw ActionError("\"command\" is missing");
    out.command = text(a, "command");
    out.args = a.contains("args") ? a["args"] : json::object();
    if (!out.args.is_object()) throw ActionError("\"args\" must be an object");
    // Each command checks its own fields when it runs; what none takes is refused now.
    if (std::string why = DebugArgs::checkNumbers(out.args); !why.empty()) throw ActionError("\"args\": " + why);
  }
}

// An axis by its name, or a game pad's axis by its number, and the value it is held at.
void readAxis(const json& a, ScriptAction& out) {
  out.kind = ScriptAction::Kind::Axis;
  if (a.contains("name") && a.contains("pad")) throw ActionError("give a \"name\" or a game-pad axis \"pad\", not both");
  if (!a.contains("pad")) {
    // With neither field given, text reports that "name" is missing.
    out.axis = text(a, "name");
  } else {
    const json& pad = a["pad"];
    if (!pad.is_number_integer() || pad.get<long long>() < 0 || pad.get<long long>() > ScriptParser::maxPadAxis)
      throw ActionError("\"pad\" must be a whole number from 0 to " + std::to_string(ScriptParser::maxPadAxis));
    out.pad = pad.get<int>();
  }
  out.value = static_cast<float>(number(a, "value"));
  // The test is on the float, so a double that rounds to exactly 1, such as 1.00000001, is
  // accepted.
  if (out.value < -1 || out.value > 1) throw ActionError("\"value\" must be from -1 to 1");
}

ScriptAction readAction(const json& a) {
  if (!a.is_object()) throw ActionError("an action must be an object");
  // contains must come first: operator[] on a const object may not be given a key that is absent.
  if (!a.contains("do") || !a["do"].is_string()) throw ActionError("the action has no \"do\"");
  ScriptAction out;
  out.name = a["do"].get<std::string>();
  auto allowed = allowedFields().find(out.name);
  if (allowed == allowedFields().end())
    throw ActionError("unknown action \"" + out.name + "\" (known: " + knownActions() + ")");
  for (auto& [k, v] : a.items())
    if (k != "do" && k != "at" && k != "after" && k != "comment" && !allowed->second.count(k))
      throw ActionError("\"" + out.name + "\" takes no \"" + k + "\"");
  readTiming(a, out);

  using K = ScriptAction::Kind;
  const std::string& n = out.name;
  bool fingerish = a.contains("finger") || a.contains("x") || a.contains("widget");
  if (n == "hold") {
    out.kind = K::Hold;
    readKey(a, out);
  } else if (n == "release" || n == "press") {
    // "press" and "release" serve keys and fingers alike, and the fields present decide which. A
    // finger release may leave out the place, but a press may not.
    if (fingerish) {
      out.kind = n == "press" ? K::FingerDown : K::FingerUp;
      if (a.contains("key") || a.contains("button")) throw ActionError("a finger action takes no key or button");
      readPlace(a, out, n == "press");
    } else {
      out.kind = n == "press" ? K::PressKey : K::Release;
      readKey(a, out);
    }
  } else if (n == "axis") {
    readAxis(a, out);
  } else if (n == "drag" || n == "tap") {
    out.kind = n == "drag" ? K::FingerMove : K::Tap;
    readPlace(a, out, true);
    // Only "drag" arrives here with "over"; the field table has already refused it for "tap".
    if (a.contains("over")) out.over = secondsField(a, "over");
  } else if (n == "wait") {
    out.kind = K::Wait;
    std::string error;
    // The condition's own error text is passed on as an ActionError, so it gets the action's line
    // like the others.
    if (!ScriptCondition::parse(text(a, "until"), out.until, error)) throw ActionError(error);
    readTimeout(a, out);
  } else if (n == "window") {
    out.kind = K::Window;
    out.width = wholePixels(a, "width");
    out.height = wholePixels(a, "height");
  } else if (n == "quit") {
    out.kind = K::Quit;
  } else {
    // What is left are the debug commands, since names outside the table were refused above.
    readDebug(a, out);
  }
  return out;
}

std::string located(const std::string& path, int line, const std::string& why) {
  return path + ":" + std::to_string(line) + ": " + why;
}

// A recording's real seconds of each frame, as the runtime steps them.
bool readFrameTimes(const json& list, std::vector<float>& out, std::string& error) {
  if (!list.is_array()) {
    error = "\"frameTimes\" must be a list of seconds, one a frame";
    return false;
  }
  out.reserve(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    const json& v = list[i];
    // Anything but a number becomes -1 and fails the range test, so one message covers both
    // mistakes.
    const double s = v.is_number() ? v.get<double>() : -1.0;
    // The 1e-6 leaves room for rounding in a frame recorded at the maximum. Put as a negated
    // range, the test would refuse NaN as well.
    if (!(s >= 0.0 && s <= Time::maximumDeltaTime + 1e-6)) {
      error = "\"frameTimes\" entry " + std::to_string(i + 1) + " is " + v.dump() + "; each must be a number of seconds from 0 to 1/3";
      return false;
    }
    out.push_back(static_cast<float>(s));
  }
  return true;
}

}  // namespace

bool ScriptParser::parseText(const std::string& source, const std::string& path, Script& out, std::string& error) {
  TextLayout layout = layoutOf(source);
  if (layout.tooDeepAt) {
    error = located(path, lineAt(source, *layout.tooDeepAt),
                    "values nest deeper than " + std::to_string(maxDepth) + " levels of [ ] and { }");
    return false;
  }
  json doc;
  DocumentReader reader(doc);
  // The first true refuses text behind the document and the second allows comments, which is why
  // layoutOf skips them too. The result is not needed, as reader.failed tells the same.
  json::sax_parse(source, &reader, json::input_format_t::json, true, true);
  if (reader.failed) {
    // The library reports how many bytes it had read, so the offending one is at that count less
    // one; a count of 0 stays at the start.
    error = located(path, lineAt(source, reader.byte > 0 ? reader.byte - 1 : 0), "not valid JSON: " + reader.why);
    return false;
  }
  if (!doc.is_object() || !doc.contains("actions") || !doc["actions"].is_array()) {
    error = located(path, 1, "a script is an object with an \"actions\" list");
    return false;
  }
  for (auto& [k, v] : doc.items())
    if (k != "actions" && k != "name" && k != "comment" && k != "settings" && k != "frameTimes") {
      error = located(path, 1, "unknown top-level field \"" + k +
                                   "\" (a script has \"actions\", \"name\", \"comment\", \"settings\", \"frameTimes\")");
      return false;
    }
  if (doc.contains("settings") && !doc["settings"].is_object()) {
    error = located(path, 1, "\"settings\" must be an object of setting names and values");
    return false;
  }
  Script script;
  script.path = path;
  if (doc.contains("settings")) script.settings = doc["settings"];
  if (doc.contains("frameTimes") && !readFrameTimes(doc["frameTimes"], script.frameTimes, error)) {
    // readFrameTimes leaves only the reason in error. Path and line are added here, and the line
    // is that of the field's name, not of the bad entry.
    error = located(path, lineAt(source, source.find("\"frameTimes\"")), error);
    return false;
  }
  const json& actions = doc["actions"];
  script.actions.reserve(actions.size());
  for (std::size_t i = 0; i < actions.size(); ++i) {
    int line = i < layout.actionLines.size() ? layout.actionLines[i] : 1;
    try {
      script.actions.push_back(readAction(actions[i]));
      script.actions.back().line = line;
    } catch (const ActionError& e) {
      error = located(path, line, "action " + std::to_string(i + 1) + ": " + e.what());
      return false;
    }
  }
  out = std::move(script);
  return true;
}

bool ScriptParser::parseFile(const std::string& path, Script& out, std::string& error) {
  std::string text;
  // read returns an empty string on success. Its failures carry only the path, as there is no text
  // yet to take a line from.
  if (std::string why = RegularFile::read(path, maxFileBytes, text); !why.empty()) {
    error = path + ": cannot read the script file: " + why;
    return false;
  }
  return parseText(text, path, out, error);
}
