#pragma once
// Live host objects (windows, web views) by label, behind one lock.
//
// A label is taken in two steps so that the native object can be built
// without holding the lock: reserve() checks the label and claims it under the
// lock, so of two creations of one label exactly one gets the reservation; its
// creator then builds the object and commits the handle, or drops the
// reservation and the label is free again. Handles that leave the registry are
// handed back and dropped by the caller, outside the lock.

#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace veyra {

template <typename Handle>
class LabelRegistry {
 public:
  // A claimed label. Dropped without commit(), it frees the label.
  class Reservation {
   public:
    Reservation(Reservation&& other) noexcept
        : registry_(std::exchange(other.registry_, nullptr)), label_(std::move(other.label_)) {}
    Reservation& operator=(Reservation&&) = delete;
    Reservation(const Reservation&) = delete;
    Reservation& operator=(const Reservation&) = delete;
    ~Reservation() {
      if (registry_) registry_->release(label_);
    }

    const std::string& label() const { return label_; }

    // Records `handle` under the reserved label; the reservation is spent.
    void commit(Handle handle) && { std::exchange(registry_, nullptr)->fill(label_, std::move(handle)); }

   private:
    friend class LabelRegistry;
    Reservation(LabelRegistry* registry, std::string label) : registry_(registry), label_(std::move(label)) {}

    LabelRegistry* registry_;
    std::string label_;
  };

  LabelRegistry() = default;
  LabelRegistry(const LabelRegistry&) = delete;
  LabelRegistry& operator=(const LabelRegistry&) = delete;

  // any thread, for everything below.

  // Claims `label`; nothing when a live object or another reservation holds it.
  std::optional<Reservation> reserve(std::string label) {
    std::lock_guard lock(mutex_);
    auto [it, inserted] = entries_.try_emplace(label);
    if (!inserted) return std::nullopt;
    return Reservation(this, std::move(label));
  }

  // Records `handle` when `label` is free; false when it is taken (the handle
  // is then dropped by the caller's copy going out of scope).
  bool insert(std::string label, Handle handle) {
    std::lock_guard lock(mutex_);
    return entries_.try_emplace(std::move(label), std::move(handle)).second;
  }

  // A copy of the live handle under `label`; reserved labels have none yet.
  std::optional<Handle> get(std::string_view label) const {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(label);
    if (it == entries_.end()) return std::nullopt;
    return it->second;
  }

  // Copies of every live handle, in label order.
  std::vector<Handle> all() const {
    std::lock_guard lock(mutex_);
    std::vector<Handle> handles;
    for (const auto& [label, handle] : entries_) {
      if (handle) handles.push_back(*handle);
    }
    return handles;
  }

  // The number of live handles.
  std::size_t size() const {
    std::lock_guard lock(mutex_);
    std::size_t live = 0;
    for (const auto& [label, handle] : entries_) live += handle ? 1 : 0;
    return live;
  }
  bool empty() const { return size() == 0; }

  // Takes out the live handle under `label`; a reservation stays.
  std::optional<Handle> remove(std::string_view label) {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(label);
    if (it == entries_.end() || !it->second) return std::nullopt;
    auto node = entries_.extract(it);
    return std::move(node.mapped());
  }

  // Takes out every live handle for which `matches` holds.
  std::vector<Handle> remove_if(const std::function<bool(const Handle&)>& matches) {
    std::lock_guard lock(mutex_);
    std::vector<Handle> removed;
    for (auto it = entries_.begin(); it != entries_.end();) {
      if (it->second && matches(*it->second)) {
        removed.push_back(std::move(*it->second));
        it = entries_.erase(it);
      } else {
        ++it;
      }
    }
    return removed;
  }

  // Takes out every live handle; reservations stay.
  std::vector<Handle> take_all() {
    return remove_if([](const Handle&) { return true; });
  }

 private:
  void release(const std::string& label) {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(label);
    if (it != entries_.end() && !it->second) entries_.erase(it);
  }
  void fill(const std::string& label, Handle handle) {
    std::lock_guard lock(mutex_);
    entries_[label].emplace(std::move(handle));
  }

  mutable std::mutex mutex_;
  // A label with no handle is reserved.
  std::map<std::string, std::optional<Handle>, std::less<>> entries_;
};

}  // namespace veyra
