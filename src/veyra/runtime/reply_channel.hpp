#pragma once
// A one-slot reply channel: the main thread answers a request by sending one
// value; the requesting thread blocks until the value arrives or the sender is
// dropped unanswered (then it receives nothing).

#include "veyra/core/thread_check.hpp"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace veyra::runtime {

namespace detail {
template <typename T>
struct ReplySlot {
  std::mutex mutex;
  std::condition_variable ready;
  std::optional<T> value;
  bool closed = false;  // the sender answered or was dropped
};
}  // namespace detail

template <typename T>
class ReplySender {
 public:
  explicit ReplySender(std::shared_ptr<detail::ReplySlot<T>> slot) : slot_(std::move(slot)) {}
  ReplySender(ReplySender&&) noexcept = default;
  ReplySender& operator=(ReplySender&& other) noexcept {
    if (this != &other) {
      close();
      slot_ = std::move(other.slot_);
    }
    return *this;
  }
  ReplySender(const ReplySender&) = delete;
  ReplySender& operator=(const ReplySender&) = delete;
  ~ReplySender() { close(); }

  // any thread. Answers once; later calls do nothing. False when the sender was already used.
  bool send(T value) {
    if (!slot_) return false;
    {
      std::lock_guard lock(slot_->mutex);
      slot_->value.emplace(std::move(value));
      slot_->closed = true;
    }
    slot_->ready.notify_one();
    slot_.reset();
    return true;
  }

 private:
  void close() {
    if (!slot_) return;
    {
      std::lock_guard lock(slot_->mutex);
      slot_->closed = true;
    }
    slot_->ready.notify_one();
    slot_.reset();
  }

  std::shared_ptr<detail::ReplySlot<T>> slot_;
};

template <typename T>
class ReplyReceiver {
 public:
  explicit ReplyReceiver(std::shared_ptr<detail::ReplySlot<T>> slot) : slot_(std::move(slot)) {}

  // any thread but the main one, unless the answer is already there: the main
  // thread handles its own requests at once and must never wait for itself.
  // Blocks until the answer arrives; nothing when the sender was dropped unanswered.
  std::optional<T> recv() {
    std::unique_lock lock(slot_->mutex);
#if !defined(NDEBUG) || defined(VEYRA_CHECK_THREADS)
    if (!slot_->closed && threads::on_main_thread()) {
      lock.unlock();
      threads::refuse_blocking_wait_on_main_thread();
    }
#endif
    slot_->ready.wait(lock, [&] { return slot_->closed; });
    return std::exchange(slot_->value, std::nullopt);
  }

  // any thread. Takes the answer if it is already there, without waiting.
  std::optional<T> try_recv() {
    std::lock_guard lock(slot_->mutex);
    return std::exchange(slot_->value, std::nullopt);
  }

 private:
  std::shared_ptr<detail::ReplySlot<T>> slot_;
};

template <typename T>
std::pair<ReplySender<T>, ReplyReceiver<T>> reply_channel() {
  auto slot = std::make_shared<detail::ReplySlot<T>>();
  return {ReplySender<T>(slot), ReplyReceiver<T>(slot)};
}

}  // namespace veyra::runtime
