#pragma once
// Large channel messages waiting for the page to fetch them. Each entry
// belongs to the web view it was made for (by the runtime's never-reused web
// view id): only that web view may take it, and ids are drawn at random so
// that a page cannot guess another's.

#include "veyra/ipc/invoke_body.hpp"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

namespace veyra {

class ChannelDataQueue {
 public:
  using Owner = std::uint32_t;

  // any thread. Stores `body` for `owner` under a fresh random id.
  std::uint32_t insert(Owner owner, InvokeResponseBody body);
  // any thread. Removes and answers the entry when `owner` made it; an entry
  // of another web view stays where it is.
  std::optional<InvokeResponseBody> take(std::uint32_t id, Owner owner);
  std::size_t size() const;

 private:
  struct Entry {
    Owner owner;
    InvokeResponseBody body;
  };
  mutable std::mutex mutex_;
  std::map<std::uint32_t, Entry> data_;
};

}  // namespace veyra
