/*
 * Turns the text of a condition into a tree of nodes and later tests that tree against values a
 * lookup supplies. The parser goes down from || through && to !, brackets and comparisons, so each
 * level binds tighter than the one before it, and it notes field names as it meets them.
 * Evaluation walks the finished tree and asks the lookup for a field when it reaches one.
 */
#include "app/script/ScriptCondition.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

using nlohmann::json;

// Which members count depends on kind: Not has only left, while And, Or and Compare have both
// sides, and op is filled for Compare alone.
struct ScriptCondition::Node {
  enum class Kind { Literal, Field, Not, And, Or, Compare };
  Kind kind = Kind::Literal;
  json literal;
  std::string field;
  std::string op;
  std::shared_ptr<const Node> left, right;
};

namespace {

using Node = ScriptCondition::Node;
using NodePtr = std::shared_ptr<const Node>;

bool truthy(const json& v) {
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number()) return v.get<double>() != 0.0;
  return !v.is_null();
}

bool compare(const json& a, const std::string& op, const json& b) {
  // Equality works across JSON types, and the library compares numbers by value, so an integer
  // field holding 3 equals the literal 3, which the parser stores as a double.
  if (op == "==") return a == b;
  if (op == "!=") return a != b;
  // For a null field a, both a < 5 and a >= 5 are false, so !(a < 5) is not the same test as a >=
  // 5.
  if (!a.is_number() || !b.is_number()) return false;  // order only between numbers
  double x = a.get<double>(), y = b.get<double>();
  if (op == "<") return x < y;
  if (op == "<=") return x <= y;
  if (op == ">") return x > y;
  return x >= y;
}

// Recursive descent over the text; throws std::runtime_error with the reason.
class ConditionParser {
 public:
  ConditionParser(const std::string& text, std::vector<std::string>& fields) : s_(text), fields_(fields) {}

  NodePtr parseAll() {
    NodePtr n = parseOr();
    skipSpace();
    // Text left after a complete condition is an error: "a b" reads a, then stops at column 3.
    if (i_ < s_.size()) fail("unexpected '" + s_.substr(i_, 20) + (s_.size() - i_ > 20 ? "...'" : "'"));
    return n;
  }

 private:
  [[noreturn]] void fail(const std::string& why) const {
    throw std::runtime_error(why + " at column " + std::to_string(i_ + 1));
  }
  void skipSpace() {
    while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
  }
  // Moves past the token only on a match, though the spaces before it stay skipped either way. At
  // the end of the text i_ equals the size, which compare accepts.
  bool eat(const std::string& token) {
    skipSpace();
    if (s_.compare(i_, token.size(), token) != 0) return false;
    i_ += token.size();
    return true;
  }
  static NodePtr binary(Node::Kind kind, NodePtr l, NodePtr r, std::string op = "") {
    auto n = std::make_shared<Node>();
    n->kind = kind;
    n->left = std::move(l);
    n->right = std::move(r);
    n->op = std::move(op);
    return n;
  }

  // The loop makes a chain lean left: a || b || c becomes (a || b) || c. Such a chain deepens the
  // tree without brackets, which is why the terms are bounded too.
  NodePtr parseOr() {
    NodePtr n = parseAnd();
    while (eat("||")) n = binary(Node::Kind::Or, n, parseAnd());
    return n;
  }
  NodePtr parseAnd() {
    NodePtr n = parseUnary();
    while (eat("&&")) n = binary(Node::Kind::And, n, parseUnary());
    return n;
  }
  // Brackets and ! nest; both the nesting and the number of terms are bounded, so neither
  // reading nor testing a condition can run out of stack.
  NodePtr parseUnary() {
    skipSpace();
    // A stray != is left for parseOperand to refuse, instead of being taken as a ! with = behind
    // it.
    if (s_.compare(i_, 2, "!=") != 0 && eat("!")) {
      Nesting in(*this);
      // The negation covers a whole comparison, so !a == 1 means !(a == 1).
      return binary(Node::Kind::Not, parseUnary(), nullptr);
    }
    if (eat("(")) {
      Nesting in(*this);
      NodePtr n = parseOr();
      if (!eat(")")) fail("missing ')'");
      // A closed bracket is not an operand, so (a) == 1 leaves "== 1" unread and parseAll refuses
      // it.
      return n;
    }
    NodePtr left = parseOperand();
    // The two-character operators come first; otherwise <= would be read as < and the = would be
    // left over.
    for (const char* op : {"==", "!=", "<=", ">=", "<", ">"})
      if (eat(op)) return binary(Node::Kind::Compare, left, parseOperand(), op);
    return left;
  }
  struct Nesting {
    explicit Nesting(ConditionParser& p) : p_(p) {
      if (++p_.depth_ > ScriptCondition::maxDepth)
        p_.fail("brackets and ! nest deeper than " + std::to_string(ScriptCondition::maxDepth) + " levels");
    }
    ~Nesting() { --p_.depth_; }
    ConditionParser& p_;
  };

  NodePtr parseOperand() {
    skipSpace();
    if (i_ >= s_.size()) fail("a field or a value is missing");
    if (++terms_ > ScriptCondition::maxTerms)
      fail("a condition has at most " + std::to_string(ScriptCondition::maxTerms) + " fields and values");
    auto n = std::make_shared<Node>();
    char c = s_[i_];
    if (c == '"') {
      // The string ends at the next quote. A backslash has no special meaning, so a value cannot
      // contain a quote.
      std::size_t end = s_.find('"', i_ + 1);
      if (end == std::string::npos) fail("unclosed string");
      n->literal = s_.substr(i_ + 1, end - i_ - 1);
      i_ = end + 1;
    } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.') {
      double v = 0;
      const char* from = s_.data() + i_;
#ifdef __EMSCRIPTEN__
      // The browser build's library has no floating-point from_chars; the program keeps the "C" locale.
      char* end = nullptr;
      v = std::strtod(from, &end);
      if (end == from || !std::isfinite(v)) fail("bad number");
#else
      auto [end, ec] = std::from_chars(from, s_.data() + s_.size(), v);
      if (ec != std::errc() || !std::isfinite(v)) fail("bad number");
#endif
      n->literal = v;
      i_ += static_cast<std::size_t>(end - from);
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      std::string word = readWord();
      if (word == "true" || word == "false") {
        n->literal = word == "true";
      } else if (word == "null") {
        n->literal = nullptr;
      } else {
        n->kind = Node::Kind::Field;
        n->field = word;
        // Repeats are kept: "a > 1 && a < 5" lists a twice.
        fields_.push_back(word);
      }
    } else {
      fail(std::string("unexpected '") + c + "'");
    }
    return n;
  }
  std::string readWord() {
    std::size_t start = i_;
    while (i_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[i_])) || s_[i_] == '_' || s_[i_] == '.')) ++i_;
    std::string w = s_.substr(start, i_ - start);
    // The caller has already seen a letter or underscore, so w is never empty and back() is valid.
    if (w.back() == '.' || w.find("..") != std::string::npos) fail("bad field name '" + w + "'");
    return w;
  }

  const std::string& s_;
  std::vector<std::string>& fields_;
  std::size_t i_ = 0;
  int depth_ = 0;
  int terms_ = 0;
};

// The sides of a Compare come from parseOperand, so they are a field or a literal and need no
// deeper walk.
json valueOf(const Node& n, const ScriptCondition::Lookup& lookup) {
  return n.kind == Node::Kind::Field ? lookup(n.field) : n.literal;
}

bool evaluateNode(const Node& n, const ScriptCondition::Lookup& lookup) {
  switch (n.kind) {
    case Node::Kind::Not:
      return !evaluateNode(*n.left, lookup);
    case Node::Kind::And:
      // When the left side is false the right one is not evaluated, so its fields are not looked
      // up.
      return evaluateNode(*n.left, lookup) && evaluateNode(*n.right, lookup);
    case Node::Kind::Or:
      return evaluateNode(*n.left, lookup) || evaluateNode(*n.right, lookup);
    case Node::Kind::Compare:
      return compare(valueOf(*n.left, lookup), n.op, valueOf(*n.right, lookup));
    default:
      return truthy(valueOf(n, lookup));
  }
}

}  // namespace

bool ScriptCondition::parse(const std::string& text, ScriptCondition& out, std::string& error) {
  // Filled apart from out, so a failed parse leaves the caller's condition as it was.
  ScriptCondition c;
  c.text_ = text;
  try {
    c.root_ = ConditionParser(text, c.fields_).parseAll();
  } catch (const std::runtime_error& e) {
    std::string shown = text.size() > 80 ? text.substr(0, 80) + "..." : text;
    error = "bad condition \"" + shown + "\": " + e.what();
    return false;
  }
  out = std::move(c);
  return true;
}

// A condition that was never parsed has no root and is false.
bool ScriptCondition::evaluate(const Lookup& lookup) const { return root_ && evaluateNode(*root_, lookup); }
