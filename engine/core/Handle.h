#pragma once

#include <memory>
#include <stdexcept>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

// Thrown when a dead handle is dereferenced; the engine's callback isolation
// logs it, so a stale reference costs one callback, not the process.
class MissingObjectError : public std::runtime_error {
  public:
    MissingObjectError() : std::runtime_error("access to a destroyed object") {}
};

// Weak reference to an Object (GameObject or Component). Reports the object as
// absent once it has been destroyed, wherever the handle is kept.
template <class T>
class Handle {
  public:
    Handle() = default;
    Handle(std::nullptr_t) {}                                        // NOLINT(google-explicit-constructor)
    Handle(T* p) : ptr_(p), token_(p ? p->lifeToken() : nullptr) {}  // NOLINT
    Handle(T& r) : ptr_(&r), token_(r.lifeToken()) {}                // NOLINT

    template <class U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
        Handle(const Handle<U>& o)  // NOLINT(google-explicit-constructor)
        : ptr_(o.Get()), token_(ptr_ ? o.token() : nullptr) {}

    T* Get() const { return token_ && token_->alive ? ptr_ : nullptr; }
    bool IsAlive() const { return Get() != nullptr; }
    explicit operator bool() const { return IsAlive(); }

    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }

    void Reset() {
        ptr_ = nullptr;
        token_.reset();
    }

    // Dead handles compare equal to each other and to nullptr.
    friend bool operator==(const Handle& a, const Handle& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Handle& a, std::nullptr_t) { return a.Get() == nullptr; }
    friend bool operator==(const Handle& a, const T* p) { return a.Get() == p; }

    const std::shared_ptr<detail::LifeToken>& token() const { return token_; }

  private:
    T* Checked() const {
        T* p = Get();
        if (p == nullptr) throw MissingObjectError();
        return p;
    }

    T* ptr_ = nullptr;
    std::shared_ptr<detail::LifeToken> token_;
};

// Handle to a derived type when the object is one; an empty handle otherwise.
template <class To, class From>
Handle<To> HandleCast(const Handle<From>& h) {
    return Handle<To>(dynamic_cast<To*>(h.Get()));
}

}  // namespace engine
