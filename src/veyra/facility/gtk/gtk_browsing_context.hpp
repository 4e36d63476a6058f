#pragma once
// A browsing context on WebKitWebContext: one data manager (a data directory,
// the application's default store, or an ephemeral store) and the custom
// schemes registered on it. WebKit registers a scheme per context, so the
// context registers each scheme once and hands every request to the web view
// that made it.

#include "veyra/facility/gtk/gtk_compat.hpp"
#include "veyra/facility/native_webview.hpp"

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace veyra::facility::gtk {

class GtkBrowsingContext final : public BrowsingContext {
 public:
  // main thread. `data_directory` none and not ephemeral: the application's
  // default store under `default_data` and `default_cache`.
  GtkBrowsingContext(std::optional<std::filesystem::path> data_directory, bool ephemeral, bool allows_automation,
                     const std::filesystem::path& default_data, const std::filesystem::path& default_cache);
  ~GtkBrowsingContext() override;

  WebKitWebContext* context() const { return context_.get(); }
  WebKitWebsiteDataManager* data_manager() const { return manager_.get(); }

  // main thread. Registers `scheme` (once) with the request trampoline; a
  // local scheme is reachable from local pages only.
  void register_scheme(const std::string& scheme, bool local);
  // main thread. Gives every frame of the context's web processes started from
  // now on the script-message channel `channel` (once per name), refusing in
  // the page a post longer than `max_bytes` (a name registered again keeps the
  // smaller limit).
  void register_channel(const std::string& channel, std::size_t max_bytes);
  // main thread. WebKit sets a proxy on a whole context, so all its web views
  // share one: the first view's (none: the system's settings) is applied, and
  // a later view is accepted only with the same. False: refused, unchanged.
  bool use_proxy(const std::optional<ProxyEndpoint>& proxy);
  // main thread. Tests only: accept certificates that do not verify.
  void ignore_tls_errors();

 private:
  GObjectPtr<WebKitWebsiteDataManager> manager_;
  GObjectPtr<WebKitWebContext> context_;
  std::set<std::string> schemes_;
  std::map<std::string, std::size_t> channels_;  // name, longest post in bytes
  std::optional<std::optional<ProxyEndpoint>> proxy_;  // outer: set by a first view
};

}  // namespace veyra::facility::gtk
