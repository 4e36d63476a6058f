/*
 * Holds response bodies under random ids, behind one mutex, until their owner collects them.
 */
#include "veyra/ipc/channel_data_queue.hpp"

#include "veyra/core/entropy.hpp"

namespace veyra {

std::uint32_t ChannelDataQueue::insert(Owner owner, InvokeResponseBody body) {
  std::lock_guard lock(mutex_);
  for (;;) {
    const std::uint32_t id = entropy::random_u32();
    if (data_.try_emplace(id, Entry{owner, std::move(body)}).second) return id;
  }
}

std::optional<InvokeResponseBody> ChannelDataQueue::take(std::uint32_t id, Owner owner) {
  std::lock_guard lock(mutex_);
  const auto it = data_.find(id);
  // Another owner's id gets the same answer as an unknown one, so the caller cannot tell them
  // apart.
  if (it == data_.end() || it->second.owner != owner) return std::nullopt;
  // The body is moved out first because erase destroys the entry.
  auto body = std::move(it->second.body);
  data_.erase(it);
  return body;
}

std::size_t ChannelDataQueue::size() const {
  std::lock_guard lock(mutex_);
  return data_.size();
}

}  // namespace veyra
