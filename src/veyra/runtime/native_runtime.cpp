/*
 * Sets up the shared runtime state, creates windows directly on the main thread and runs the event
 * loop. create must come first, as it marks the calling thread as the main one, which the other
 * methods assert.
 */
#include "veyra/runtime/native_runtime.hpp"

#include "veyra/core/thread_check.hpp"
#include "veyra/runtime/main_thread_context.hpp"
#include "veyra/runtime/window_creation.hpp"

#include <cstdlib>

namespace veyra::runtime {

std::expected<NativeRuntime, Error> NativeRuntime::create(facility::Facility& facility) {
  threads::set_main_thread();
  // RuntimeState also records the current thread's id as it is built, so this has to happen on the
  // main thread.
  auto state = std::make_shared<RuntimeState>(facility, facility.event_loop().proxy());
  state->webview_runtime_installed = facility.webview_version().has_value();
  return NativeRuntime(RuntimeContext(std::move(state)), facility);
}

NativeRuntime::~NativeRuntime() = default;

std::expected<DetachedWindow, Error> NativeRuntime::create_window(PendingWindow pending) {
  VEYRA_ASSERT_MAIN_THREAD();
  auto prepared = prepare_window(context_, std::move(pending));
  // Runs the creation closure here instead of queueing it. On failure nothing has been stored yet,
  // so there is nothing to undo.
  auto created = prepared.create(*facility_);
  if (!created) return std::unexpected(std::move(created.error()));
  auto& main = context_.main_thread();
  context_.window_id_map().insert(created->inner->id(), prepared.detached.id);
  main.windows().insert_or_assign(prepared.detached.id, std::move(*created));
  return std::move(prepared.detached);
}

int NativeRuntime::run_return(RunCallback callback) {
  VEYRA_ASSERT_MAIN_THREAD();
  auto& main = context_.main_thread();
  // The callback must be in place before the loop starts, or the first event, which becomes Ready,
  // would be lost.
  main.begin_run(std::move(callback));
  const int status = facility_->event_loop().run(main);
  main.end_run();
  return status;
}

void NativeRuntime::run(RunCallback callback) {
  const int status = run_return(std::move(callback));
  // std::exit does not unwind the stack, so locals of the callers are not destroyed.
  std::exit(status);
}

}  // namespace veyra::runtime
