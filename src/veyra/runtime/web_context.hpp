#pragma once
// Browsing contexts by data directory. A context is shared by every web view
// built with the same data directory and released when the last of them goes.

#include "veyra/facility/native_webview.hpp"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace veyra::runtime {

struct WebContext {
  std::shared_ptr<facility::BrowsingContext> context;
  std::set<std::string> labels;   // the web views that use it
  std::set<std::string> schemes;  // custom schemes registered on it
};

using WebContextKey = std::optional<std::filesystem::path>;

struct WebContextStore {
  std::mutex mutex;
  std::map<WebContextKey, WebContext> contexts;

  // Removes `label` from the context under `key`, and the context once no
  // label is left. Takes the lock.
  void release(const WebContextKey& key, const std::string& label);
  // any thread. Number of contexts and whether one exists under `key`.
  std::size_t size();
  bool contains(const WebContextKey& key);
};

}  // namespace veyra::runtime
