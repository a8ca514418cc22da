#pragma once
#include <memory>

#include "core/render/Material.h"
#include "core/scene/MissingReference.h"

// A handle to a shared material asset. Copies share the material, so changing it through
// any copy changes every visual that uses it. An empty handle throws MissingReference
// when used, like any other missing reference.
class MaterialRef {
 public:
  MaterialRef() = default;
  MaterialRef(std::nullptr_t) {}
  explicit MaterialRef(std::shared_ptr<Material> m) : m_(std::move(m)) {}

  static MaterialRef create(const Rgba& color = Rgba::white(), std::string name = "");
  // A new material with the same values (an instance of its own).
  MaterialRef clone() const { return MaterialRef(std::make_shared<Material>(checked())); }

  bool valid() const { return m_ != nullptr; }
  explicit operator bool() const { return valid(); }
  Material* get() const { return m_.get(); }
  Material& operator*() const { return checked(); }
  Material* operator->() const { return &checked(); }

  friend bool operator==(const MaterialRef& a, const MaterialRef& b) { return a.m_ == b.m_; }

 private:
  Material& checked() const {
    if (!m_) throw MissingReference();
    return *m_;
  }
  std::shared_ptr<Material> m_;
};
