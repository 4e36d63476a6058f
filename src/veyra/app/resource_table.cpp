#include "veyra/app/resource_table.hpp"

#include "veyra/core/entropy.hpp"

#include <vector>

namespace veyra {

ResourceId ResourceTable::add(std::shared_ptr<Resource> resource) {
  std::lock_guard lock(mutex_);
  for (;;) {
    const auto id = entropy::random_u32();
    if (resources_.try_emplace(id, resource).second) return id;
  }
}

std::shared_ptr<Resource> ResourceTable::get(ResourceId id) const {
  std::lock_guard lock(mutex_);
  auto it = resources_.find(id);
  return it == resources_.end() ? nullptr : it->second;
}

std::shared_ptr<Resource> ResourceTable::take(ResourceId id) {
  std::lock_guard lock(mutex_);
  auto node = resources_.extract(id);
  return node ? std::move(node.mapped()) : nullptr;
}

void ResourceTable::clear() {
  std::map<ResourceId, std::shared_ptr<Resource>> dropped;
  {
    std::lock_guard lock(mutex_);
    dropped.swap(resources_);
  }
  // Closed outside the lock: a resource may touch the table while closing.
  for (auto& [id, resource] : dropped) resource->close();
}

std::size_t ResourceTable::size() const {
  std::lock_guard lock(mutex_);
  return resources_.size();
}

}  // namespace veyra
