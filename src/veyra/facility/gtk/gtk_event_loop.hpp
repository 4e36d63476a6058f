#pragma once
// The event loop on GLib's default main context, run with gtk_main. Every
// posted task is its own idle source with a destroy notify, so that a task that
// never runs is still destroyed (which breaks any reply channel it carries):
// when the loop ends, the sources still pending are removed. GLib does not say
// when a loop has ended, so the queue keeps its own "closed" flag.

#include "veyra/facility/event_loop.hpp"

#include <memory>
#include <optional>

namespace veyra::facility::gtk {

class GtkEventLoop final : public EventLoop {
 public:
  GtkEventLoop();
  ~GtkEventLoop() override;

  int run(LoopHandler& handler) override;
  std::shared_ptr<LoopProxy> proxy() override;
  void exit(int status) override;

  // any thread. Same as posting through a proxy.
  bool post(Task task);

  // main thread. Reports a native event to the running loop's handler on a
  // later turn, so that the handler never runs inside a toolkit signal.
  void report_later(LoopEvent event);

  // any thread. Whether run() has returned.
  bool ended() const;

 private:
  struct Queue;
  std::shared_ptr<Queue> queue_;
  LoopHandler* handler_ = nullptr;
  std::optional<int> exit_status_;
  bool running_ = false;
};

}  // namespace veyra::facility::gtk
