#pragma once
#include <cstddef>
#include <memory>
#include <type_traits>

#include "core/scene/MissingReference.h"

// Shared by an object or component and every handle to it; cleared the moment the
// target is destroyed so handles empty at once.
struct LifeToken {
  bool alive = true;
};

// Base of everything a Ref can point to.
class Tracked {
 public:
  Tracked() : token_(std::make_shared<LifeToken>()) {}
  Tracked(const Tracked&) = delete;
  Tracked& operator=(const Tracked&) = delete;
  virtual ~Tracked() { token_->alive = false; }

  const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }
  bool alive() const { return token_->alive; }

 protected:
  friend class Scene;
  void markDead() { token_->alive = false; }

 private:
  std::shared_ptr<LifeToken> token_;
};

// A weak handle to a scene object or component: empty when unset and again as soon as
// its target is destroyed. Using an empty handle throws MissingReference.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p) {
    if (p) token_ = static_cast<const Tracked*>(p)->lifeToken();
  }
  Ref(T& p) : Ref(&p) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& o) : ptr_(o.get()) {
    if (ptr_) token_ = o.token();
  }

  bool valid() const { return ptr_ && token_ && token_->alive; }
  explicit operator bool() const { return valid(); }
  T* get() const { return valid() ? ptr_ : nullptr; }
  T& operator*() const { return *checked(); }
  T* operator->() const { return checked(); }
  void reset() {
    ptr_ = nullptr;
    token_.reset();
  }

  // The same target seen as another class; empty when it is not one.
  template <class U>
  Ref<U> as() const {
    return Ref<U>(dynamic_cast<U*>(get()));
  }

  const std::shared_ptr<LifeToken>& token() const { return token_; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  T* checked() const {
    if (!valid()) throw MissingReference();
    return ptr_;
  }

  T* ptr_ = nullptr;
  std::shared_ptr<LifeToken> token_;
};
