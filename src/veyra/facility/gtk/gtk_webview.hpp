#pragma once
// A native web view on WebKitWebView, built from a settled description. The
// engine's signals call the description's callbacks on the main thread.

#include "veyra/facility/gtk/gtk_browsing_context.hpp"
#include "veyra/facility/gtk/gtk_compat.hpp"
#include "veyra/facility/webview.hpp"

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
  void cookies(std::optional<std::string> url, CookiesDone done) override;
  void set_cookie(const Cookie& cookie, CookieDone done) override;
  void delete_cookie(const Cookie& cookie, CookieDone done) override;

 private:
  bool usable() const { return *alive_; }
  void place(GtkNativeWindow& window);
  void apply_settings();
  void connect_signals();

  static void on_destroy(GtkWidget*, gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static void on_title(GObject*, GParamSpec*, gpointer self);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer self);
  static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer self);
  static void on_terminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self);
  static void on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self);

  WebviewDescription description_;
  std::shared_ptr<GtkBrowsingContext> context_;
  GObjectPtr<WebKitUserContentManager> content_manager_;
  WebKitWebView* view_ = nullptr;  // our own reference, kept until we are destroyed
  // False once the widget is destroyed (with its window or by us).
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::unique_ptr<GtkFileDrop> file_drop_;  // with a drag callback only
};

}  // namespace veyra::facility::gtk
