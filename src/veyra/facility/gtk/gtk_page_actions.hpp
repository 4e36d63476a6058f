#pragma once
// What the menu's web view items do to a web view: zoom in steps (the menu's
// Zoom In, Zoom Out and Actual Size, and Ctrl with the mouse wheel) and
// reload. The zoom is the web view's own and lasts as long as it does.

#include "veyra/facility/gtk/gtk_compat.hpp"

namespace veyra::facility::gtk {

// main thread. One step in (+1) or out (-1), within the limits; 0 goes back
// to the page's own size.
void zoom_view(WebKitWebView* view, int direction);

// main thread. Lets Ctrl with the mouse wheel zoom `view`.
void enable_wheel_zoom(WebKitWebView* view);

}  // namespace veyra::facility::gtk
