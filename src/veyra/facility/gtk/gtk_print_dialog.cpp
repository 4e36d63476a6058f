#include "veyra/facility/gtk/gtk_print_dialog.hpp"

#include "veyra/core/thread_check.hpp"

#include <gtk/gtkunixprint.h>

namespace veyra::facility::gtk {
namespace {

void on_response(GtkDialog* dialog, gint response, gpointer data) {
  auto* operation = WEBKIT_PRINT_OPERATION(data);
  if (response == GTK_RESPONSE_OK) {
    auto* chooser = GTK_PRINT_UNIX_DIALOG(dialog);
    GtkPrintSettings* settings = gtk_print_unix_dialog_get_settings(chooser);  // a new object
    if (auto* printer = gtk_print_unix_dialog_get_selected_printer(chooser)) {
      gtk_print_settings_set_printer(settings, gtk_printer_get_name(printer));
    }
    webkit_print_operation_set_print_settings(operation, settings);
    webkit_print_operation_set_page_setup(operation, gtk_print_unix_dialog_get_page_setup(chooser));
    g_object_unref(settings);
    // Prints in the background; the operation keeps itself until done.
    webkit_print_operation_print(operation);
  }
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

// Marks the dialogs this file opens.
GQuark dialog_key() { return g_quark_from_static_string("veyra-print-dialog"); }

// Our dialog that is open over `parent`, if any.
GtkWidget* open_dialog_over(GtkWindow* parent) {
  GtkWidget* found = nullptr;
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* t = toplevels; t != nullptr && found == nullptr; t = t->next) {
    auto* window = GTK_WINDOW(t->data);
    if (g_object_get_qdata(G_OBJECT(window), dialog_key()) != nullptr &&
        gtk_window_get_transient_for(window) == parent) {
      found = GTK_WIDGET(window);
    }
  }
  g_list_free(toplevels);
  return found;
}

}  // namespace

GtkWidget* open_print_dialog(WebKitWebView* view) {
  VEYRA_ASSERT_MAIN_THREAD();
  auto* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
  auto* parent = GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr;
  // One dialog per window at a time: a page that prints in a loop, or a
  // second Ctrl+P, brings the open one forward.
  if (parent != nullptr) {
    if (auto* open = open_dialog_over(parent)) {
      gtk_window_present(GTK_WINDOW(open));
      return open;
    }
  }
  auto* dialog = gtk_print_unix_dialog_new(nullptr, parent);
  g_object_set_qdata(G_OBJECT(dialog), dialog_key(), GINT_TO_POINTER(1));
  gtk_window_set_modal(GTK_WINDOW(dialog), FALSE);
  gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
  gtk_print_unix_dialog_set_manual_capabilities(
      GTK_PRINT_UNIX_DIALOG(dialog),
      static_cast<GtkPrintCapabilities>(GTK_PRINT_CAPABILITY_PAGE_SET | GTK_PRINT_CAPABILITY_COPIES |
                                        GTK_PRINT_CAPABILITY_COLLATE | GTK_PRINT_CAPABILITY_REVERSE |
                                        GTK_PRINT_CAPABILITY_SCALE | GTK_PRINT_CAPABILITY_GENERATE_PDF |
                                        GTK_PRINT_CAPABILITY_NUMBER_UP));
  // The operation (and through it the web view) lives as long as the dialog's handler.
  g_signal_connect_data(dialog, "response", G_CALLBACK(on_response), webkit_print_operation_new(view),
                        +[](gpointer operation, GClosure*) { g_object_unref(operation); }, GConnectFlags{});
  gtk_widget_show(dialog);
  return dialog;
}

}  // namespace veyra::facility::gtk
