#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// A small test over report fields that a script waits for: comparisons of a field with
// a value or another field (== != < <= > >=), joined by && and ||, negated with !, in
// brackets. A bare field is true when it is true, a non-zero number or any other value
// but null. Examples: "player.driving == true", "clock.hour >= 20 && !clock.rain".
class ScriptCondition {
 public:
  using Lookup = std::function<nlohmann::json(const std::string& field)>;
  static constexpr int maxDepth = 64;   // brackets and ! inside each other
  static constexpr int maxTerms = 256;  // fields and values in one condition

  // Parses text; on failure returns false and says why in error.
  static bool parse(const std::string& text, ScriptCondition& out, std::string& error);

  bool evaluate(const Lookup& lookup) const;
  // The report fields it reads, in order of appearance.
  const std::vector<std::string>& fields() const { return fields_; }
  const std::string& text() const { return text_; }

  struct Node;

 private:
  std::shared_ptr<const Node> root_;
  std::vector<std::string> fields_;
  std::string text_;
};
