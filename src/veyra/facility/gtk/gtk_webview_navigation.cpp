// Navigation decisions, pages that ask for a new window, and the end of the
// web content process.
#include "veyra/facility/gtk/gtk_webview.hpp"

#include "veyra/core/log.hpp"

#include <string>

namespace veyra::facility::gtk {
namespace {

constexpr std::string_view kTarget = "veyra::facility::gtk";

// A page opened by window.open that the application lets through: its own
// window, which we do not manage, shown once WebKit says it is ready.
void show_popup(WebKitWebView* popup) {
  auto* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(popup));
  connect(popup, "ready-to-show", +[](WebKitWebView* view, gpointer win) {
    auto* properties = webkit_web_view_get_window_properties(view);
    GdkRectangle g{};
    webkit_window_properties_get_geometry(properties, &g);
    if (g.width > 0 && g.height > 0) gtk_window_set_default_size(GTK_WINDOW(win), g.width, g.height);
    if (g.x != 0 || g.y != 0) gtk_window_move(GTK_WINDOW(win), g.x, g.y);
    gtk_window_set_resizable(GTK_WINDOW(win), webkit_window_properties_get_resizable(properties));
    gtk_widget_show_all(GTK_WIDGET(win));
  }, window);
  connect(popup, "close", +[](WebKitWebView*, gpointer win) { gtk_widget_destroy(GTK_WIDGET(win)); }, window);
}

}  // namespace

gboolean GtkNativeWebview::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                            WebKitPolicyDecisionType type, gpointer self) {
  auto& w = *static_cast<GtkNativeWebview*>(self);
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION || !w.description_.callbacks.navigation) return FALSE;
  auto* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (w.description_.callbacks.navigation(uri != nullptr ? uri : "")) {
    webkit_policy_decision_use(decision);
  } else {
    webkit_policy_decision_ignore(decision);
  }
  return TRUE;
}

GtkWidget* GtkNativeWebview::on_create(WebKitWebView* opener, WebKitNavigationAction* action, gpointer self) {
  auto& w = *static_cast<GtkNativeWebview*>(self);
  if (!w.description_.callbacks.new_window) return nullptr;
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const auto decision = w.description_.callbacks.new_window(uri != nullptr ? uri : "", NewWindowFeatures{});
  if (std::holds_alternative<new_window::Allow>(decision)) {
    auto* popup = WEBKIT_WEB_VIEW(webkit_web_view_new_with_related_view(opener));
    show_popup(popup);
    return GTK_WIDGET(popup);
  }
  if (std::holds_alternative<new_window::Use>(decision)) {
    // WebKitGTK aborts the process when handed a view not related to the opener.
    log::warn(kTarget, "a new page cannot be shown in an existing web view on this platform; refused");
  }
  return nullptr;
}

void GtkNativeWebview::on_terminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self) {
  auto& w = *static_cast<GtkNativeWebview*>(self);
  if (w.description_.callbacks.content_process_terminated) w.description_.callbacks.content_process_terminated();
}

}  // namespace veyra::facility::gtk
