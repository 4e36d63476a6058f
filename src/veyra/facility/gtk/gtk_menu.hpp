#pragma once
// Native menus on GTK 3: menu bars and pop-ups built from settled menu
// descriptions, the predefined items' actions on Linux, and the state every
// window shares (the application menu, the process-wide handler).
//
// On Linux the application menu has no place of its own: every window shows
// a GtkMenuBar, its own menu when it has one, else the application menu.
// Items that mean nothing there (Hide, Hide Others, Show All, Services, Bring
// All To Front) are not shown, and separators do not pile up where they were.

#include "veyra/facility/gtk/gtk_compat.hpp"
#include "veyra/facility/gtk/gtk_event_loop.hpp"
#include "veyra/facility/menu.hpp"

#include <optional>
#include <set>

namespace veyra::facility::gtk {

class GtkNativeWindow;

// What the facility's windows share. main thread.
class GtkMenus {
 public:
  explicit GtkMenus(GtkEventLoop& loop) : loop_(loop) {}

  void set_handler(MenuHandler handler) { handler_ = std::move(handler); }
  // Hands a signal to the handler on a later turn of the loop.
  void report(MenuSignal signal);

  const std::optional<MenuDescription>& application_menu() const { return application_menu_; }
  // Every window that shows the application menu shows the new one.
  void set_application_menu(std::optional<MenuDescription> menu);

  void add_window(GtkNativeWindow* window) { windows_.insert(window); }
  void remove_window(GtkNativeWindow* window) { windows_.erase(window); }

 private:
  GtkEventLoop& loop_;
  MenuHandler handler_;
  std::optional<MenuDescription> application_menu_;
  std::set<GtkNativeWindow*> windows_;
};

// A menu bar for `window` (floating reference sunk into the caller's); item
// shortcuts go into `accelerators`.
GtkWidget* build_menu_bar(const MenuDescription& menu, GtkNativeWindow& window, GtkAccelGroup* accelerators);
// A pop-up menu for `window`, without shortcuts.
GtkWidget* build_popup_menu(const MenuDescription& menu, GtkNativeWindow& window);

// Whether the Linux facility shows a predefined item of this kind.
bool shown_on_linux(MenuAction action);

// Shows the About panel over `parent`. Links open only for http and https URLs.
void show_about_panel(GtkWindow* parent, const AboutPanel& about);

}  // namespace veyra::facility::gtk
