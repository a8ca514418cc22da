// Any bytes as the published version record: an accepted record holds exactly the
// document's values (a key missing keeps its default), and written back as JSON it reads
// again as the same record.
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string_view>

#include "menus/GameVersion.h"

namespace {

// Compares field by field, so a field added to the record has to be added here too, or the round
// trip would not notice its loss.
bool same(const set& a, const set& b) {
  return a.informativo == b.informativo && a.VersaoQVR == b.VersaoQVR && a.linkUpdate == b.linkUpdate &&
         a.linkUpdateDEMO == b.linkUpdateDEMO;
}

// A missing key must have left the string empty, and a present one must be a string with exactly
// this text. Anything else aborts, which the fuzzer reports as a crash.
void checkString(const nlohmann::json& doc, const char* key, const std::string& got) {
  auto it = doc.find(key);
  if (it == doc.end() ? !got.empty() : (!it->is_string() || it->get<std::string>() != got)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const std::optional<set> record = GameVersion::parseRecord(body);
  if (!record) return 0;
  // A second, independent reading to hold the record against; the last argument turns exceptions
  // off, so bad JSON comes back as discarded.
  const nlohmann::json doc = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) std::abort();
  // The number is compared as text, so one cut down to fit the record's type would show as
  // different digits.
  if (auto it = doc.find("VersaoQVR"); it == doc.end() ? record->VersaoQVR != 0
                                                        : !it->is_number_integer() || it->dump() != std::to_string(record->VersaoQVR))
    std::abort();
  checkString(doc, "informativo", record->informativo);
  checkString(doc, "linkUpdate", record->linkUpdate);
  checkString(doc, "linkUpdateDEMO", record->linkUpdateDEMO);
  const nlohmann::json back = {{"informativo", record->informativo},
                               {"VersaoQVR", record->VersaoQVR},
                               {"linkUpdate", record->linkUpdate},
                               {"linkUpdateDEMO", record->linkUpdateDEMO}};
  // By default dump throws on invalid UTF-8; with replace it writes a substitute character, and
  // the comparison below catches the change.
  const std::optional<set> again = GameVersion::parseRecord(back.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  if (!again || !same(*again, *record)) std::abort();
  return 0;
}
