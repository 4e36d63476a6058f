#pragma once
// Host objects that pages hold by resource id. Ids are random unsigned 32-bit
// numbers; clearing the table drops every resource still held.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace veyra {

using ResourceId = std::uint32_t;

// A resource a page may hold; closing releases what it holds.
class Resource {
 public:
  virtual ~Resource() = default;
  virtual void close() {}
};

class ResourceTable {
 public:
  // any thread.
  ResourceId add(std::shared_ptr<Resource> resource);
  std::shared_ptr<Resource> get(ResourceId id) const;
  std::shared_ptr<Resource> take(ResourceId id);
  // Drops every resource, closing each.
  void clear();
  std::size_t size() const;

 private:
  mutable std::mutex mutex_;
  std::map<ResourceId, std::shared_ptr<Resource>> resources_;
};

}  // namespace veyra
