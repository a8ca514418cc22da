#include "app/script/ScriptParser.h"

#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

using nlohmann::json;

namespace {

// Why an action is refused; caught and given the action's line.
struct ActionError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

int lineAt(const std::string& text, std::size_t byte) {
  int line = 1;
  for (std::size_t i = 0; i < byte && i < text.size(); ++i) line += text[i] == '\n';
  return line;
}

// The byte offsets where the entries of the top-level "actions" array start, found by a
// scan that skips strings and comments (the parser itself keeps no positions).
std::vector<std::size_t> actionOffsets(const std::string& t) {
  std::vector<std::size_t> out;
  std::vector<char> stack;
  std::string lastRootString;
  bool inActions = false, expectEntry = false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    char c = t[i];
    bool comment = c == '/' && i + 1 < t.size() && (t[i + 1] == '/' || t[i + 1] == '*');
    if (inActions && stack.size() == 2 && expectEntry && !comment && !std::isspace(static_cast<unsigned char>(c)) &&
        c != ']' && c != ',') {
      out.push_back(i);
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
      if (stack.size() == 1) lastRootString = t.substr(start, i - start);
    } else if (c == '{' || c == '[') {
      if (c == '[' && stack.size() == 1) inActions = expectEntry = lastRootString == "actions";
      stack.push_back(c);
    } else if (c == '}' || c == ']') {
      if (!stack.empty()) stack.pop_back();
      if (stack.size() == 1) inActions = false;
    } else if (c == ',' && inActions && stack.size() == 2) {
      expectEntry = true;
    }
  }
  return out;
}

const std::map<std::string, std::set<std::string>>& allowedFields() {
  static const std::map<std::string, std::set<std::string>> f = {
      {"hold", {"key", "button"}},
      {"release", {"key", "button", "finger", "x", "y", "widget"}},
      {"press", {"key", "button", "finger", "x", "y", "widget"}},
      {"axis", {"name", "value"}},
      {"drag", {"finger", "x", "y", "widget", "over"}},
      {"tap", {"finger", "x", "y", "widget"}},
      {"wait", {"until", "timeout"}},
      {"placePlayer", {"position", "near"}},
      {"setHour", {"hour"}},
      {"startRain", {}},
      {"damagePlayer", {"amount"}},
      {"debug", {"command", "args"}},
      {"quit", {}},
  };
  return f;
}

std::string knownActions() {
  std::string s;
  for (auto& [name, fields] : allowedFields()) s += (s.empty() ? "" : ", ") + name;
  return s;
}

double number(const json& a, const char* field) {
  if (!a[field].is_number()) throw ActionError(std::string("\"") + field + "\" must be a number");
  return a[field].get<double>();
}

std::string text(const json& a, const char* field) {
  if (!a[field].is_string() || a[field].get<std::string>().empty())
    throw ActionError(std::string("\"") + field + "\" must be a non-empty string");
  return a[field].get<std::string>();
}

void readTiming(const json& a, ScriptAction& out) {
  if (a.contains("at") && a.contains("after")) throw ActionError("give \"at\" or \"after\", not both");
  if (a.contains("at")) {
    out.at = number(a, "at");
    if (*out.at < 0) throw ActionError("\"at\" must not be negative");
  }
  if (a.contains("after")) {
    out.after = number(a, "after");
    if (out.after < 0) throw ActionError("\"after\" must not be negative");
  }
}

// Key or button, for the key actions.
void readKey(const json& a, ScriptAction& out) {
  if (a.contains("key") == a.contains("button")) throw ActionError("give a \"key\" or a \"button\"");
  if (a.contains("key")) out.key = text(a, "key");
  else out.button = text(a, "button");
}

// Point or widget, for the finger actions; optional for a release.
void readPlace(const json& a, ScriptAction& out, bool required) {
  if (a.contains("finger")) {
    if (!a["finger"].is_number_integer()) throw ActionError("\"finger\" must be a whole number");
    out.finger = a["finger"].get<int>();
  }
  bool hasPoint = a.contains("x") || a.contains("y");
  if (hasPoint && a.contains("widget")) throw ActionError("give \"x\" and \"y\" or a \"widget\", not both");
  if (hasPoint) {
    if (!a.contains("x") || !a.contains("y")) throw ActionError("a point needs both \"x\" and \"y\"");
    out.point = Vec2{static_cast<float>(number(a, "x")), static_cast<float>(number(a, "y"))};
  } else if (a.contains("widget")) {
    out.widget = text(a, "widget");
  } else if (required) {
    throw ActionError("give a point (\"x\", \"y\") or a \"widget\"");
  }
}

void readDebug(const json& a, ScriptAction& out) {
  out.kind = ScriptAction::Kind::Debug;
  out.command = out.name;
  out.args = json::object();
  for (auto& [k, v] : a.items())
    if (k != "do" && k != "at" && k != "after") out.args[k] = v;
  if (out.name == "placePlayer") {
    if (a.contains("position") == a.contains("near")) throw ActionError("give a \"position\" or a \"near\" object name");
    if (a.contains("position")) {
      const json& p = a["position"];
      if (!p.is_array() || p.size() != 3 || !p[0].is_number() || !p[1].is_number() || !p[2].is_number())
        throw ActionError("\"position\" must be [x, y, z] in metres");
    } else {
      text(a, "near");
    }
  } else if (out.name == "setHour") {
    double h = a.contains("hour") ? number(a, "hour") : -1;
    if (h < 0 || h > 24) throw ActionError("\"hour\" must be a number from 0 to 24");
  } else if (out.name == "damagePlayer") {
    if (!a.contains("amount") || number(a, "amount") <= 0) throw ActionError("\"amount\" must be a positive number");
  } else if (out.name == "debug") {
    if (!a.contains("command")) throw ActionError("\"command\" is missing");
    out.command = text(a, "command");
    out.args = a.contains("args") ? a["args"] : json::object();
    if (!out.args.is_object()) throw ActionError("\"args\" must be an object");
  }
}

ScriptAction readAction(const json& a) {
  if (!a.is_object()) throw ActionError("an action must be an object");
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
    if (fingerish) {
      out.kind = n == "press" ? K::FingerDown : K::FingerUp;
      if (a.contains("key") || a.contains("button")) throw ActionError("a finger action takes no key or button");
      readPlace(a, out, n == "press");
    } else {
      out.kind = n == "press" ? K::PressKey : K::Release;
      readKey(a, out);
    }
  } else if (n == "axis") {
    out.kind = K::Axis;
    out.axis = text(a, "name");
    out.value = static_cast<float>(number(a, "value"));
    if (out.value < -1 || out.value > 1) throw ActionError("\"value\" must be from -1 to 1");
  } else if (n == "drag" || n == "tap") {
    out.kind = n == "drag" ? K::FingerMove : K::Tap;
    readPlace(a, out, true);
    if (a.contains("over")) out.over = number(a, "over");
    if (out.over < 0) throw ActionError("\"over\" must not be negative");
  } else if (n == "wait") {
    out.kind = K::Wait;
    std::string error;
    if (!ScriptCondition::parse(text(a, "until"), out.until, error)) throw ActionError(error);
    if (a.contains("timeout")) out.timeout = number(a, "timeout");
    if (out.timeout <= 0) throw ActionError("\"timeout\" must be a positive number of seconds");
  } else if (n == "quit") {
    out.kind = K::Quit;
  } else {
    readDebug(a, out);
  }
  return out;
}

std::string located(const std::string& path, int line, const std::string& why) {
  return path + ":" + std::to_string(line) + ": " + why;
}

}  // namespace

bool ScriptParser::parseText(const std::string& source, const std::string& path, Script& out, std::string& error) {
  json doc;
  try {
    doc = json::parse(source, nullptr, true, true);
  } catch (const json::parse_error& e) {
    std::string why = e.what();
    if (auto pos = why.find("syntax error"); pos != std::string::npos) why = why.substr(pos);
    error = located(path, lineAt(source, e.byte > 0 ? e.byte - 1 : 0), "not valid JSON: " + why);
    return false;
  }
  if (!doc.is_object() || !doc.contains("actions") || !doc["actions"].is_array()) {
    error = located(path, 1, "a script is an object with an \"actions\" list");
    return false;
  }
  for (auto& [k, v] : doc.items())
    if (k != "actions" && k != "name" && k != "comment") {
      error = located(path, 1, "unknown top-level field \"" + k + "\" (a script has \"actions\", \"name\", \"comment\")");
      return false;
    }
  std::vector<std::size_t> offsets = actionOffsets(source);
  Script script;
  script.path = path;
  const json& actions = doc["actions"];
  for (std::size_t i = 0; i < actions.size(); ++i) {
    int line = i < offsets.size() ? lineAt(source, offsets[i]) : 1;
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
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot read the script file";
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return parseText(text.str(), path, out, error);
}
