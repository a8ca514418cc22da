/*
 * Requests a small published record and shows the update button when its version number differs
 * from this build's. The first enabled frame sends the request, and the reply handler keeps the
 * parsed record with its arrival time. Once the delay has passed, each enabled frame runs the
 * button check. A failed request or unreadable record leaves data empty, and then the link methods
 * do nothing.
 */
#include "menus/GameVersion.h"

#include <nlohmann/json.hpp>

#include "core/ReportProbes.h"
#include "core/net/HttpClient.h"
#include "core/os/SystemShell.h"
#include "core/scene/SceneObject.h"
#include "core/time/Time.h"

namespace {

constexpr double PutDelay = 2.0;  // s after the record arrives

}  // namespace

std::string GameVersion::documentUrl(const std::string& base) {
  if (base.empty()) return "";
  // The slash is added only when missing, so a base with or without one gives the same address.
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
  // The reply may come after this component is gone, so the handler holds a Ref and tests it
  // before touching any member.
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
  // The probe reports null, not false, when there is no component or button to ask.
  ReportProbes::add("version.button", [self]() -> nlohmann::json {
    return self && self->ButUpdate ? nlohmann::json(self->ButUpdate->activeSelf()) : nlohmann::json(nullptr);
  });
}

void GameVersion::onDestroy() {
  // Instances share one probe name. If a later one has registered since, it owns the probe, and
  // destroying the earlier one must not remove it.
  if (probeOwner_ != this) return;
  probeOwner_ = nullptr;
  ReportProbes::remove("version.button");
}
