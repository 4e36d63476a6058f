#pragma once
// Files dragged onto a web view. WebKitWebView is a GTK drag destination; this
// takes over the drags that carry files (their targets include text/uri-list)
// and reports them as drag events, so that WebKit never opens a dropped file.
// Every other drag stays WebKit's: one that starts in the page, one without
// text/uri-list, and one whose URIs name no local file (a link), which WebKit
// takes over from the motion where that became known.
//
// The data is asked for on the first motion, so that Enter carries the paths.
// GTK emits drag-leave before drag-drop, so Leave is reported from an idle
// callback that a drop cancels. A drop the callback declines is refused:
// WebKit takes a drop only after the page has accepted its motions, which it
// never saw.

#include "veyra/facility/gtk/gtk_compat.hpp"
#include "veyra/facility/native_webview.hpp"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace veyra::facility::gtk {

// file:// URIs of a text/uri-list, as local paths; other URIs are skipped.
std::vector<std::filesystem::path> local_paths(const char* const* uris);

class GtkFileDrop {
 public:
  using Callback = decltype(WebviewCallbacks::drag);

  // main thread. Connects to `view`'s drag signals; `callback` must outlive this.
  GtkFileDrop(WebKitWebView* view, Callback& callback);
  ~GtkFileDrop();
  GtkFileDrop(const GtkFileDrop&) = delete;
  GtkFileDrop& operator=(const GtkFileDrop&) = delete;

 private:
  enum class State : std::uint8_t {
    Idle,        // no drag of ours
    Requesting,  // taken over; the data was asked for
    Entered,     // Enter was reported
    WebKits,     // handed to WebKit: every signal of this drag is its own
  };

  static gboolean on_motion(GtkWidget*, GdkDragContext* drag, gint x, gint y, guint time, gpointer self);
  static void on_leave(GtkWidget*, GdkDragContext* drag, guint time, gpointer self);
  static gboolean on_drop(GtkWidget*, GdkDragContext* drag, gint x, gint y, guint time, gpointer self);
  static void on_data(GtkWidget*, GdkDragContext* drag, gint x, gint y, GtkSelectionData* data, guint info, guint time,
                      gpointer self);
  static gboolean on_leave_idle(gpointer self);

  bool ours(GdkDragContext* drag) const { return drag == drag_.get() && state_ != State::WebKits; }
  void start(GdkDragContext* drag, gint x, gint y, guint time);
  void received(std::vector<std::filesystem::path> paths);
  void drop(gint x, gint y, guint time);
  // WebKit takes the drag from this motion on, as if it had seen it all along.
  void hand_to_webkit(gint x, gint y, guint time);
  // Ends the drag without a drop.
  void refuse(guint time);
  void leave_now();
  void cancel_leave();
  void reset();

  WebKitWebView* view_;  // a reference of ours
  Callback& callback_;
  GtkTargetList* targets_;  // text/uri-list only
  GObjectPtr<GdkDragContext> drag_;
  State state_ = State::Idle;
  std::vector<std::filesystem::path> paths_;
  gint x_ = 0;
  gint y_ = 0;
  guint time_ = 0;  // of the last motion
  bool drop_pending_ = false;  // dropped before the data arrived
  guint drop_time_ = 0;
  guint leave_source_ = 0;
};

}  // namespace veyra::facility::gtk
