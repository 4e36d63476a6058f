#include "veyra/facility/gtk/gtk_webview_drag.hpp"

#include "veyra/core/thread_check.hpp"

#include <string_view>
#include <utility>

namespace veyra::facility::gtk {
namespace {

constexpr const char* kUriList = "text/uri-list";

PhysicalPosition<std::int32_t> at(gint x, gint y) { return {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)}; }

// The action the source allows that fits a file drop best.
GdkDragAction action_for(GdkDragContext* drag) {
  const GdkDragAction offered = gdk_drag_context_get_actions(drag);
  if ((offered & GDK_ACTION_COPY) != 0) return GDK_ACTION_COPY;
  return gdk_drag_context_get_suggested_action(drag);
}

// A file URI names a file of this machine when it has no host, "localhost" or
// this machine's name.
bool local_host(const char* host) {
  if (host == nullptr || *host == '\0') return true;
  const std::string_view h(host);
  return h == "localhost" || h == g_get_host_name();
}

}  // namespace

std::vector<std::filesystem::path> local_paths(const char* const* uris) {
  std::vector<std::filesystem::path> paths;
  if (uris == nullptr) return paths;
  for (const char* const* uri = uris; *uri != nullptr; ++uri) {
    if (g_ascii_strncasecmp(*uri, "file:", 5) != 0) continue;
    gchar* host = nullptr;
    gchar* path = g_filename_from_uri(*uri, &host, nullptr);
    if (path != nullptr && local_host(host)) paths.emplace_back(path);
    g_free(path);
    g_free(host);
  }
  return paths;
}

GtkFileDrop::GtkFileDrop(WebKitWebView* view, Callback& callback)
    : view_(WEBKIT_WEB_VIEW(g_object_ref(view))), callback_(callback) {
  VEYRA_ASSERT_MAIN_THREAD();
  const GtkTargetEntry uri_list{const_cast<gchar*>(kUriList), 0, 0};
  targets_ = gtk_target_list_new(&uri_list, 1);
  connect(view_, "drag-motion", &on_motion, this);
  connect(view_, "drag-leave", &on_leave, this);
  connect(view_, "drag-drop", &on_drop, this);
  connect(view_, "drag-data-received", &on_data, this);
}

GtkFileDrop::~GtkFileDrop() {
  VEYRA_ASSERT_MAIN_THREAD();
  cancel_leave();
  g_signal_handlers_disconnect_by_data(view_, this);
  gtk_target_list_unref(targets_);
  g_object_unref(view_);
}

gboolean GtkFileDrop::on_motion(GtkWidget* widget, GdkDragContext* drag, gint x, gint y, guint time, gpointer self) {
  auto& d = *static_cast<GtkFileDrop*>(self);
  if (drag != d.drag_.get()) {
    if (d.drag_) d.leave_now();  // a new drag: the last one is over
    // A drag that starts in the page itself, or carries no URIs, stays WebKit's.
    if (gtk_drag_get_source_widget(drag) == widget) return FALSE;
    if (gtk_drag_dest_find_target(widget, drag, d.targets_) == GDK_NONE) return FALSE;
    d.start(drag, x, y, time);
    gdk_drag_status(drag, action_for(drag), time);
    return TRUE;
  }
  d.cancel_leave();  // back over the view before the leave was reported
  if (d.state_ == State::WebKits) return FALSE;
  d.x_ = x;
  d.y_ = y;
  d.time_ = time;
  if (d.state_ == State::Entered) d.callback_(drag::Over{at(x, y)});
  gdk_drag_status(drag, action_for(drag), time);
  return TRUE;
}

void GtkFileDrop::start(GdkDragContext* drag, gint x, gint y, guint time) {
  drag_ = ref(drag);
  state_ = State::Requesting;
  paths_.clear();
  x_ = x;
  y_ = y;
  time_ = time;
  drop_pending_ = false;
  gtk_drag_get_data(GTK_WIDGET(view_), drag, gdk_atom_intern_static_string(kUriList), time);
}

void GtkFileDrop::on_data(GtkWidget* widget, GdkDragContext* drag, gint, gint, GtkSelectionData* data, guint, guint,
                          gpointer self) {
  auto& d = *static_cast<GtkFileDrop*>(self);
  if (!d.ours(drag)) return;
  // WebKit never sees the data it did not ask for.
  g_signal_stop_emission_by_name(widget, "drag-data-received");
  if (d.state_ != State::Requesting) return;
  gchar** uris = gtk_selection_data_get_uris(data);
  auto paths = local_paths(uris);
  g_strfreev(uris);
  d.received(std::move(paths));
}

void GtkFileDrop::received(std::vector<std::filesystem::path> paths) {
  if (paths.empty()) {
    // Links or other URIs, no files: the page may want them, as long as the
    // pointer still moves over it.
    if (drop_pending_) {
      refuse(drop_time_);
    } else {
      hand_to_webkit(x_, y_, time_);
    }
    return;
  }
  paths_ = std::move(paths);
  state_ = State::Entered;
  callback_(drag::Enter{paths_, at(x_, y_)});
  if (drop_pending_) drop(x_, y_, drop_time_);
}

gboolean GtkFileDrop::on_drop(GtkWidget*, GdkDragContext* drag, gint x, gint y, guint time, gpointer self) {
  auto& d = *static_cast<GtkFileDrop*>(self);
  if (drag != d.drag_.get()) return FALSE;
  d.cancel_leave();  // GTK reports a leave just before the drop
  if (d.state_ == State::WebKits) {
    d.reset();
    return FALSE;
  }
  d.x_ = x;
  d.y_ = y;
  if (d.state_ == State::Requesting) {
    // Dropped before the data arrived: Enter and Drop follow it.
    d.drop_pending_ = true;
    d.drop_time_ = time;
    return TRUE;
  }
  d.drop(x, y, time);
  return TRUE;
}

void GtkFileDrop::drop(gint x, gint y, guint time) {
  const bool handled = callback_(drag::Drop{std::move(paths_), at(x, y)});
  if (!handled) {
    // WebKit cannot be handed a drop whose motions it never followed: it drops
    // only what the page accepted in a dragover, an answer it waits for from
    // the web process. The drop is refused instead.
    refuse(time);
    return;
  }
  gtk_drag_finish(drag_.get(), TRUE, FALSE, time);
  reset();
}

void GtkFileDrop::hand_to_webkit(gint x, gint y, guint time) {
  state_ = State::WebKits;
  gboolean accepted = FALSE;
  g_signal_handlers_block_by_func(view_, reinterpret_cast<gpointer>(&on_motion), this);
  g_signal_emit_by_name(view_, "drag-motion", drag_.get(), x, y, time, &accepted);
  g_signal_handlers_unblock_by_func(view_, reinterpret_cast<gpointer>(&on_motion), this);
}

void GtkFileDrop::refuse(guint time) {
  gtk_drag_finish(drag_.get(), FALSE, FALSE, time);
  reset();
}

void GtkFileDrop::on_leave(GtkWidget* widget, GdkDragContext* drag, guint, gpointer self) {
  auto& d = *static_cast<GtkFileDrop*>(self);
  if (drag != d.drag_.get()) return;
  if (d.state_ != State::WebKits) g_signal_stop_emission_by_name(widget, "drag-leave");
  // A drop may follow at once; only when none does has the drag left.
  if (d.leave_source_ == 0) d.leave_source_ = g_idle_add(&on_leave_idle, self);
}

gboolean GtkFileDrop::on_leave_idle(gpointer self) {
  auto& d = *static_cast<GtkFileDrop*>(self);
  d.leave_source_ = 0;
  d.leave_now();
  return G_SOURCE_REMOVE;
}

void GtkFileDrop::leave_now() {
  cancel_leave();
  const bool entered = state_ == State::Entered;
  reset();
  if (entered) callback_(drag::Leave{});
}

void GtkFileDrop::cancel_leave() {
  if (leave_source_ == 0) return;
  g_source_remove(leave_source_);
  leave_source_ = 0;
}

void GtkFileDrop::reset() {
  drag_.reset();
  state_ = State::Idle;
  paths_.clear();
  drop_pending_ = false;
}

}  // namespace veyra::facility::gtk
