#include "veyra/facility/memory/memory_facility.hpp"

#include "veyra/core/thread_check.hpp"

namespace veyra::facility::memory {

void MemoryFacility::fetch_data_store_identifiers(std::move_only_function<void(std::vector<DataStoreId>)> done) {
  VEYRA_ASSERT_MAIN_THREAD();
  std::vector<DataStoreId> ids(data_stores_.begin(), data_stores_.end());
  // Answered later on the loop, as the toolkit does.
  loop_.post([done = std::move(done), ids = std::move(ids)]() mutable { done(std::move(ids)); });
}

void MemoryFacility::remove_data_store(const DataStoreId& id, std::move_only_function<void(bool)> done) {
  VEYRA_ASSERT_MAIN_THREAD();
  const bool removed = data_stores_.erase(id) > 0;
  loop_.post([done = std::move(done), removed]() mutable { done(removed); });
}

NativeWindowId MemoryFacility::open_window() {
  VEYRA_ASSERT_MAIN_THREAD();
  const auto id = next_window_++;
  windows_.insert(id);
  return id;
}

void MemoryFacility::press_close_button(NativeWindowId window) {
  VEYRA_ASSERT_MAIN_THREAD();
  if (!windows_.contains(window)) return;
  loop_.report(NativeWindowEvent{window, native_window_event::CloseRequested{}});
}

void MemoryFacility::destroy_window(NativeWindowId window) {
  VEYRA_ASSERT_MAIN_THREAD();
  if (windows_.erase(window) == 0) return;
  // The toolkit reports the destruction on a later turn of the loop.
  loop_.post([this, window] { loop_.report(NativeWindowEvent{window, native_window_event::Destroyed{}}); });
}

}  // namespace veyra::facility::memory
