#pragma once
#include <stdexcept>
#include <string>

// Thrown when an empty handle is used. Hook dispatch catches it and ends that invocation
// there; the next invocation starts afresh.
class MissingReference : public std::runtime_error {
 public:
  explicit MissingReference(const std::string& what = "missing reference") : std::runtime_error(what) {}
};
