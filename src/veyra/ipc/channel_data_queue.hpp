#pragma once
// Large channel messages waiting for the page to fetch them, by data id.

#include "veyra/ipc/invoke_body.hpp"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

namespace veyra {

class ChannelDataQueue {
 public:
  // any thread.
  void insert(std::uint32_t id, InvokeResponseBody body) {
    std::lock_guard lock(mutex_);
    data_.insert_or_assign(id, std::move(body));
  }
  std::optional<InvokeResponseBody> take(std::uint32_t id) {
    std::lock_guard lock(mutex_);
    auto node = data_.extract(id);
    if (!node) return std::nullopt;
    return std::move(node.mapped());
  }

 private:
  std::mutex mutex_;
  std::map<std::uint32_t, InvokeResponseBody> data_;
};

}  // namespace veyra
