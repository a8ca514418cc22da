// Any bytes as a settings file: what is kept is finite, and what the store would write
// back reads again as the same values with nothing dropped.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "core/SettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  static const SettingsStore::Kinds kinds = {{"Camera", SettingsStore::Kind::Int}, {"Music", SettingsStore::Kind::Float}};
  SettingsStore::Reading r = SettingsStore::parse(text, kinds);
  if (!r.error.empty()) {
    if (!r.values.empty()) std::abort();
    return 0;
  }
  nlohmann::json back = nlohmann::json::object();
  for (auto& [key, v] : r.values) {
    if (const float* f = std::get_if<float>(&v)) {
      if (!std::isfinite(*f)) std::abort();
      back[key] = *f;
    } else {
      back[key] = std::get<int>(v);
    }
  }
  SettingsStore::Reading again = SettingsStore::parse(back.dump(2), kinds);
  if (!again.error.empty() || !again.dropped.empty() || again.values != r.values) std::abort();
  return 0;
}
