// Navigation decisions, responses that become downloads, pages that ask for a
// new window, and the end of the web content process.
#include "veyra/facility/gtk/gtk_webview.hpp"

#include "veyra/core/log.hpp"
#include "veyra/facility/gtk/gtk_download.hpp"
#include "veyra/facility/gtk/gtk_load_failure.hpp"

#include <string>

namespace veyra::facility::gtk {
namespace {

constexpr std::string_view kTarget = "veyra::facility::gtk";

const char* request_uri(WebKitNavigationAction* action) {
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  return uri != nullptr ? uri : "";
}

// Sizes and shows a page's own window once WebKit knows what the page asked
// for; what it did not ask for comes from the opener's window.
void on_popup_ready(WebKitWebView* view, gpointer window) {
  auto* win = GTK_WINDOW(window);
  auto* properties = webkit_web_view_get_window_properties(view);
  GdkRectangle g{};
  webkit_window_properties_get_geometry(properties, &g);
  auto* opener = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(win), "veyra-opener-window"));
  int width = g.width;
  int height = g.height;
  int x = g.x;
  int y = g.y;
  if (opener != nullptr && GTK_IS_WINDOW(opener)) {
    int ow = 0;
    int oh = 0;
    gtk_window_get_size(GTK_WINDOW(opener), &ow, &oh);
    if (width <= 0 || height <= 0) {
      width = ow;
      height = oh;
    }
    if (x == 0 && y == 0) gtk_window_get_position(GTK_WINDOW(opener), &x, &y);
  }
  if (width > 0 && height > 0) gtk_window_set_default_size(win, width, height);
  gtk_window_move(win, x, y);
  gtk_window_set_resizable(win, webkit_window_properties_get_resizable(properties));
  gtk_widget_show_all(GTK_WIDGET(win));
  gtk_window_present(win);
}

// A page opened by window.open that the application lets through: its own
// window, which we do not manage, titled after its page and closed with it.
void show_popup(WebKitWebView* popup, WebKitWebView* opener) {
  auto* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  if (auto* top = gtk_widget_get_toplevel(GTK_WIDGET(opener)); top != nullptr && GTK_IS_WINDOW(top)) {
    g_object_set_data(G_OBJECT(window), "veyra-opener-window", top);
  }
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(popup));
  connect(popup, "ready-to-show", &on_popup_ready, window);
  connect(popup, "notify::title", +[](WebKitWebView* view, GParamSpec*, gpointer win) {
    const char* title = webkit_web_view_get_title(view);
    gtk_window_set_title(GTK_WINDOW(win), title != nullptr ? title : "");
  }, window);
  connect(popup, "close", +[](WebKitWebView*, gpointer win) { gtk_widget_destroy(GTK_WIDGET(win)); }, window);
}

}  // namespace

gboolean GtkNativeWebview::on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                            WebKitPolicyDecisionType type, gpointer self) {
  auto& w = *static_cast<GtkNativeWebview*>(self);
  auto& callbacks = w.description_.callbacks;
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    if (!response_is_download(WEBKIT_RESPONSE_POLICY_DECISION(decision))) return FALSE;
    // Without a download callback nothing is saved, and nothing is shown either.
    if (callbacks.download_started) {
      webkit_policy_decision_download(decision);
    } else {
      webkit_policy_decision_ignore(decision);
    }
    return TRUE;
  }
  // Navigations in any frame, and links that target a window that does not exist yet.
  if (!callbacks.navigation) return FALSE;
  auto* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const std::string_view url = request_uri(action);
  // A load the application asks for (ours, or an automation session's, which
  // WebKit starts the same way) is the view's address from the moment it is
  // asked for; a document's navigation leaves the address alone until it
  // commits. A redirect is the server's doing, whoever started the load.
  const char* shown = webkit_web_view_get_uri(view);
  const bool by_application = shown != nullptr && url == shown && !webkit_navigation_action_is_redirect(action) &&
                              (webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_OTHER ||
                               webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_RELOAD);
  const NavigationAction asked{url, by_application, webkit_navigation_action_is_user_gesture(action) != FALSE};
  if (callbacks.navigation(asked)) {
    webkit_policy_decision_use(decision);
  } else {
    webkit_policy_decision_ignore(decision);
  }
  return TRUE;
}

gboolean GtkNativeWebview::on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer self) {
  auto& w = *static_cast<GtkNativeWebview*>(self);
  // The load was handed over to a download (or dropped as one): not a failed page.
  if (g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE)) {
    w.load_became_download_ = true;
    return TRUE;
  }
  // load-failed is the main frame's only: a sub-frame's failure stays in its page.
  if (!w.description_.callbacks.load_failed) return FALSE;
  const LoadFailed failure{uri != nullptr ? uri : "", load_failure_of(error),
                           error != nullptr && error->message != nullptr ? error->message : ""};
  w.in_load_failed_ = true;
  const bool shown = w.description_.callbacks.load_failed(failure);
  w.in_load_failed_ = false;
  return shown ? TRUE : FALSE;
}

GtkWidget* GtkNativeWebview::on_create(WebKitWebView* opener, WebKitNavigationAction* action, gpointer self) {
  auto& w = *static_cast<GtkNativeWebview*>(self);
  if (!w.description_.callbacks.new_window) return nullptr;
  // WebKit fills in the page's window features only after this signal, so the
  // decision is made without them; an allowed window is sized on ready-to-show.
  const auto decision = w.description_.callbacks.new_window(request_uri(action), NewWindowFeatures{});
  if (std::holds_alternative<new_window::Allow>(decision)) {
    auto* popup = WEBKIT_WEB_VIEW(webkit_web_view_new_with_related_view(opener));
    show_popup(popup, opener);
    return GTK_WIDGET(popup);
  }
  if (const auto* use = std::get_if<new_window::Use>(&decision)) {
    auto* target = dynamic_cast<GtkNativeWebview*>(use->webview);
    if (target == nullptr) {
      log::error(kTarget, "the web view named for a new page is not a GTK web view; no window opened");
      return nullptr;
    }
    if (target == &w) {
      log::error(kTarget, "a page cannot be opened in the web view that asks for it; no window opened");
      return nullptr;
    }
    auto adopted = target->adopt_related_view(opener, w.context_);
    if (!adopted) {
      log::error(kTarget, "the new page cannot be shown in the named web view ({}); no window opened",
                 adopted.error());
      return nullptr;
    }
    return GTK_WIDGET(*adopted);
  }
  return nullptr;
}

void GtkNativeWebview::on_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self) {
  auto& w = *static_cast<GtkNativeWebview*>(self);
  log::warn(kTarget, "the web content process ended ({})",
            reason == WEBKIT_WEB_PROCESS_CRASHED              ? "crashed"
            : reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "memory limit exceeded"
                                                                 : "terminated by the application");
  if (!w.description_.callbacks.content_process_terminated) return;
  w.description_.callbacks.content_process_terminated(reason == WEBKIT_WEB_PROCESS_CRASHED ? ContentProcessEnd::Crashed
                                                      : reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT
                                                          ? ContentProcessEnd::ExceededMemoryLimit
                                                          : ContentProcessEnd::TerminatedByApplication);
}

}  // namespace veyra::facility::gtk
