#include "menus/GameVersion.h"

#include <nlohmann/json.hpp>

#include "core/ReportProbes.h"
#include "core/net/HttpClient.h"
#include "core/os/SystemShell.h"
#include "core/scene/SceneObject.h"
#include "core/time/Time.h"

namespace {

constexpr int MaxDepth = 32;
constexpr double PutDelay = 2.0;  // s after the record arrives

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
    if (!it->is_number_integer()) return std::nullopt;
    record.VersaoQVR = it->get<long long>();
  }
  if (!readString(doc, "informativo", record.informativo) || !readString(doc, "linkUpdate", record.linkUpdate) ||
      !readString(doc, "linkUpdateDEMO", record.linkUpdateDEMO))
    return std::nullopt;
  return record;
}

std::string GameVersion::documentUrl(const std::string& base) {
  if (base.empty()) return "";
  return base.back() == '/' ? base + Document : base + "/" + Document;
}

void GameVersion::onStart() { registerProbes(); }

void GameVersion::onFrame() {
  if (!atv) return;
  if (!ok) {
    requestRecord();
    ok = true;  // never asked again, whatever the answer
  }
  // The record's button check runs every frame from two seconds after it arrived.
  if (data && Time::time() >= arrivedAt_ + PutDelay) put();
}

void GameVersion::requestRecord() {
  const std::string url = documentUrl(baseAddress);
  if (url.empty()) return;  // no address configured: no request at all
  const Ref<GameVersion> self(this);
  HttpClient::request(url, {TimeoutSeconds, MaxBytes}, [self](const HttpResponse& r) {
    if (!self || !r.ok) return;
    if (auto record = parseRecord(r.body)) {
      self->data = std::move(record);
      self->arrivedAt_ = Time::time();
    }
  });
}

void GameVersion::put() {
  if (ButUpdate && VersaoLocal != data->VersaoQVR && !ButUpdate->activeSelf()) ButUpdate->setActive(true);
}

void GameVersion::GoUpdate() {
  if (data) SystemShell::openUrl(data->linkUpdate);
}

void GameVersion::GoUpdateDEMO() {
  if (data) SystemShell::openUrl(data->linkUpdateDEMO);
}

bool GameVersion::callOperation(std::string_view name) {
  if (name == "GoUpdate")
    GoUpdate();
  else if (name == "GoUpdateDEMO")
    GoUpdateDEMO();
  else if (name == "put")
    put();
  else
    return false;
  return true;
}

void GameVersion::registerProbes() {
  probeOwner_ = this;
  const Ref<GameVersion> self(this);
  ReportProbes::add("version.button", [self]() -> nlohmann::json {
    return self && self->ButUpdate ? nlohmann::json(self->ButUpdate->activeSelf()) : nlohmann::json(nullptr);
  });
}

void GameVersion::onDestroy() {
  if (probeOwner_ != this) return;
  probeOwner_ = nullptr;
  ReportProbes::remove("version.button");
}
