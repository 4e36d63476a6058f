/*
 * Hides the visible toplevel windows and remembers them, so that a later call shows those still
 * alive. Hiding twice is harmless, as windows already hidden are skipped. Showing empties the
 * memory first.
 */
#include "veyra/facility/gtk/gtk_hidden_windows.hpp"

#include "veyra/core/thread_check.hpp"

#include <algorithm>

namespace veyra::facility::gtk {

HiddenWindows::~HiddenWindows() { forget(); }

void HiddenWindows::hide_all() {
  VEYRA_ASSERT_MAIN_THREAD();
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w != nullptr; w = w->next) {
    auto* widget = GTK_WIDGET(w->data);
    // Popups (menus, tooltips) close by themselves; only real windows come back.
    if (gtk_window_get_window_type(GTK_WINDOW(widget)) != GTK_WINDOW_TOPLEVEL) continue;
    if (!gtk_widget_get_visible(widget)) continue;
    // GObject writes null through this address when the window is destroyed. The slot is on the
    // heap so that its address holds when the vector grows.
    auto slot = std::make_unique<GtkWidget*>(widget);
    g_object_add_weak_pointer(G_OBJECT(widget), reinterpret_cast<gpointer*>(slot.get()));
    hidden_.push_back(std::move(slot));
    gtk_widget_hide(widget);
  }
  g_list_free(windows);
}

void HiddenWindows::show_hidden() {
  VEYRA_ASSERT_MAIN_THREAD();
  std::vector<GtkWidget*> windows;
  for (const auto& slot : hidden_) {
    if (*slot != nullptr && !gtk_widget_in_destruction(*slot)) windows.push_back(*slot);
  }
  forget();
  // Windows without an owner first, so a sheet is mapped over its window.
  std::stable_partition(windows.begin(), windows.end(), [](GtkWidget* w) {
    return gtk_window_get_transient_for(GTK_WINDOW(w)) == nullptr;
  });
  for (auto* w : windows) gtk_widget_show(w);
}

void HiddenWindows::forget() {
  for (const auto& slot : hidden_) {
    // Unregistered before the slots are freed; otherwise GObject would later write into freed
    // memory.
    if (*slot != nullptr) g_object_remove_weak_pointer(G_OBJECT(*slot), reinterpret_cast<gpointer*>(slot.get()));
  }
  hidden_.clear();
}

}  // namespace veyra::facility::gtk
