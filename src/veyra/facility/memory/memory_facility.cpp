/*
 * Keeps a pretend desktop in one shared Desktop record: windows and web views are entries in its
 * maps, and the handles given to callers carry that shared record plus the entry's id or state. A
 * resize or move from the user's side changes the record at once and queues the window event, so
 * the handler hears of it on a later turn of the loop. Calls from the page's side run the web
 * view's callbacks directly, before they return. Ids count up from 1 and are taken only after the
 * checks have passed, so a refused creation leaves no entry behind.
 */
#include "veyra/facility/memory/memory_facility.hpp"

#include "veyra/core/thread_check.hpp"
#include "veyra/facility/memory/memory_webview.hpp"
#include "veyra/facility/memory/memory_window.hpp"
#include "veyra/url/url.hpp"

#include <algorithm>
#include <utility>

namespace veyra::facility::memory {
namespace {

NativeMonitor built_in_display() {
  // The visible frame is 25 points shorter than the frame (982 - 957) yet keeps y at 0, because
  // AppKit measures from the bottom left: the menu bar is cut from the top. At scale 2 those 25
  // points are the 50 physical pixels above the work area.
  return NativeMonitor{.id = 1,
                       .name = "Built-in Retina Display",
                       .bounds = {0, 0, 1512, 982},
                       .scale_factor = 2,
                       .screen = ScreenFrames{.frame = {0, 0, 1512, 982}, .visible_frame = {0, 0, 1512, 957}}};
}

}  // namespace

MemoryFacility::MemoryFacility() { desktop_->monitors = {built_in_display()}; }

// Windows and web views were handed the shared desktop too, so it may outlive the facility. Ending
// the queue here destroys waiting tasks now, and later posts return false.
MemoryFacility::~MemoryFacility() { desktop_->loop.shut_down(); }

// The index is stored unchecked; primary_monitor() tests it on reading. Windows already open keep
// the scale factor they were created with.
void MemoryFacility::set_monitors(std::vector<NativeMonitor> monitors, std::size_t primary) {
  desktop_->monitors = std::move(monitors);
  desktop_->primary = primary;
}

std::optional<NativeMonitor> MemoryFacility::primary_monitor() {
  // An empty list or an index past its end means there is no primary monitor.
  if (desktop_->primary < desktop_->monitors.size()) return desktop_->monitors[desktop_->primary];
  return std::nullopt;
}

void MemoryFacility::hide_application() {
  application_hidden_ = true;
  for (auto& [id, window] : desktop_->windows) {
    // Windows that are already invisible are not recorded, so showing the application leaves them
    // hidden. It also keeps a second hide from listing a window twice.
    if (!window.attributes.visible) continue;
    window.attributes.visible = false;
    hidden_windows_.push_back(id);
  }
}

void MemoryFacility::show_application() {
  application_hidden_ = false;
  // The list is emptied as it is taken, so a second show changes nothing. Ids whose window has
  // closed since are skipped.
  for (const auto id : std::exchange(hidden_windows_, {})) {
    if (auto found = desktop_->windows.find(id); found != desktop_->windows.end()) found->second.attributes.visible = true;
  }
}

std::expected<std::unique_ptr<Window>, std::string> MemoryFacility::create_window(const WindowAttributes& attributes) {
  VEYRA_ASSERT_MAIN_THREAD();
  auto& d = *desktop_;
  // An injected failure works once: the exchange clears it, so the next creation goes ahead. It is
  // tested before an id is taken or a window recorded.
  if (auto failure = std::exchange(d.fail_next_window, std::nullopt)) return std::unexpected(std::move(*failure));
  if (!attributes.inner_size) return std::unexpected(std::string("the window has no inner size"));
  WindowState state;
  state.id = d.next_window++;
  state.attributes = attributes;
  state.position = attributes.position.value_or(LogicalPosition<double>{0, 0});
  // The window's top-left corner picks the monitor, and so the scale: 2 on the built-in display.
  // With no monitor at all the scale is 1.
  const auto* monitor = d.monitor_at(state.position);
  state.scale_factor = monitor != nullptr ? monitor->scale_factor : 1;
  state.content_size = *attributes.inner_size;
  const auto id = state.id;
  d.windows.emplace(id, std::move(state));
  // This comes after the emplace, so that the new key window's id already names an entry in the
  // map. A window created hidden, unfocused or unfocusable leaves the key window as it was.
  if (attributes.visible && attributes.focused && attributes.focusable) d.make_key(id);
  return std::make_unique<MemoryWindow>(desktop_, id);
}

std::shared_ptr<BrowsingContext> MemoryFacility::create_browsing_context(const BrowsingContextOptions& options) {
  VEYRA_ASSERT_MAIN_THREAD();
  auto context = std::make_shared<MemoryBrowsingContext>(options);
  // The list holds weak pointers, so it never keeps a context alive; live_browsing_contexts()
  // counts those that have not expired.
  desktop_->contexts.push_back(context);
  return context;
}

std::size_t MemoryFacility::live_browsing_contexts() const {
  return static_cast<std::size_t>(
      std::ranges::count_if(desktop_->contexts, [](const auto& weak) { return !weak.expired(); }));
}

std::expected<std::unique_ptr<Webview>, std::string> MemoryFacility::create_webview(Window& window,
                                                                                    WebviewDescription description) {
  VEYRA_ASSERT_MAIN_THREAD();
  auto& d = *desktop_;
  if (auto failure = std::exchange(d.fail_next_webview, std::nullopt)) return std::unexpected(std::move(*failure));
  auto host = d.windows.find(window.id());
  if (host == d.windows.end()) return std::unexpected(std::string("the window is gone"));
  // A private store is the view's own; otherwise the proxy binds the shared context.
  auto* context = dynamic_cast<MemoryBrowsingContext*>(description.context.get());
  // The outer optional says whether the context is bound, the inner one whether a proxy is used.
  // If the first view asks for no proxy, the context is bound to "none", and a second view that
  // names a proxy is refused. Views with a private store neither check nor bind.
  if (context != nullptr && !description.settings.incognito && !description.settings.data_store_identifier) {
    if (context->proxy && *context->proxy != description.proxy) {
      return std::unexpected(std::string("another web view on the same data store uses a different proxy"));
    }
    context->proxy = description.proxy;
  }
  auto state = std::make_shared<WebviewState>();
  state->id = d.next_webview++;
  state->window = window.id();
  // A content view fills the window from its origin and ignores any bounds in the description.
  // Another view without bounds keeps the default rectangle.
  if (description.placement == WebviewPlacement::Content) {
    state->bounds = {{0, 0}, host->second.content_size};
  } else if (description.bounds) {
    state->bounds = *description.bounds;
  }
  state->focused = description.settings.focused;
  state->background_color = description.settings.background_color;
  // Moved only after the placement, bounds and settings above have been read from it.
  state->description = std::move(description);
  host->second.webviews.push_back(state->id);
  // The map and the handle share one state, so changes made through either are seen by both.
  d.webviews.emplace(state->id, state);
  return std::make_unique<MemoryWebview>(desktop_, std::move(state));
}

void MemoryFacility::fetch_data_store_identifiers(std::move_only_function<void(std::vector<DataStoreId>)> done) {
  VEYRA_ASSERT_MAIN_THREAD();
  // A snapshot taken at the call: a store removed before the answer arrives is still in the list.
  std::vector<DataStoreId> ids(data_stores_.begin(), data_stores_.end());
  // Answered later on the loop, as the toolkit does.
  desktop_->loop.post([done = std::move(done), ids = std::move(ids)]() mutable { done(std::move(ids)); });
}

void MemoryFacility::remove_data_store(const DataStoreId& id, std::move_only_function<void(bool)> done) {
  VEYRA_ASSERT_MAIN_THREAD();
  // The store goes at once and only the answer waits for the loop. An unknown id answers false.
  const bool removed = data_stores_.erase(id) > 0;
  desktop_->loop.post([done = std::move(done), removed]() mutable { done(removed); });
}

const WindowState* MemoryFacility::window(NativeWindowId id) const {
  auto it = desktop_->windows.find(id);
  return it == desktop_->windows.end() ? nullptr : &it->second;
}

// The pointer is borrowed from the shared state. Callers on the page's side use it unchecked, so
// their id must be one that create_webview gave out.
WebviewState* MemoryFacility::webview(NativeWebviewId id) const {
  auto it = desktop_->webviews.find(id);
  return it == desktop_->webviews.end() ? nullptr : it->second.get();
}

std::vector<NativeWebviewId> MemoryFacility::webviews() const {
  std::vector<NativeWebviewId> ids;
  for (const auto& [id, state] : desktop_->webviews) ids.push_back(id);
  return ids;
}

// --- the user's side ---

void MemoryFacility::press_close_button(NativeWindowId window) {
  VEYRA_ASSERT_MAIN_THREAD();
  if (!window_alive(window)) return;
  desktop_->post_event(window, native_window_event::CloseRequested{});
}

void MemoryFacility::resize(NativeWindowId window, LogicalSize<double> size) {
  VEYRA_ASSERT_MAIN_THREAD();
  auto it = desktop_->windows.find(window);
  if (it == desktop_->windows.end()) return;
  auto& s = it->second;
  s.content_size = size;
  // Only content views follow the window; views placed by bounds keep their rectangle.
  for (auto id : s.webviews) {
    auto& w = *desktop_->webviews.at(id);
    if (w.description.placement == WebviewPlacement::Content) w.bounds = {{0, 0}, size};
  }
  // The event carries physical pixels: 800 × 600 points at scale 2 is reported as 1600 × 1200.
  desktop_->post_event(window, native_window_event::Resized{size.to_physical<std::uint32_t>(s.scale_factor)});
}

void MemoryFacility::move(NativeWindowId window, LogicalPosition<double> position) {
  VEYRA_ASSERT_MAIN_THREAD();
  auto it = desktop_->windows.find(window);
  if (it == desktop_->windows.end()) return;
  it->second.position = position;
  desktop_->post_event(window, native_window_event::Moved{position.to_physical<std::int32_t>(it->second.scale_factor)});
}

void MemoryFacility::click_into(NativeWindowId window) {
  VEYRA_ASSERT_MAIN_THREAD();
  if (window_alive(window)) desktop_->make_key(window);
}

void MemoryFacility::change_scale_factor(NativeWindowId window, double scale_factor) {
  VEYRA_ASSERT_MAIN_THREAD();
  auto it = desktop_->windows.find(window);
  if (it == desktop_->windows.end()) return;
  // The size in points stays as it is, so the physical size in the event changes instead: 800 ×
  // 600 points going from scale 1 to 2 gives 1600 × 1200.
  it->second.scale_factor = scale_factor;
  desktop_->post_event(window, native_window_event::ScaleFactorChanged{
                                   scale_factor, it->second.content_size.to_physical<std::uint32_t>(scale_factor)});
}

void MemoryFacility::change_system_theme(config::Theme theme) {
  VEYRA_ASSERT_MAIN_THREAD();
  // The assignment runs inside change_themes so that themes can be compared before and after.
  // While an application theme is set, or for a window with its own, the system's change has no
  // effect and no event follows.
  desktop_->change_themes([&] { desktop_->system_theme = theme; });
}

// --- the page's side ---

bool MemoryFacility::navigate(NativeWebviewId webview, std::string_view url) {
  auto& callbacks = this->webview(webview)->description.callbacks;
  // Without a callback navigation is allowed, whereas new windows and downloads are refused by
  // default below.
  return callbacks.navigation ? callbacks.navigation(url) : true;
}

NewWindowDecision MemoryFacility::open_new_window(NativeWebviewId webview, std::string_view url,
                                                  const NewWindowFeatures& features) {
  auto& callbacks = this->webview(webview)->description.callbacks;
  if (!callbacks.new_window) return new_window::Deny{};
  return callbacks.new_window(url, features);
}

std::optional<std::filesystem::path> MemoryFacility::start_download(NativeWebviewId webview, std::string_view url,
                                                                    std::string_view suggested_name) {
  auto& callbacks = this->webview(webview)->description.callbacks;
  if (!callbacks.download_started) return std::nullopt;
  return callbacks.download_started(url, suggested_name);
}

void MemoryFacility::finish_download(NativeWebviewId webview, std::string_view url,
                                     std::optional<std::filesystem::path> path, bool success) {
  auto& callbacks = this->webview(webview)->description.callbacks;
  if (callbacks.download_finished) callbacks.download_finished(url, std::move(path), success);
}

void MemoryFacility::load(NativeWebviewId webview, LoadEvent event, std::string_view url) {
  auto& callbacks = this->webview(webview)->description.callbacks;
  if (callbacks.load) callbacks.load(event, url);
}

bool MemoryFacility::fail_load(NativeWebviewId webview, const LoadFailed& failure) {
  auto& callbacks = this->webview(webview)->description.callbacks;
  return callbacks.load_failed && callbacks.load_failed(failure);
}

void MemoryFacility::report_network_available() {
  // A callback may create a web view during this walk: inserting into a std::map keeps the
  // iterator valid, and the new view, having the highest id, is visited as well.
  for (auto& entry : desktop_->webviews) {
    auto& state = *entry.second;
    if (state.alive && state.description.callbacks.network_available) state.description.callbacks.network_available();
  }
}

void MemoryFacility::change_title(NativeWebviewId webview, std::string_view title) {
  auto& callbacks = this->webview(webview)->description.callbacks;
  if (callbacks.title_changed) callbacks.title_changed(title);
}

void MemoryFacility::terminate_content_process(NativeWebviewId webview) {
  auto& callbacks = this->webview(webview)->description.callbacks;
  if (callbacks.content_process_terminated) callbacks.content_process_terminated();
}

void MemoryFacility::post_message(NativeWebviewId webview, std::string_view frame_url,
                                  std::optional<std::string> body, bool main_frame) {
  auto& callbacks = this->webview(webview)->description.callbacks;
  if (callbacks.script_message) {
    // As WebKit does, a URL of a custom scheme with a host has that scheme,
    // host and port as its origin (the URL standard makes it opaque).
    auto url = url::Url::parse(frame_url);
    std::string origin = url ? url->origin() : "null";
    if (url && origin == "null" && url->has_host() && !url->hostname().empty()) {
      origin = std::string(url->scheme()) + "://" + std::string(url->host());
    }
    callbacks.script_message(ScriptMessage{std::string(frame_url), std::move(origin), main_frame, std::move(body)});
  }
}

bool MemoryFacility::drag(NativeWebviewId webview, const DragEvent& event) {
  auto* state = this->webview(webview);
  auto& callbacks = state->description.callbacks;
  const bool taken = callbacks.drag && callbacks.drag(event);
  // Only a drop opens files; other drag events that go untaken leave no trace. The result stays
  // false even when files were opened.
  if (!taken) {
    if (const auto* drop = std::get_if<drag::Drop>(&event)) {
      for (const auto& path : drop->paths) state->opened_files.push_back(path.string());
    }
  }
  return taken;
}

std::shared_ptr<SchemeExchange> MemoryFacility::send_scheme_request(NativeWebviewId webview, std::string_view scheme,
                                                                    HttpRequest request) {
  auto exchange = std::make_shared<SchemeExchange>();
  auto it = desktop_->webviews.find(webview);
  // An unknown web view, like an unregistered scheme, returns an exchange with no response and
  // failed still false, so it looks the same as a request not yet answered.
  if (it == desktop_->webviews.end()) return exchange;
  for (auto& handler : it->second->description.schemes) {
    if (handler.scheme != scheme) continue;
    auto responder = std::make_unique<MemorySchemeResponder>(it->second, exchange);
    // The limit is inclusive: with a max_body of 1024, a body of 1024 bytes reaches the handler
    // and one of 1025 gets the too_large answer without the handler running.
    if (request.body.size() > handler.max_body) {
      responder->respond(handler.too_large);
    } else {
      // The handler owns the responder and may keep it to answer later; the caller sees the
      // outcome through the exchange they share.
      handler.handle(std::move(request), std::move(responder));
    }
    // The first handler registered for the scheme takes the request, and later duplicates are not
    // consulted.
    break;
  }
  return exchange;
}

}  // namespace veyra::facility::memory
