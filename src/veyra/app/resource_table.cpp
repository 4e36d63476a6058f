/*
 * Maps random ids to shared resources under a mutex. Lookups hand out a reference of their own, so
 * a resource in use survives its removal. Removal takes entries out under the lock and lets them
 * go after it.
 */
#include "veyra/app/resource_table.hpp"

#include "veyra/core/entropy.hpp"
#include "veyra/core/type_name.hpp"

#include <fmt/format.h>

#include <typeinfo>

namespace veyra {

// typeid on the dereferenced object yields the derived type, so subclasses need no override.
std::string Resource::name() const { return readable_type_name(typeid(*this)); }

Error ResourceTable::invalid_id(ResourceId id) { return Error(ErrorKind::BadResourceId, {fmt::format("{}", id)}); }

ResourceId ResourceTable::add(std::shared_ptr<Resource> resource) {
  std::lock_guard lock(mutex_);
  for (;;) {
    const auto id = entropy::random_u32();
    // An id already taken inserts nothing, and the loop draws another.
    if (resources_.try_emplace(id, resource).second) return id;
  }
}

std::shared_ptr<Resource> ResourceTable::find(ResourceId id) const {
  std::lock_guard lock(mutex_);
  auto it = resources_.find(id);
  return it == resources_.end() ? nullptr : it->second;
}

std::expected<void, Error> ResourceTable::close(ResourceId id) {
  std::shared_ptr<Resource> closed;
  {
    std::lock_guard lock(mutex_);
    // Of two threads closing the same id, only one extracts the entry; the other gets the
    // invalid-id error, so close runs once.
    auto node = resources_.extract(id);
    if (!node) return std::unexpected(invalid_id(id));
    closed = std::move(node.mapped());
  }
  // Outside the lock: a resource may touch the table while closing.
  closed->close();
  return {};
}

void ResourceTable::clear() {
  std::map<ResourceId, std::shared_ptr<Resource>> dropped;
  {
    std::lock_guard lock(mutex_);
    dropped.swap(resources_);
  }
  // Released here, outside the lock; nothing is closed.
}

std::size_t ResourceTable::size() const {
  std::lock_guard lock(mutex_);
  return resources_.size();
}

}  // namespace veyra
