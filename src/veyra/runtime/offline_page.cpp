/*
 * Shows a replacement page when a page of the app's origin fails for a network reason, and reloads
 * the failed address when the network returns. install_offline_page connects an OfflinePage to the
 * web view's callbacks; until attach supplies the view, both handlers do nothing. shown_for_ links
 * the steps: a failure sets it, the network's return checks it, and a committed load clears it.
 */
#include "veyra/runtime/offline_page.hpp"

#include "veyra/core/log.hpp"
#include "veyra/core/thread_check.hpp"

namespace veyra::runtime {
namespace {

constexpr std::string_view kTarget = "veyra::runtime::webview";

}  // namespace

bool is_network_failure(facility::LoadFailure reason) {
  using enum facility::LoadFailure;
  switch (reason) {
    case NameNotResolved:
    case ConnectionRefused:
    case Unreachable:
    case ConnectionLost:
    case SecureConnectionFailed:
    case TimedOut: return true;
    case Cancelled:
    case PolicyRefused:
    case Other: return false;
  }
  return false;
}

OfflinePage::OfflinePage(OfflinePageRenderer render, std::string_view app_url) : render_(std::move(render)) {
  // An opaque origin serializes as "null", and two unrelated ones would compare equal. Leaving
  // app_origin_ empty makes on_load_failed decline every failure.
  if (auto app = url::Url::parse(app_url); app && app->origin() != "null") app_origin_ = app->origin();
}

bool OfflinePage::on_load_failed(const facility::LoadFailed& failure) {
  VEYRA_ASSERT_MAIN_THREAD();
  if (view_ == nullptr || !is_network_failure(failure.reason)) return false;
  auto url = url::Url::parse(failure.url);
  if (!url || app_origin_.empty() || url->origin() != app_origin_) return false;
  log::warn(kTarget, "a page of {} could not be loaded ({}); showing the offline page", url->origin(),
            failure.message);
  // The failed address is given as the page's own, which the later reload depends on.
  view_->show_alternate_html(render_(*url, failure.reason), url->href());
  shown_for_ = std::string(url->href());
  return true;
}

void OfflinePage::on_network_available() {
  VEYRA_ASSERT_MAIN_THREAD();
  // shown_for_ stays set here and is cleared only by a committed load, so a reload that fails can
  // be tried again the next time.
  if (view_ == nullptr || !shown_for_) return;
  log::debug(kTarget, "the network is back; loading the page that failed again");
  // Reloading the page of ours loads the address that failed.
  if (auto reloaded = view_->reload(); !reloaded) log::error(kTarget, "{}", reloaded.error());
}

void install_offline_page(facility::WebviewCallbacks& callbacks, std::shared_ptr<OfflinePage> page) {
  callbacks.load_failed = [page](const facility::LoadFailed& failure) { return page->on_load_failed(failure); };
  callbacks.network_available = [page] { page->on_network_available(); };
  // The earlier load callback is moved into the capture before the assignment, so `inner` is the
  // old one and not this wrapper. It runs after the reset and therefore already sees shown_for()
  // empty.
  callbacks.load = [page, inner = std::move(callbacks.load)](facility::LoadEvent event, std::string_view url) mutable {
    if (event == facility::LoadEvent::Committed) page->on_page_loaded();
    if (inner) inner(event, url);
  };
}

}  // namespace veyra::runtime
