/*
 * Keeps the store of shared browsing contexts under its mutex, which each function takes itself,
 * so a caller must not already hold it.
 */
#include "veyra/runtime/web_context.hpp"

namespace veyra::runtime {

void WebContextStore::release(const WebContextKey& key, const std::string& label) {
  std::shared_ptr<facility::BrowsingContext> released;  // dropped outside the lock
  std::lock_guard lock(mutex);
  auto it = contexts.find(key);
  if (it == contexts.end()) return;
  it->second.labels.erase(label);
  if (it->second.labels.empty()) {
    // Declared before the lock, `released` is destroyed after it, so this reference goes with the
    // mutex free.
    released = std::move(it->second.context);
    contexts.erase(it);
  }
}

std::size_t WebContextStore::size() {
  std::lock_guard lock(mutex);
  return contexts.size();
}

bool WebContextStore::contains(const WebContextKey& key) {
  std::lock_guard lock(mutex);
  return contexts.contains(key);
}

}  // namespace veyra::runtime
