#pragma once
// The type-keyed state registry: one value per type, stored once and never
// removed or moved, shared by every handle of the application. Values that
// change after they are stored carry their own locks.

#include "veyra/core/fatal.hpp"
#include "veyra/core/type_name.hpp"

#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>

namespace veyra {

class StateManager {
 public:
  // any thread. Stores `value` unless a value of its type is already there;
  // then the new value is dropped and the stored one kept. True when stored.
  template <typename T>
  bool set(T value) {
    return emplace<T>(std::move(value));
  }

  // any thread. As set(), constructing the value in place (for types that
  // cannot move, such as those holding their own lock).
  template <typename T, typename... Args>
  bool emplace(Args&&... args) {
    auto holder = std::make_unique<Holder<T>>(std::forward<Args>(args)...);
    std::lock_guard lock(mutex_);
    return values_.try_emplace(std::type_index(typeid(T)), std::move(holder)).second;
  }

  // any thread. The stored value of type T, or null.
  template <typename T>
  T* try_get() const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(std::type_index(typeid(T)));
    if (it == values_.end()) return nullptr;
    return &static_cast<Holder<T>*>(it->second.get())->value;
  }

  // any thread. The stored value of type T; stops the program when there is none.
  template <typename T>
  T& state() const {
    if (auto* value = try_get<T>()) return *value;
    fatal::stop("state() called before manage() for " + readable_type_name<T>());
  }

 private:
  struct HolderBase {
    virtual ~HolderBase() = default;
  };
  template <typename T>
  struct Holder final : HolderBase {
    template <typename... Args>
    explicit Holder(Args&&... args) : value(std::forward<Args>(args)...) {}
    T value;
  };

  mutable std::mutex mutex_;
  std::unordered_map<std::type_index, std::unique_ptr<HolderBase>> values_;
};

}  // namespace veyra
