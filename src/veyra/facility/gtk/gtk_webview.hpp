#pragma once
// A native web view on WebKitWebView, built from a settled description. The
// engine's signals call the description's callbacks on the main thread.

#include "veyra/facility/gtk/gtk_browsing_context.hpp"
#include "veyra/facility/gtk/gtk_compat.hpp"
#include "veyra/facility/native_webview.hpp"

#include <memory>

namespace veyra::facility::gtk {

class GtkNativeWindow;
class GtkFileDrop;

class GtkNativeWebview final : public Webview {
 public:
  // main thread. Builds the view inside `window` and starts loading.
  GtkNativeWebview(GtkNativeWindow& window, WebviewDescription description,
                   std::shared_ptr<GtkBrowsingContext> context);
  ~GtkNativeWebview() override;

  // main thread. The web view of ours behind a WebKit view, if any.
  static GtkNativeWebview* owner_of(WebKitWebView* view);
  // main thread. Answers a custom-scheme request through its handler; false
  // when this view has no handler for the request's scheme.
  bool handle_scheme_request(WebKitURISchemeRequest* request);

  WebKitWebView* view() const { return view_; }
  // main thread. The description's callbacks, for the engine's context-wide
  // signals (downloads).
  WebviewCallbacks& callbacks() { return description_.callbacks; }
  // main thread. Expires when this object is destroyed (the widget may go earlier).
  std::weak_ptr<const void> lifetime() const { return lifetime_; }

  // main thread. Replaces the WebKit view by a new one related to `opener`
  // (WebKit shows a page opened by another page only in such a view), in the
  // same place of the window, with this view's settings, schemes and signals.
  // The new view lives in the opener's context, and WebKit gives its pages the
  // opener's user scripts and message channel. Returns the new view, or the
  // reason it cannot be done.
  std::expected<WebKitWebView*, std::string> adopt_related_view(WebKitWebView* opener,
                                                                std::shared_ptr<GtkBrowsingContext> opener_context);

  void evaluate_script(std::string_view script) override;
  LogicalRect bounds() const override;
  std::expected<void, std::string> set_bounds(const LogicalRect& bounds) override;
  void set_background_color(std::optional<config::Color> color) override;
  void set_zoom(double scale) override;
  void focus() override;
  void set_visible(bool visible) override;
  void print() override;
  void clear_all_browsing_data() override;
  std::expected<void, std::string> reparent(Window& window) override;
  std::expected<void, std::string> reload() override;
  void show_alternate_html(std::string_view html, std::string_view url) override;
  void cookies(std::optional<std::string> url, CookiesDone done) override;
  void set_cookie(const Cookie& cookie, CookieDone done) override;
  void delete_cookie(const Cookie& cookie, CookieDone done) override;

 private:
  bool usable() const { return *alive_; }
  static void set_owner(WebKitWebView* view, GtkNativeWebview* owner);
  void place(GtkNativeWindow& window);
  void apply_settings();
  void connect_view_signals();
  SchemeHandler* scheme_handler(std::string_view scheme);

  static void on_destroy(GtkWidget*, gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent event, gchar* uri, GError* error, gpointer self);
  static void on_network_changed(GNetworkMonitor*, gboolean available, gpointer self);
  static void on_title(GObject*, GParamSpec*, gpointer self);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer self);
  static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer self);
  static void on_terminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self);
  static gboolean on_user_message(WebKitWebView*, WebKitUserMessage* message, gpointer self);

  WebviewDescription description_;
  std::shared_ptr<GtkBrowsingContext> context_;
  GObjectPtr<WebKitUserContentManager> content_manager_;
  WebKitWebView* view_ = nullptr;  // our own reference, kept until we are destroyed
  // False once the widget is destroyed (with its window or by us).
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
  // A load turned into a download: its end is not a page load.
  bool load_became_download_ = false;
  // Content shown in place of a failed page: neither the failed load's end nor
  // the shown content's load is a page load.
  enum class AlternateLoad : std::uint8_t { None, FailedLoadEnding, Loading, Committed };
  AlternateLoad alternate_load_ = AlternateLoad::None;
  bool in_load_failed_ = false;  // inside the load-failed signal
  GNetworkMonitor* network_monitor_ = nullptr;  // GIO's, connected with a network_available callback only
  std::unique_ptr<GtkFileDrop> file_drop_;  // with a drag callback only
};

}  // namespace veyra::facility::gtk
