// The record's reader, apart from the component so the fuzz target builds it alone.
#include "menus/GameVersion.h"

#include <limits>

#include <nlohmann/json.hpp>

namespace {

constexpr int MaxDepth = 32;

// Nesting counted outside strings, so a hostile document never reaches the parser deep.
bool shallowEnough(std::string_view body) {
  int depth = 0;
  bool inString = false, escaped = false;
  for (char c : body) {
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') inString = true;
    if (c == '[' || c == '{') {
      if (++depth > MaxDepth) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

bool readString(const nlohmann::json& doc, const char* key, std::string& out) {
  auto it = doc.find(key);
  if (it == doc.end()) return true;
  if (!it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

}  // namespace

std::optional<set> GameVersion::parseRecord(std::string_view body) {
  if (body.size() > MaxBytes || !shallowEnough(body)) return std::nullopt;
  nlohmann::json doc = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  set record;
  if (auto it = doc.find("VersaoQVR"); it != doc.end()) {
    // A number past the largest version would wrap round to a small one.
    if (!it->is_number_integer() ||
        (it->is_number_unsigned() && it->get<unsigned long long>() > std::numeric_limits<long long>::max()))
      return std::nullopt;
    record.VersaoQVR = it->get<long long>();
  }
  if (!readString(doc, "informativo", record.informativo) || !readString(doc, "linkUpdate", record.linkUpdate) ||
      !readString(doc, "linkUpdateDEMO", record.linkUpdateDEMO))
    return std::nullopt;
  return record;
}

