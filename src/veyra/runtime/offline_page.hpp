#pragma once
// A page of the application's own in place of a main-frame page that could
// not be reached over the network, and that page loaded again once the
// network is back. Everything here runs on the main thread, inside the
// engine's callbacks: the content must be in place before the engine goes on.

#include "veyra/facility/native_webview.hpp"
#include "veyra/url/url.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace veyra::runtime {

// The failures the page is for: the network's (a name that does not resolve,
// a refused, lost or unreachable connection, a failed secure connection, a
// time-out). A cancelled load, a refusal by policy and anything else keep the
// engine's own handling.
bool is_network_failure(facility::LoadFailure reason);

// Renders the page for the failed address; whatever of the address it shows,
// it escapes.
using OfflinePageRenderer = std::move_only_function<std::string(const url::Url& failed, facility::LoadFailure reason)>;

class OfflinePage {
 public:
  // `app_url`: the address the web view was built for. The page of ours
  // stands in only for a page of that origin: any other site's failure is
  // the engine's to show, so that the page of ours never appears under a
  // stranger's address (a page could lead the view to one that fails).
  OfflinePage(OfflinePageRenderer render, std::string_view app_url);

  // The engine's view, once it is built. Reached only from that view's own
  // callbacks, so it outlives every use.
  void attach(facility::Webview* view) { view_ = view; }
  // The address whose offline page is shown, if one is.
  const std::optional<std::string>& shown_for() const { return shown_for_; }

  // The load_failed callback: shows the page for a network failure of an
  // address of the app's origin; anything else is left to the engine.
  bool on_load_failed(const facility::LoadFailed& failure);
  // The network_available callback: the failed address is loaded again.
  void on_network_available();
  // A page load was reported: the page of ours is gone (its own load is never reported).
  void on_page_loaded() { shown_for_.reset(); }

 private:
  OfflinePageRenderer render_;
  std::string app_origin_;  // serialized; empty when the app's address has no origin of its own
  facility::Webview* view_ = nullptr;
  std::optional<std::string> shown_for_;
};

// Installs the page's callbacks on a web view description; the page's load
// callback wraps the one already there.
void install_offline_page(facility::WebviewCallbacks& callbacks, std::shared_ptr<OfflinePage> page);

}  // namespace veyra::runtime
