#pragma once
// The built application: runs the event loop, sets up on the first Ready, maps
// every runtime event to an application run event and cleans up on Exit.

#include "veyra/app/app_handle.hpp"
#include "veyra/app/app_error.hpp"
#include "veyra/app/run_event.hpp"
#include "veyra/runtime/native_runtime.hpp"

#include <expected>
#include <functional>
#include <memory>
#include <optional>

namespace veyra {

class App;
// std::function: the hook names App, which is incomplete here.
using SetupHook = std::function<std::expected<void, Error>(App&)>;

class App {
 public:
  App(runtime::NativeRuntime runtime, SetupHook setup, std::shared_ptr<AppManager> manager);
  App(App&&) noexcept = default;
  App& operator=(App&&) noexcept = default;
  // Plugins and the window and web view registries hold handles onto the
  // manager that owns them; they are released here so the manager goes too.
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // any thread.
  const AppHandle& handle() const { return handle_; }
  AppManager& manager() const { return handle_.manager(); }

  // main thread. Hands the main thread to the loop; the process ends with the
  // loop's exit status.
  [[noreturn]] void run(AppRunCallback callback);
  // main thread. As run(), but answers the exit status instead of ending the
  // process. With a loop that returns when idle, it may be called again.
  int run_return(AppRunCallback callback);

  bool ran_setup() const { return ran_setup_; }

 private:
  void on_runtime_event(runtime::RunEvent event, AppRunCallback& callback);
  std::expected<void, Error> setup();
  RunEvent on_event_loop_event(runtime::RunEvent event);

  std::optional<runtime::NativeRuntime> runtime_;
  std::optional<SetupHook> setup_;
  AppHandle handle_;
  bool ran_setup_ = false;
};

}  // namespace veyra
