/*
 * Drives one WebKitWebView from its description: the constructor applies settings, scripts,
 * schemes and signal handlers, places the widget in a window and only then loads. WebKit's signals
 * return through static handlers that get the wrapper as user data, while scheme requests find it
 * through a pointer stored on the view. Two lifetimes run side by side: alive_ turns false when
 * the GTK widget is destroyed, and the public operations on the widget check it first; lifetime_
 * expires with the wrapper and guards work that ends later. Cookies and browsing data go through
 * the shared context and do not need the widget.
 */
#include "veyra/facility/gtk/gtk_webview.hpp"

#include "veyra/core/log.hpp"
#include "veyra/core/saturate.hpp"
#include "veyra/core/thread_check.hpp"
#include "veyra/facility/gtk/gtk_cookies.hpp"
#include "veyra/facility/gtk/gtk_page_actions.hpp"
#include "veyra/facility/gtk/gtk_print_dialog.hpp"
#include "veyra/facility/gtk/gtk_request_body.hpp"
#include "veyra/facility/gtk/gtk_scheme.hpp"
#include "veyra/facility/gtk/gtk_webview_drag.hpp"
#include "veyra/facility/gtk/gtk_window.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace veyra::facility::gtk {
namespace {

// Key of the back pointer from a WebKit view to its wrapper. The pointer is stored without a
// destroy function, so it owns nothing and must be cleared before the wrapper dies.
GQuark owner_key() { return g_quark_from_static_string("veyra-webview"); }

int px(double v) { return saturating_round<int>(v); }

// GDK wants channels from 0 to 1: 255 becomes 1.0 and 51 becomes 0.2.
GdkRGBA rgba_of(const config::Color& c) {
  return GdkRGBA{c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0};
}

}  // namespace

GtkNativeWebview::GtkNativeWebview(GtkNativeWindow& window, WebviewDescription description,
                                   std::shared_ptr<GtkBrowsingContext> context)
    : description_(std::move(description)), context_(std::move(context)) {
  VEYRA_ASSERT_MAIN_THREAD();
  context_->register_channel(description_.message_channel);
  content_manager_.reset(webkit_user_content_manager_new());
  // The context and the automation flag can only be given at construction, hence g_object_new with
  // properties.
  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_->context(),
                                       "user-content-manager", content_manager_.get(),
                                       "is-controlled-by-automation", description_.automation ? TRUE : FALSE,
                                       nullptr));
  // A new widget has a floating reference; sinking it makes it ours, so view_ stays a valid
  // pointer even after the window has destroyed the widget.
  g_object_ref_sink(view_);
  g_object_set_qdata(G_OBJECT(view_), owner_key(), this);

  apply_settings();
  for (const auto& script : description_.scripts) {
    auto* user_script = webkit_user_script_new(
        script.script.c_str(),
        script.for_main_frame_only ? WEBKIT_USER_CONTENT_INJECT_TOP_FRAME : WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content_manager_.get(), user_script);
    webkit_user_script_unref(user_script);
  }
  // Schemes are registered before the load below, since the first page may itself use one of them.
  for (const auto& handler : description_.schemes) context_->register_scheme(handler.scheme, handler.local);
  connect_view_signals();
  if (description_.callbacks.network_available) {
    network_monitor_ = g_network_monitor_get_default();
    connect(network_monitor_, "network-changed", &on_network_changed, this);
  }
  place(window);
  gtk_widget_show(GTK_WIDGET(view_));
  if (description_.settings.focused) gtk_widget_grab_focus(GTK_WIDGET(view_));
  // The load comes last, so its first events find the signals connected and its document gets the
  // scripts added above.
  if (description_.url) webkit_web_view_load_uri(view_, description_.url->c_str());
}

// Handlers are disconnected before the widget is destroyed, so no signal reaches a half-destroyed
// wrapper. That also silences on_destroy, which is why alive_ is cleared by hand here.
GtkNativeWebview::~GtkNativeWebview() {
  VEYRA_ASSERT_MAIN_THREAD();
  file_drop_.reset();
  g_signal_handlers_disconnect_by_data(content_manager_.get(), this);
  g_signal_handlers_disconnect_by_data(view_, this);
  // The monitor is GIO's shared default object and outlives this view; a handler left on it would
  // be called with a dangling pointer.
  if (network_monitor_ != nullptr) g_signal_handlers_disconnect_by_data(network_monitor_, this);
  g_object_set_qdata(G_OBJECT(view_), owner_key(), nullptr);
  // When the window went first, alive_ is already false and the widget must not be destroyed
  // again; only our reference is left to drop.
  if (*alive_) {
    *alive_ = false;
    gtk_widget_destroy(GTK_WIDGET(view_));
  }
  g_object_unref(view_);
}

void GtkNativeWebview::set_owner(WebKitWebView* view, GtkNativeWebview* owner) {
  g_object_set_qdata(G_OBJECT(view), owner_key(), owner);
}

// Gives null for a null view, for a view that was never ours, and for one whose wrapper has been
// destroyed, so callers must check the result.
GtkNativeWebview* GtkNativeWebview::owner_of(WebKitWebView* view) {
  if (view == nullptr) return nullptr;
  return static_cast<GtkNativeWebview*>(g_object_get_qdata(G_OBJECT(view), owner_key()));
}

void GtkNativeWebview::apply_settings() {
  const auto& s = description_.settings;
  auto* settings = webkit_web_view_get_settings(view_);
  if (s.user_agent) webkit_settings_set_user_agent(settings, s.user_agent->c_str());
  // Page scripts only: with enable-javascript off, evaluation and the bridge would be dead too.
  webkit_settings_set_enable_javascript_markup(settings, s.javascript_disabled ? FALSE : TRUE);
  // Unset keeps WebKit's default; only an explicit true or false changes it.
  if (s.devtools) webkit_settings_set_enable_developer_extras(settings, *s.devtools ? TRUE : FALSE);
  webkit_settings_set_javascript_can_access_clipboard(settings, s.clipboard ? TRUE : FALSE);
  webkit_settings_set_media_playback_requires_user_gesture(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  // window.open reaches the new-window callback even without a user gesture.
  if (description_.callbacks.new_window) webkit_settings_set_javascript_can_open_windows_automatically(settings, TRUE);
  if (s.background_color) set_background_color(s.background_color);
  // Runs after the background colour so that transparency wins when both are set.
  if (s.transparent) {
    const GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(view_, &clear);
  }
}

void GtkNativeWebview::connect_view_signals() {
  // The window can destroy the widget before this wrapper goes; on_destroy records that for
  // usable().
  connect(view_, "destroy", &on_destroy, this);
  connect(view_, "load-changed", &on_load_changed, this);
  connect(view_, "load-failed", &on_load_failed, this);
  connect(view_, "notify::title", &on_title, this);
  connect(view_, "decide-policy", &on_decide_policy, this);
  connect(view_, "create", &on_create, this);
  connect(view_, "web-process-terminated", &on_terminated, this);
  // window.print() opens the same non-modal dialog as the menu's Print…,
  // one per window at a time, instead of WebKit's own modal one.
  connect(view_, "print", +[](WebKitWebView* view, WebKitPrintOperation*, gpointer) -> gboolean {
    open_print_dialog(view);
    // TRUE tells WebKit the print request is handled, which keeps its own dialog from opening.
    return TRUE;
  }, this);
  enable_wheel_zoom(view_);
  // Posts come from our web process extension, stamped with the posting frame.
  // WebKit's own message handler stays unregistered: its posts carry no frame.
  connect(view_, "user-message-received", &on_user_message, this);
  if (description_.callbacks.drag) file_drop_ = std::make_unique<GtkFileDrop>(view_, description_.callbacks.drag);
}

// Puts the view into a window, both at construction and on reparent. The first content view
// becomes the overlay's main child; a later content view, or a child view, is laid over it.
void GtkNativeWebview::place(GtkNativeWindow& window) {
  auto* overlay = window.content();
  if (description_.placement == WebviewPlacement::Content && gtk_bin_get_child(GTK_BIN(overlay)) == nullptr) {
    gtk_container_add(GTK_CONTAINER(overlay), GTK_WIDGET(view_));
    return;
  }
  // A child floats on the content at its bounds; a second content view fills it.
  gtk_overlay_add_overlay(overlay, GTK_WIDGET(view_));
  if (description_.placement == WebviewPlacement::Content) return;
  // With start alignment the margins act as x and y and the size request as width and height,
  // which is what set_bounds writes. The default fill alignment would stretch the view over the
  // whole overlay.
  gtk_widget_set_halign(GTK_WIDGET(view_), GTK_ALIGN_START);
  gtk_widget_set_valign(GTK_WIDGET(view_), GTK_ALIGN_START);
  if (description_.bounds) (void)set_bounds(*description_.bounds);
}

// True means a responder has taken charge of the request, even if it is answered later or fails.
// On false nothing has touched the request, and route_scheme_request fails it.
bool GtkNativeWebview::handle_scheme_request(WebKitURISchemeRequest* request) {
  const char* scheme = webkit_uri_scheme_request_get_scheme(request);
  if (scheme == nullptr) return false;
  auto* handler = scheme_handler(scheme);
  if (handler == nullptr) return false;
  // Made only once a handler is found: a responder destroyed unanswered fails its request, so one
  // made earlier would fail it here and the caller would fail it a second time.
  auto responder = std::make_unique<GtkSchemeResponder>(request, alive_);
  HttpRequest head = read_scheme_request(request);
  GInputStream* body = webkit_uri_scheme_request_get_http_body(request);
  // Without a body there is nothing to wait for, and the handler runs before this returns.
  if (body == nullptr) {
    handler->handle(std::move(head), std::move(responder));
    return true;
  }
  // The body arrives while the loop runs on; the handler sees the request only
  // once it is whole.
  read_request_body(body, handler->max_body,
                    [this, lifetime = lifetime(), scheme = std::string(scheme), head = std::move(head),
                     responder = std::move(responder)](BodyEnd end, std::vector<std::uint8_t> bytes) mutable {
                      // Must come before anything that uses this: the read can end after the
                      // wrapper is destroyed.
                      if (lifetime.expired()) return;  // the responder's end fails the request
                      // Looked up again by the copied name, so no pointer into the description is
                      // kept while the body is read.
                      auto* current = scheme_handler(scheme);
                      if (current == nullptr) return;
                      switch (end) {
                        case BodyEnd::Whole:
                          head.body = std::move(bytes);
                          current->handle(std::move(head), std::move(responder));
                          return;
                        case BodyEnd::TooLarge:
                          responder->respond(current->too_large);
                          return;
                        case BodyEnd::Failed:
                          responder->fail_with("the request body could not be read");
                          return;
                      }
                    });
  return true;
}

// Exact, case-sensitive match; the first handler wins if a scheme is listed twice. The pointer
// leads into description_.schemes and holds only while that list is unchanged.
SchemeHandler* GtkNativeWebview::scheme_handler(std::string_view scheme) {
  for (auto& handler : description_.schemes) {
    if (handler.scheme == scheme) return &handler;
  }
  return nullptr;
}

void GtkNativeWebview::on_destroy(GtkWidget*, gpointer self) { *static_cast<GtkNativeWebview*>(self)->alive_ = false; }

// Turns WebKit's load events into the load callback, leaving out those that are not page loads.
// Example: show_alternate_html sets FailedLoadEnding; the failed load's finish moves to Loading,
// the content's start changes nothing, its commit moves to Committed and its finish to None. None
// of these four events is reported, and the next start is.
void GtkNativeWebview::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
  auto& w = *static_cast<GtkNativeWebview*>(self);
  // After a failed load shown with content of ours WebKit reports the failed
  // load's end, then the shown content's start, commit and end. A start after
  // that commit is a new load (the content's page navigated before its end).
  switch (w.alternate_load_) {
    case AlternateLoad::None: break;
    case AlternateLoad::FailedLoadEnding:
      if (event == WEBKIT_LOAD_FINISHED) w.alternate_load_ = AlternateLoad::Loading;
      return;
    case AlternateLoad::Loading:
      if (event == WEBKIT_LOAD_COMMITTED) w.alternate_load_ = AlternateLoad::Committed;
      // The shown content can end without a commit; returning to None here keeps the next real
      // load from being swallowed.
      if (event == WEBKIT_LOAD_FINISHED) w.alternate_load_ = AlternateLoad::None;
      return;
    case AlternateLoad::Committed:
      if (event == WEBKIT_LOAD_FINISHED) {
        w.alternate_load_ = AlternateLoad::None;
        return;
      }
      if (event != WEBKIT_LOAD_STARTED) return;
      // A new load took over before the content's finish, so this start falls through and is
      // reported like any other.
      w.alternate_load_ = AlternateLoad::None;
      break;
  }
  // A new start clears a mark left by an earlier load, which would otherwise swallow this load's
  // finish.
  if (event == WEBKIT_LOAD_STARTED) w.load_became_download_ = false;
  // The exchange reads and clears the mark at once, so exactly one finish is dropped for a
  // download.
  if (event == WEBKIT_LOAD_FINISHED && std::exchange(w.load_became_download_, false)) return;
  if (!w.description_.callbacks.load) return;
  const char* uri = webkit_web_view_get_uri(view);
  const std::string_view url = uri != nullptr ? uri : "";
  switch (event) {
    case WEBKIT_LOAD_STARTED: w.description_.callbacks.load(LoadEvent::Started, url); break;
    case WEBKIT_LOAD_COMMITTED: w.description_.callbacks.load(LoadEvent::Committed, url); break;
    case WEBKIT_LOAD_FINISHED: w.description_.callbacks.load(LoadEvent::Finished, url); break;
    case WEBKIT_LOAD_REDIRECTED: break;
  }
}

// The signal reports changes in network configuration, so the callback can run again while the
// network was already up. It is called unchecked because the constructor connects this handler
// only when it is set.
void GtkNativeWebview::on_network_changed(GNetworkMonitor*, gboolean available, gpointer self) {
  auto& w = *static_cast<GtkNativeWebview*>(self);
  if (available && w.usable()) w.description_.callbacks.network_available();
}

void GtkNativeWebview::on_title(GObject*, GParamSpec*, gpointer self) {
  auto& w = *static_cast<GtkNativeWebview*>(self);
  if (!w.description_.callbacks.title_changed) return;
  const char* title = webkit_web_view_get_title(w.view_);
  // WebKit gives null while a page has no title; the callback then gets an empty string.
  w.description_.callbacks.title_changed(title != nullptr ? title : "");
}

void GtkNativeWebview::evaluate_script(std::string_view script) {
  VEYRA_ASSERT_MAIN_THREAD();
  if (!usable()) return;
  // The length is passed because a string_view need not end in a zero byte. With no callback
  // given, the script's result and errors are dropped.
  webkit_web_view_evaluate_javascript(view_, script.data(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

// A child reports the margins and size request that set_bounds wrote, so a new position is visible
// at once, before GTK lays the window out. A content view reports its allocation, which is only
// current after layout.
LogicalRect GtkNativeWebview::bounds() const {
  if (!usable()) return {};
  auto* widget = GTK_WIDGET(view_);
  if (description_.placement == WebviewPlacement::Child) {
    int w = 0;
    int h = 0;
    gtk_widget_get_size_request(widget, &w, &h);
    // GTK uses -1 for a size that was never requested; it is reported as 0.
    return {{static_cast<double>(gtk_widget_get_margin_start(widget)),
             static_cast<double>(gtk_widget_get_margin_top(widget))},
            {static_cast<double>(std::max(w, 0)), static_cast<double>(std::max(h, 0))}};
  }
  GtkAllocation a;
  gtk_widget_get_allocation(widget, &a);
  return {{static_cast<double>(a.x), static_cast<double>(a.y)},
          {static_cast<double>(a.width), static_cast<double>(a.height)}};
}

std::expected<void, std::string> GtkNativeWebview::set_bounds(const LogicalRect& bounds) {
  if (!usable()) return std::unexpected(std::string("the web view is gone"));
  // A content view fills its window; only children are placed.
  if (description_.placement != WebviewPlacement::Child) return {};
  auto* widget = GTK_WIDGET(view_);
  // GTK margins cannot be negative, so a child at x = -20 is placed at 0 and bounds() then reports
  // 0.
  gtk_widget_set_margin_start(widget, std::max(0, px(bounds.position.x)));
  gtk_widget_set_margin_top(widget, std::max(0, px(bounds.position.y)));
  // At least one pixel each way: a size of 0 by 300 is requested, and later reported, as 1 by 300.
  gtk_widget_set_size_request(widget, std::max(1, px(bounds.size.width)), std::max(1, px(bounds.size.height)));
  return {};
}

void GtkNativeWebview::set_background_color(std::optional<config::Color> color) {
  if (!usable()) return;
  // No colour means opaque white, not transparent.
  const GdkRGBA rgba = color ? rgba_of(*color) : GdkRGBA{1, 1, 1, 1};
  webkit_web_view_set_background_color(view_, &rgba);
}

void GtkNativeWebview::set_zoom(double scale) {
  if (usable()) webkit_web_view_set_zoom_level(view_, scale);
}

void GtkNativeWebview::focus() {
  if (usable()) gtk_widget_grab_focus(GTK_WIDGET(view_));
}

void GtkNativeWebview::set_visible(bool visible) {
  if (!usable()) return;
  if (visible) {
    gtk_widget_show(GTK_WIDGET(view_));
  } else {
    gtk_widget_hide(GTK_WIDGET(view_));
  }
}

void GtkNativeWebview::print() {
  if (usable()) open_print_dialog(view_);
}

void GtkNativeWebview::clear_all_browsing_data() {
  // A time span of 0 covers data of any age. The clearing runs asynchronously with no callback,
  // and it affects other views that share this context's data manager.
  webkit_website_data_manager_clear(context_->data_manager(), WEBKIT_WEBSITE_DATA_ALL, 0, nullptr, nullptr, nullptr);
}

std::expected<void, std::string> GtkNativeWebview::reparent(Window& window) {
  if (!usable()) return std::unexpected(std::string("the web view is gone"));
  // The cast is unchecked: the window passed in must be a GtkNativeWindow.
  auto& target = static_cast<GtkNativeWindow&>(window);
  auto* widget = GTK_WIDGET(view_);
  // Removing the widget drops the old container's reference, so one is held across the move. The
  // removal has to come before place(), as a GTK widget can have only one parent.
  g_object_ref(widget);
  if (auto* parent = gtk_widget_get_parent(widget)) gtk_container_remove(GTK_CONTAINER(parent), widget);
  place(target);
  g_object_unref(widget);
  return {};
}

std::expected<void, std::string> GtkNativeWebview::reload() {
  if (!usable()) return std::unexpected(std::string("the web view is gone"));
  webkit_web_view_reload(view_);
  return {};
}

void GtkNativeWebview::show_alternate_html(std::string_view html, std::string_view url) {
  VEYRA_ASSERT_MAIN_THREAD();
  if (!usable()) return;
  // WebKit takes zero-terminated strings, which a string_view does not promise, hence the copies.
  const std::string page(html);
  const std::string address(url);
  // The failed address is both the content's address and its base, so the
  // document has that page's origin; from inside load-failed WebKit keeps the
  // history as it was.
  webkit_web_view_load_alternate_html(view_, page.c_str(), address.c_str(), address.c_str());
  // Tells on_load_changed to expect the failed load's finish first, so this is meant for a load
  // that has failed but not yet ended.
  alternate_load_ = AlternateLoad::FailedLoadEnding;
}

// The cookie manager belongs to the context, not to the widget, so this and the two methods below
// work without a usable() check and act on cookies shared by the context's views.
void GtkNativeWebview::cookies(std::optional<std::string> url, CookiesDone done) {
  read_cookies(webkit_website_data_manager_get_cookie_manager(context_->data_manager()), std::move(url),
               std::move(done));
}

void GtkNativeWebview::set_cookie(const Cookie& cookie, CookieDone done) {
  add_cookie(webkit_website_data_manager_get_cookie_manager(context_->data_manager()), cookie, std::move(done));
}

void GtkNativeWebview::delete_cookie(const Cookie& cookie, CookieDone done) {
  remove_cookie(webkit_website_data_manager_get_cookie_manager(context_->data_manager()), cookie, std::move(done));
}

}  // namespace veyra::facility::gtk
