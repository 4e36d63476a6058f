#pragma once
// Host objects that pages hold by resource id: one table per web view, per
// window and for the application. Ids are random unsigned 32-bit numbers,
// unique within their table. A lookup names the kind it expects; an entry of
// another kind answers like a missing id.

#include "veyra/app/app_error.hpp"

#include <cstdint>
#include <expected>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace veyra {

using ResourceId = std::uint32_t;

// A resource a page may hold; closing releases what it holds.
class Resource {
 public:
  virtual ~Resource() = default;
  // The kind's type name, for diagnostics.
  virtual std::string name() const;
  // Called once, when a page closes the resource.
  virtual void close() {}
};

class ResourceTable {
 public:
  // any thread, for everything below; the table's lock is held for one operation.

  // Stores the resource under a new random id (the program stops if the
  // operating system's random source fails).
  ResourceId add(std::shared_ptr<Resource> resource);

  // The entry as the kind `T`; "The resource id {} is invalid." when it is
  // missing or of another kind.
  template <typename T>
  std::expected<std::shared_ptr<T>, Error> get(ResourceId id) const {
    auto typed = std::dynamic_pointer_cast<T>(find(id));
    if (!typed) return std::unexpected(invalid_id(id));
    return typed;
  }

  // Removes the entry and closes it (outside the lock).
  std::expected<void, Error> close(ResourceId id);
  // Drops every entry without closing it.
  void clear();
  std::size_t size() const;

  static Error invalid_id(ResourceId id);

 private:
  std::shared_ptr<Resource> find(ResourceId id) const;

  mutable std::mutex mutex_;
  std::map<ResourceId, std::shared_ptr<Resource>> resources_;
};

}  // namespace veyra
