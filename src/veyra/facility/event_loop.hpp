#pragma once
// The facility's event loop: one native loop on the main thread that accepts
// posted work from any thread and reports native loop events.

#include "veyra/facility/native_window_events.hpp"

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace veyra::facility {

// Work posted to the main thread. A task that never runs is destroyed all the
// same, which breaks any reply channel it carries.
using Task = std::move_only_function<void()>;

enum class StartCause { Init, Poll, ResumeTimeReached, WaitCancelled };

struct NewEvents {
  StartCause cause;
};
struct MainEventsCleared {};
struct LoopDestroyed {};
// Files or URLs the desktop asked the application to open.
struct OpenedUrls {
  std::vector<std::string> urls;
};
// The application was activated again from the desktop (dock or launcher).
struct Reopened {
  bool has_visible_windows;
};

using LoopEvent =
    std::variant<NewEvents, MainEventsCleared, LoopDestroyed, OpenedUrls, Reopened, NativeWindowEvent>;

class LoopHandler {
 public:
  virtual ~LoopHandler() = default;
  // main thread. Called for every native loop event.
  virtual void on_loop_event(LoopEvent event) = 0;
};

// Puts work on the loop's queue from any thread. Stays valid after the loop has
// ended (and after the loop object is gone): posting then fails.
class LoopProxy {
 public:
  virtual ~LoopProxy() = default;
  // any thread. Always queues (never runs the task inline). Answers false and
  // destroys the task when the loop has ended.
  virtual bool post(Task task) = 0;
};

class EventLoop {
 public:
  virtual ~EventLoop() = default;

  // main thread. Reports NewEvents(Init) first, then native events, and runs
  // posted tasks in the order they were posted, until exit() is called; then
  // drops every task still queued, reports LoopDestroyed and answers the exit
  // status. Once it has returned, every proxy's post() answers false.
  virtual int run(LoopHandler& handler) = 0;

  // any thread. A proxy into this loop's queue.
  virtual std::shared_ptr<LoopProxy> proxy() = 0;

  // main thread. Ends the loop with `status` once the current event is handled.
  virtual void exit(int status) = 0;
};

}  // namespace veyra::facility
