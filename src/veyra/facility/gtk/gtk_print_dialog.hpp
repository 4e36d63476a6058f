#pragma once
// Printing a page the way the user chooses, without waiting for the choice:
// a non-modal print dialog over the page's window. The user picks the printer
// and the settings; OK prints the page with them, Cancel or closing the
// dialog prints nothing. Nothing runs a nested main loop, so the application
// (and every other page) keeps running while the dialog is open.

#include "veyra/facility/gtk/gtk_compat.hpp"

namespace veyra::facility::gtk {

// main thread. Opens the dialog and returns at once. The dialog holds the web
// view until it is answered; it closes with the window it belongs to. A window
// has one such dialog at a time: while one is open it is brought forward and
// returned instead.
GtkWidget* open_print_dialog(WebKitWebView* view);

}  // namespace veyra::facility::gtk
