#pragma once
#include <string>
#include <string_view>

#include "core/scene/Component.h"

// Opens web pages for menu buttons; a button gives the address in `address`.
class OpenUrl : public Component {
 public:
  std::string address;  // what the "Open" operation opens

  void Open(const std::string& value);
  bool callOperation(std::string_view name) override;
};
