#pragma once
// The native runtime: owns the one event loop (through the facility) and the
// state every handle and dispatcher shares.

#include "veyra/facility/facility.hpp"
#include "veyra/runtime/runtime_error.hpp"
#include "veyra/runtime/loop_run_event.hpp"
#include "veyra/runtime/runtime_context.hpp"
#include "veyra/runtime/runtime_handle.hpp"

#include <expected>
#include <memory>

namespace veyra::runtime {

class NativeRuntime {
 public:
  // main thread. The calling thread becomes the main thread. The facility must
  // outlive the runtime.
  static std::expected<NativeRuntime, Error> create(facility::Facility& facility);

  NativeRuntime(NativeRuntime&&) noexcept = default;
  NativeRuntime& operator=(NativeRuntime&&) noexcept = default;
  ~NativeRuntime();

  // any thread.
  const RuntimeContext& context() const { return context_; }
  NativeRuntimeHandle handle() const { return NativeRuntimeHandle(context_); }

  // main thread. Creates the window (and its first web view) at once and puts
  // it in the windows store.
  std::expected<DetachedWindow, Error> create_window(PendingWindow pending);

  // main thread. Runs the loop until it ends and answers the exit status.
  int run_return(RunCallback callback);
  // main thread. Runs the loop; the process ends with the loop's exit status.
  [[noreturn]] void run(RunCallback callback);

 private:
  explicit NativeRuntime(RuntimeContext context, facility::Facility& facility)
      : context_(std::move(context)), facility_(&facility) {}

  RuntimeContext context_;
  facility::Facility* facility_;
};

}  // namespace veyra::runtime
