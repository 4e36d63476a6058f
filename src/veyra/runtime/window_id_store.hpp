#pragma once
// Native window id → WindowId, shared by every clone of the runtime context.

#include "veyra/facility/native_window_events.hpp"
#include "veyra/runtime/ids.hpp"

#include <mutex>
#include <optional>
#include <unordered_map>

namespace veyra::runtime {

class WindowIdStore {
 public:
  // any thread.
  void insert(facility::NativeWindowId native, WindowId id);
  std::optional<WindowId> get(facility::NativeWindowId native) const;
  void remove(facility::NativeWindowId native);

 private:
  mutable std::mutex mutex_;
  std::unordered_map<facility::NativeWindowId, WindowId> map_;
};

}  // namespace veyra::runtime
