/*
 * Guards one map with a mutex held for the whole of each operation; get returns a copy, so no
 * reference outlives the lock.
 */
#include "veyra/runtime/window_id_store.hpp"

namespace veyra::runtime {

void WindowIdStore::insert(facility::NativeWindowId native, WindowId id) {
  std::lock_guard lock(mutex_);
  // Inserting a known native id replaces its old entry.
  map_.insert_or_assign(native, id);
}

std::optional<WindowId> WindowIdStore::get(facility::NativeWindowId native) const {
  std::lock_guard lock(mutex_);
  if (auto it = map_.find(native); it != map_.end()) return it->second;
  return std::nullopt;
}

void WindowIdStore::remove(facility::NativeWindowId native) {
  std::lock_guard lock(mutex_);
  map_.erase(native);
}

}  // namespace veyra::runtime
