#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class SceneObject;

// The record the game's publisher keeps online, "Informativo.json".
struct set {
  std::string informativo;
  long long VersaoQVR = 0;
  std::string linkUpdate;
  std::string linkUpdateDEMO;
};

// Checks once per scene whether a newer build is published and then shows the update
// button. Nothing about the game changes when the check fails.
class GameVersion : public Component {
 public:
  std::optional<set> data;  // the record once it has arrived
  int VersaoLocal = 1;      // this build's version number
  bool atv = true;          // the check is enabled
  bool ok = false;          // the request has been sent
  Ref<SceneObject> ButUpdate;

  // Configuration: where the record lives (empty: never ask) and the store page the
  // in-game panel's update button opens. Set by the program from its options.
  static inline std::string baseAddress;
  static inline std::string storePage;
  static constexpr const char* Document = "Informativo.json";
  static constexpr double TimeoutSeconds = 5.0;
  static constexpr std::size_t MaxBytes = 64 * 1024;

  void GoUpdate();
  void GoUpdateDEMO();

  void onStart() override;
  void onFrame() override;
  void onDestroy() override;
  bool callOperation(std::string_view name) override;

  // The record from a document: missing keys keep their defaults; a document that is not
  // a JSON object, nests too deep, or holds a key of the wrong type is no record.
  static std::optional<set> parseRecord(std::string_view body);
  // The document's address under the base address.
  static std::string documentUrl(const std::string& base);

 private:
  void requestRecord();
  void put();
  void registerProbes();

  double arrivedAt_ = -1.0;  // game time the record arrived
  static inline GameVersion* probeOwner_ = nullptr;
};
