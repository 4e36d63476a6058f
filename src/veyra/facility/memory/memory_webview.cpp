/*
 * Carries out the web view calls that touch more than one recorded value. The native view owns
 * little itself: results go into a WebviewState it shares, and the desktop's window entries list
 * web views by id, so destruction and reparenting must keep that list in step. Cookie calls change
 * or read the state at once but deliver their answer through the desktop's loop. A scheme
 * responder is the other path: it writes a response or a failure into its exchange, provided the
 * view and its window are both alive.
 */
#include "veyra/facility/memory/memory_webview.hpp"

#include "veyra/core/thread_check.hpp"

#include <algorithm>

namespace veyra::facility::memory {

MemoryWebview::~MemoryWebview() {
  VEYRA_ASSERT_MAIN_THREAD();
  // The state is shared and may outlast this object, so this flag is how a responder still holding
  // a weak reference learns that the view is gone.
  state_->alive = false;
  state_->description.context.reset();  // the engine lets go of its browsing context
  // A window destroyed earlier has taken its list along, leaving nothing to unlink.
  if (auto it = desktop_->windows.find(state_->window); it != desktop_->windows.end()) {
    std::erase(it->second.webviews, state_->id);
  }
}

void MemoryWebview::evaluate_script(std::string_view script) {
  VEYRA_ASSERT_MAIN_THREAD();
  if (state_->window_alive) state_->evaluated.emplace_back(script);
}

std::expected<void, std::string> MemoryWebview::set_bounds(const LogicalRect& bounds) {
  if (!state_->window_alive) return std::unexpected(std::string("the web view's window is gone"));
  state_->bounds = bounds;
  return {};
}

std::expected<void, std::string> MemoryWebview::reparent(Window& window) {
  // Looked up before anything is unlinked, so a failed call leaves the view in its present window.
  auto target = desktop_->windows.find(window.id());
  if (target == desktop_->windows.end()) return std::unexpected(std::string("no such window"));
  if (auto it = desktop_->windows.find(state_->window); it != desktop_->windows.end()) {
    std::erase(it->second.webviews, state_->id);
  }
  // Appending after the erase keeps the id listed once even when the target is the current window;
  // it then moves to the end.
  target->second.webviews.push_back(state_->id);
  state_->window = window.id();
  // Revives a view whose former window was destroyed: scripts, bounds and reloads are accepted
  // again.
  state_->window_alive = true;
  return {};
}

std::expected<void, std::string> MemoryWebview::reload() {
  if (!state_->window_alive) return std::unexpected(std::string("the web view's window is gone"));
  ++state_->reloads;
  return {};
}

void MemoryWebview::show_alternate_html(std::string_view html, std::string_view url) {
  VEYRA_ASSERT_MAIN_THREAD();
  if (state_->window_alive) state_->alternate_pages.push_back({std::string(html), std::string(url)});
}

void MemoryWebview::cookies(std::optional<std::string> url, CookiesDone done) {
  std::vector<Cookie> found;
  for (const auto& c : state_->cookies) {
    // Without a URL each cookie passes; otherwise the domain is looked for as plain text in the
    // URL, and path, expiry and flags play no part.
    if (!url || url->find(c.domain) != std::string::npos) found.push_back(c);
  }
  // The matches are copied before posting, so later cookie changes do not alter this answer. The
  // lambda is mutable because the callback and list are moved out of it.
  desktop_->loop.post([done = std::move(done), found = std::move(found)]() mutable { done(std::move(found)); });
}

void MemoryWebview::set_cookie(const Cookie& cookie, CookieDone done) {
  // Name and domain together identify a cookie here; setting one that exists replaces it, even if
  // its path differs.
  std::erase_if(state_->cookies, [&](const Cookie& c) { return c.name == cookie.name && c.domain == cookie.domain; });
  state_->cookies.push_back(cookie);
  desktop_->loop.post([done = std::move(done)]() mutable { done({}); });
}

void MemoryWebview::delete_cookie(const Cookie& cookie, CookieDone done) {
  // The count is fixed now, so the posted answer reflects the store at the time of the call.
  const auto removed = std::erase_if(
      state_->cookies, [&](const Cookie& c) { return c.name == cookie.name && c.domain == cookie.domain; });
  desktop_->loop.post([done = std::move(done), removed]() mutable {
    if (removed > 0) {
      done({});
    } else {
      done(std::unexpected(std::string("no such cookie")));
    }
  });
}

bool MemorySchemeResponder::webview_alive() const {
  auto webview = webview_.lock();
  return webview && webview->alive && webview->window_alive;
}

// May run on another thread once the loop has ended (the runtime then cannot
// hand it back to the main thread); it only touches the exchange.
MemorySchemeResponder::~MemorySchemeResponder() {
  if (!answered_ && webview_alive()) exchange_->failed = true;
}

void MemorySchemeResponder::respond(HttpResponse response) {
  VEYRA_ASSERT_MAIN_THREAD();
  if (answered_) return;
  // Set before the liveness check: an answer that comes too late is dropped for good, and the
  // destructor does not report it as a failure.
  answered_ = true;
  if (webview_alive()) exchange_->response = std::move(response);
}

}  // namespace veyra::facility::memory
