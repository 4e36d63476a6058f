#pragma once
// Answers that listeners give while an event is being delivered: a window
// listener keeps its window open, a run-event listener keeps the process alive.
// Each is a shared flag: every clone answers into the same place.

#include <atomic>
#include <memory>

namespace veyra::runtime {

// Carried by a close request; sending true keeps the window open.
class CloseSignal {
 public:
  CloseSignal() : keep_open_(std::make_shared<std::atomic<bool>>(false)) {}
  // any thread.
  void send(bool keep_open) const {
    if (keep_open) keep_open_->store(true, std::memory_order_release);
  }
  bool keep_open() const { return keep_open_->load(std::memory_order_acquire); }

 private:
  std::shared_ptr<std::atomic<bool>> keep_open_;
};

enum class ExitRequestedEventAction { Prevent };

// Carried by an exit request; sending Prevent keeps the process running.
class ExitRequestSignal {
 public:
  ExitRequestSignal() : prevented_(std::make_shared<std::atomic<bool>>(false)) {}
  // any thread.
  void send(ExitRequestedEventAction) const { prevented_->store(true, std::memory_order_release); }
  bool prevented() const { return prevented_->load(std::memory_order_acquire); }

 private:
  std::shared_ptr<std::atomic<bool>> prevented_;
};

}  // namespace veyra::runtime
