#include "veyra/facility/gtk/gtk_page_actions.hpp"

#include "veyra/core/thread_check.hpp"
#include "veyra/facility/zoom_steps.hpp"

namespace veyra::facility::gtk {
namespace {

// Ctrl with the wheel zooms, one step per notch (smooth scrolling counts the
// direction of each event); the page does not see that scroll.
gboolean on_scroll(GtkWidget* widget, GdkEventScroll* event, gpointer) {
  if ((event->state & gtk_accelerator_get_default_mod_mask()) != GDK_CONTROL_MASK) return FALSE;
  int direction = 0;
  if (event->direction == GDK_SCROLL_UP) direction = 1;
  if (event->direction == GDK_SCROLL_DOWN) direction = -1;
  if (event->direction == GDK_SCROLL_SMOOTH) {
    double dx = 0;
    double dy = 0;
    gdk_event_get_scroll_deltas(reinterpret_cast<GdkEvent*>(event), &dx, &dy);
    if (dy < 0) direction = 1;
    if (dy > 0) direction = -1;
  }
  if (direction == 0) return FALSE;
  zoom_view(WEBKIT_WEB_VIEW(widget), direction);
  return TRUE;
}

}  // namespace

void zoom_view(WebKitWebView* view, int direction) {
  VEYRA_ASSERT_MAIN_THREAD();
  const double level =
      direction == 0 ? 1.0 : zoom_step(webkit_web_view_get_zoom_level(view), direction > 0 ? 1 : -1);
  webkit_web_view_set_zoom_level(view, level);
}

void enable_wheel_zoom(WebKitWebView* view) {
  g_signal_connect(view, "scroll-event", G_CALLBACK(&on_scroll), nullptr);
}

}  // namespace veyra::facility::gtk
