// A page opened by another page, shown in a web view of ours: WebKit accepts
// for it only a view built related to the opener (anything else aborts the
// process), so the web view swaps its WebKit view for such a new one.
//
// What the new view takes from the opener (seen with WebKitGTK 2.50): its
// context (a "web-context" given alongside is ignored) and, whatever manager
// it is built with, the opener's user scripts and message channel. Its own
// settings apply.
#include "veyra/facility/gtk/gtk_webview.hpp"

#include "veyra/core/thread_check.hpp"
#include "veyra/facility/gtk/gtk_window.hpp"

namespace veyra::facility::gtk {
namespace {

// Where a widget sits in the window's overlay, to put its successor there.
struct Slot {
  GtkWidget* parent = nullptr;
  bool overlaid = false;  // a layer of the overlay rather than its main child
  int index = -1;         // the layer's place among the overlay's layers
  bool visible = true;
  GtkAlign halign = GTK_ALIGN_FILL;
  GtkAlign valign = GTK_ALIGN_FILL;
  int margin_start = 0;
  int margin_top = 0;
  int width = -1;
  int height = -1;
};

Slot slot_of(GtkWidget* widget) {
  Slot s;
  s.parent = gtk_widget_get_parent(widget);
  s.visible = gtk_widget_get_visible(widget) != FALSE;
  s.halign = gtk_widget_get_halign(widget);
  s.valign = gtk_widget_get_valign(widget);
  s.margin_start = gtk_widget_get_margin_start(widget);
  s.margin_top = gtk_widget_get_margin_top(widget);
  gtk_widget_get_size_request(widget, &s.width, &s.height);
  if (s.parent != nullptr && GTK_IS_OVERLAY(s.parent) && gtk_bin_get_child(GTK_BIN(s.parent)) != widget) {
    s.overlaid = true;
    gtk_container_child_get(GTK_CONTAINER(s.parent), widget, "index", &s.index, nullptr);
  }
  return s;
}

void put_in(const Slot& s, GtkWidget* widget) {
  gtk_widget_set_halign(widget, s.halign);
  gtk_widget_set_valign(widget, s.valign);
  gtk_widget_set_margin_start(widget, s.margin_start);
  gtk_widget_set_margin_top(widget, s.margin_top);
  gtk_widget_set_size_request(widget, s.width, s.height);
  if (s.parent != nullptr) {
    if (s.overlaid) {
      gtk_overlay_add_overlay(GTK_OVERLAY(s.parent), widget);
      if (s.index >= 0) gtk_overlay_reorder_overlay(GTK_OVERLAY(s.parent), widget, s.index);
    } else {
      gtk_container_add(GTK_CONTAINER(s.parent), widget);
    }
  }
  gtk_widget_set_visible(widget, s.visible ? TRUE : FALSE);
}

}  // namespace

std::expected<WebKitWebView*, std::string> GtkNativeWebview::adopt_related_view(
    WebKitWebView* opener, std::shared_ptr<GtkBrowsingContext> opener_context) {
  VEYRA_ASSERT_MAIN_THREAD();
  if (!usable()) return std::unexpected(std::string("the web view is gone"));
  if (opener == nullptr || !opener_context) return std::unexpected(std::string("no opener"));
  // The page moves into the opener's context and would use the opener's proxy.
  if (!opener_context->use_proxy(description_.proxy)) {
    return std::unexpected(std::string("the opener's data store uses a different proxy"));
  }
  auto* old_view = view_;
  auto* fresh = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", opener, "user-content-manager",
                                             content_manager_.get(), "settings", webkit_web_view_get_settings(old_view),
                                             "is-controlled-by-automation", description_.automation ? TRUE : FALSE,
                                             nullptr));
  g_object_ref_sink(fresh);
  GdkRGBA background{1, 1, 1, 1};
  webkit_web_view_get_background_color(old_view, &background);
  webkit_web_view_set_background_color(fresh, &background);
  webkit_web_view_set_zoom_level(fresh, webkit_web_view_get_zoom_level(old_view));

  // The old view goes: nothing of it reaches our callbacks any more, and
  // answers to its pending scheme requests are dropped.
  const Slot slot = slot_of(GTK_WIDGET(old_view));
  g_signal_handlers_disconnect_by_data(old_view, this);
  set_owner(old_view, nullptr);
  *alive_ = false;
  alive_ = std::make_shared<bool>(true);
  load_became_download_ = false;
  alternate_load_ = AlternateLoad::None;
  gtk_widget_destroy(GTK_WIDGET(old_view));
  g_object_unref(old_view);

  view_ = fresh;
  set_owner(view_, this);
  // Scheme requests of the new page arrive on the opener's context.
  context_ = std::move(opener_context);
  for (const auto& handler : description_.schemes) context_->register_scheme(handler.scheme, handler.local);
  context_->register_channel(description_.message_channel, description_.max_message);
  connect_view_signals();
  put_in(slot, GTK_WIDGET(view_));
  if (description_.settings.focused) gtk_widget_grab_focus(GTK_WIDGET(view_));
  return view_;
}

}  // namespace veyra::facility::gtk
