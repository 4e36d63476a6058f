/*
 * Turns menu descriptions into GTK menu bars and pop-ups, and routes activated items back to their
 * window. fill and build_item call each other to walk the tree: one drops superfluous separators,
 * the other creates the widgets, shortcuts and handlers. An activated item calls
 * perform_menu_action on the window it was built for, through a plain pointer, so that window must
 * outlive its menus' use. GtkMenus holds what the windows share and delivers signals through the
 * event loop. The About panel is built here too, with its links restricted to web addresses.
 */
#include "veyra/facility/gtk/gtk_menu.hpp"

#include "veyra/core/log.hpp"
#include "veyra/core/thread_check.hpp"
#include "veyra/facility/gtk/gtk_window.hpp"

#include <climits>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace veyra::facility::gtk {
namespace {

constexpr std::string_view kTarget = "veyra::facility::gtk::menu";

// What an item's "activate" handler needs; freed with the item.
struct ItemAction {
  // Not owned, and not cleared when the window goes.
  GtkNativeWindow* window;
  MenuNodeKind kind;
  MenuObjectKey key;
  MenuAction action;
  std::optional<AboutPanel> about;
};

void on_item_activate(GtkMenuItem* item, gpointer data) {
  // GTK also activates an insensitive item when asked from code.
  if (gtk_widget_is_sensitive(GTK_WIDGET(item)) == FALSE) return;
  const auto& a = *static_cast<ItemAction*>(data);
  a.window->perform_menu_action(a.kind, a.key, a.action, a.about);
}

void connect_action(GtkWidget* item, ItemAction action) {
  // The handler owns this heap copy; GLib calls the deleter below once the closure is finalized.
  g_signal_connect_data(item, "activate", G_CALLBACK(&on_item_activate), new ItemAction(std::move(action)),
                        +[](gpointer data, GClosure*) { delete static_cast<ItemAction*>(data); },
                        static_cast<GConnectFlags>(0));
}

// Writes the syntax gtk_accelerator_parse reads: control and shift with the key "s" give
// "<Control><Shift>s".
std::string accelerator_text(const MenuAccelerator& a) {
  std::string text;
  if (a.control) text += "<Control>";
  if (a.shift) text += "<Shift>";
  if (a.alt) text += "<Alt>";
  if (a.super) text += "<Super>";
  text += a.key;
  return text;
}

void add_accelerator(GtkWidget* item, const MenuAccelerator& accelerator, GtkAccelGroup* group) {
  guint key = 0;
  GdkModifierType mods = static_cast<GdkModifierType>(0);
  gtk_accelerator_parse(accelerator_text(accelerator).c_str(), &key, &mods);
  // GTK reports text it cannot parse as key 0; the item then works without a shortcut.
  if (key == 0) return;
  gtk_widget_add_accelerator(item, "activate", group, key, mods, GTK_ACCEL_VISIBLE);
}

// An image 18 pixels high with the icon's aspect ratio; null when GDK cannot hold it.
GdkPixbuf* icon_pixbuf(const MenuIcon& icon, int height) {
  // Keeps the row stride, width * 4, within an int: the largest width, 536870911, gives
  // 2147483644. The size check after it ensures that GDK never reads past the end of the pixels.
  constexpr std::uint32_t kLargest = static_cast<std::uint32_t>(INT_MAX / 4);
  if (icon.width == 0 || icon.height == 0 || icon.width > kLargest || icon.height > kLargest ||
      icon.rgba.size() != static_cast<std::size_t>(icon.width) * icon.height * 4) {
    return nullptr;
  }
  // g_bytes_new copies the pixels and the pixbuf holds its own reference to the copy, so the
  // result does not depend on the icon's lifetime.
  auto* bytes = g_bytes_new(icon.rgba.data(), icon.rgba.size());
  auto* full = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
                                         static_cast<int>(icon.height), static_cast<int>(icon.width * 4));
  g_bytes_unref(bytes);
  // Height 0 asks for the original size, as the About panel's logo does.
  if (height <= 0) return full;
  // A 64 by 32 icon at height 18 becomes 36 wide. A 1 by 100 icon would round to 0, which GDK
  // rejects, hence the minimum of 1; the cap of 4096 bounds very wide icons.
  const double width = std::max(1.0, std::round(static_cast<double>(icon.width) * height / icon.height));
  auto* scaled = gdk_pixbuf_scale_simple(full, static_cast<int>(std::min(width, 4096.0)), height,
                                         GDK_INTERP_BILINEAR);
  g_object_unref(full);
  return scaled;
}

// The named icon from the desktop's icon theme, 18 pixels square; its
// symbolic form where the theme has only that. A name the theme lacks draws
// nothing and is logged once.
GdkPixbuf* named_pixbuf(const std::string& name) {
  auto* theme = gtk_icon_theme_get_default();
  if (theme == nullptr) return nullptr;
  for (const std::string& candidate : {name, name + "-symbolic"}) {
    if (gtk_icon_theme_has_icon(theme, candidate.c_str()) == FALSE) continue;
    // Loading can fail even for an icon the theme lists; the loop then goes on to the symbolic
    // name.
    if (auto* pixbuf = gtk_icon_theme_load_icon(theme, candidate.c_str(), 18, GTK_ICON_LOOKUP_FORCE_SIZE, nullptr)) {
      return pixbuf;
    }
  }
  static std::set<std::string> logged;  // main thread
  if (logged.insert(name).second) log::warn(kTarget, "the icon theme has no icon \"{}\"; none is drawn", name);
  return nullptr;
}

// The pixels an item or a submenu shows beside its label, if any.
GdkPixbuf* node_pixbuf(const MenuNode& node) {
  if (node.kind != MenuNodeKind::IconItem && node.kind != MenuNodeKind::Submenu) return nullptr;
  // The item's own pixels win over a theme name. If they are rejected there is no fallback to the
  // name, and the item shows only its label.
  if (node.icon) return icon_pixbuf(*node.icon, 18);
  if (node.freedesktop_icon) return named_pixbuf(*node.freedesktop_icon);
  return nullptr;
}

GtkWidget* labelled_item(const MenuNode& node) {
  if (node.kind == MenuNodeKind::Check) {
    return gtk_check_menu_item_new_with_mnemonic(node.mnemonic_text.c_str());
  }
  // A plain menu item has no place for an image, so image and label go into a box, and the label
  // must be set up by hand to match the mnemonic items below.
  if (auto* pixbuf = node_pixbuf(node)) {
    auto* item = gtk_menu_item_new();
    auto* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    auto* image = gtk_image_new_from_pixbuf(pixbuf);
    g_object_unref(pixbuf);
    auto* label = gtk_accel_label_new(node.mnemonic_text.c_str());
    gtk_label_set_use_underline(GTK_LABEL(label), TRUE);
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    // Tells the label whose shortcut to display; without it the accelerator would work but not be
    // shown.
    gtk_accel_label_set_accel_widget(GTK_ACCEL_LABEL(label), item);
    gtk_box_pack_start(GTK_BOX(box), image, FALSE, FALSE, 0);
    gtk_box_pack_end(GTK_BOX(box), label, TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(item), box);
    return item;
  }
  return gtk_menu_item_new_with_mnemonic(node.mnemonic_text.c_str());
}

// Keys the Linux facility binds besides the one the model gives an item: F5
// reloads, and Ctrl with the "+" key (or the keypad's) zooms in. Not shown.
void add_extra_accelerators(GtkWidget* item, MenuAction action, GtkAccelGroup* group) {
  const auto bind = [&](guint key, GdkModifierType mods) {
    // Flags without GTK_ACCEL_VISIBLE keep these keys out of the label, which goes on showing the
    // model's shortcut.
    gtk_widget_add_accelerator(item, "activate", group, key, mods, static_cast<GtkAccelFlags>(0));
  };
  if (action == MenuAction::Reload) bind(GDK_KEY_F5, static_cast<GdkModifierType>(0));
  if (action == MenuAction::ZoomIn) {
    bind(GDK_KEY_plus, GDK_CONTROL_MASK);
    bind(GDK_KEY_KP_Add, GDK_CONTROL_MASK);
  }
  if (action == MenuAction::ZoomOut) bind(GDK_KEY_KP_Subtract, GDK_CONTROL_MASK);
}

// Declared early because build_item and fill are mutually recursive.
void fill(GtkMenuShell* shell, const std::vector<MenuNode>& nodes, GtkNativeWindow& window,
          GtkAccelGroup* accelerators);

// One node as a menu item, or null when Linux does not show it.
GtkWidget* build_item(const MenuNode& node, GtkNativeWindow& window, GtkAccelGroup* accelerators) {
  if (node.kind == MenuNodeKind::Predefined) {
    if (!shown_on_linux(node.action)) return nullptr;
    if (node.action == MenuAction::Separator) return gtk_separator_menu_item_new();
  }
  if (node.kind == MenuNodeKind::Submenu) {
    auto* submenu = gtk_menu_new();
    // Filled before the item exists, since only the result tells whether anything is visible: a
    // submenu whose children are all hidden disappears too, at any depth.
    fill(GTK_MENU_SHELL(submenu), node.children, window, accelerators);
    // A submenu with nothing to show (the default Help, which macOS fills
    // with its help search) is not shown.
    GList* shown = gtk_container_get_children(GTK_CONTAINER(submenu));
    const bool empty = shown == nullptr;
    g_list_free(shown);
    if (empty) {
      // The menu still has only its floating reference; sinking and then dropping it is what frees
      // it.
      g_object_ref_sink(submenu);
      g_object_unref(submenu);
      return nullptr;
    }
    GtkWidget* item = labelled_item(node);
    gtk_widget_set_sensitive(item, node.enabled ? TRUE : FALSE);
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), submenu);
    return item;
  }
  GtkWidget* item = labelled_item(node);
  gtk_widget_set_sensitive(item, node.enabled ? TRUE : FALSE);
  // Set before the handler is connected: setting the state emits "activate".
  if (node.kind == MenuNodeKind::Check) {
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), node.checked ? TRUE : FALSE);
  }
  // Pop-ups pass no accelerator group, so their items bind no keys.
  if (accelerators != nullptr && node.accelerator) add_accelerator(item, *node.accelerator, accelerators);
  if (accelerators != nullptr && node.kind == MenuNodeKind::Predefined) {
    add_extra_accelerators(item, node.action, accelerators);
  }
  connect_action(item, ItemAction{&window, node.kind, node.key, node.action, node.about});
  return item;
}

bool is_separator(GtkWidget* item) { return GTK_IS_SEPARATOR_MENU_ITEM(item); }

// Appends the visible nodes and keeps separators only between them. For Copy, Separator, Hide,
// Separator, Quit, the hidden Hide leaves two separators in a row; the second is dropped and Copy,
// Separator, Quit remain.
void fill(GtkMenuShell* shell, const std::vector<MenuNode>& nodes, GtkNativeWindow& window,
          GtkAccelGroup* accelerators) {
  GtkWidget* last = nullptr;
  for (const auto& node : nodes) {
    GtkWidget* item = build_item(node, window, accelerators);
    if (item == nullptr) continue;
    // No separator first, or right after another (where hidden items were).
    if (is_separator(item) && (last == nullptr || is_separator(last))) {
      g_object_ref_sink(item);
      g_object_unref(item);
      continue;
    }
    // Showing the item alone would leave the box, image and label inside it hidden.
    gtk_widget_show_all(item);
    gtk_menu_shell_append(shell, item);
    last = item;
  }
  // The loop never leaves two separators together, so at most one can trail.
  if (last != nullptr && is_separator(last)) gtk_widget_destroy(last);
}

}  // namespace

// Posting lets the current GTK callback finish first. The handler is read when the task runs, so
// one set in between receives the signal; the task captures this object, which must still exist
// then.
void GtkMenus::report(MenuSignal signal) {
  (void)loop_.post([this, signal = std::move(signal)] {
    if (handler_) handler_(signal);
  });
}

void GtkMenus::set_application_menu(std::optional<MenuDescription> menu) {
  VEYRA_ASSERT_MAIN_THREAD();
  // Stored before the windows are told, so that they can read the new menu from here.
  application_menu_ = std::move(menu);
  // Copied: a window may go while the bars are rebuilt.
  const std::vector<GtkNativeWindow*> windows(windows_.begin(), windows_.end());
  for (auto* window : windows) window->show_application_menu_if_shared();
}

bool shown_on_linux(MenuAction action) {
  switch (action) {
    case MenuAction::Hide:
    case MenuAction::HideOthers:
    case MenuAction::ShowAll:
    case MenuAction::Services:
    case MenuAction::BringAllToFront: return false;
    // A new action is shown unless it is added to the list above.
    default: return true;
  }
}

GtkWidget* build_menu_bar(const MenuDescription& menu, GtkNativeWindow& window, GtkAccelGroup* accelerators) {
  auto* bar = gtk_menu_bar_new();
  fill(GTK_MENU_SHELL(bar), menu.children, window, accelerators);
  return bar;
}

GtkWidget* build_popup_menu(const MenuDescription& menu, GtkNativeWindow& window) {
  auto* popup = gtk_menu_new();
  fill(GTK_MENU_SHELL(popup), menu.children, window, nullptr);
  return popup;
}

namespace {

bool web_link(std::string_view uri) { return uri.starts_with("http://") || uri.starts_with("https://"); }

// Any other link in the panel (an author's mail address, a URL in the license)
// is not opened.
gboolean on_about_link(GtkAboutDialog*, gchar* uri, gpointer) {
  // TRUE tells GTK the link has been handled, which stops it from opening; FALSE lets GTK open it.
  return uri != nullptr && web_link(uri) ? FALSE : TRUE;
}

// Builds the null-terminated array GTK expects. The pointers borrow from the given strings, which
// must stay alive and unchanged while the result is used.
std::vector<const char*> c_strings(const std::vector<std::string>& texts) {
  std::vector<const char*> out;
  out.reserve(texts.size() + 1);
  for (const auto& t : texts) out.push_back(t.c_str());
  out.push_back(nullptr);
  return out;
}

}  // namespace

void show_about_panel(GtkWindow* parent, const AboutPanel& about) {
  auto* dialog = GTK_ABOUT_DIALOG(gtk_about_dialog_new());
  gtk_window_set_transient_for(GTK_WINDOW(dialog), parent);
  // Modal, but only shown, not run: this function returns at once and the response handler
  // destroys the dialog.
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  if (about.name) gtk_about_dialog_set_program_name(dialog, about.name->c_str());
  std::string version = about.version.value_or("");
  // Version "2.1" with short version "7" reads "2.1 (7)"; a short version alone reads "7".
  if (about.short_version) version += version.empty() ? *about.short_version : " (" + *about.short_version + ")";
  if (!version.empty()) gtk_about_dialog_set_version(dialog, version.c_str());
  if (about.comments) gtk_about_dialog_set_comments(dialog, about.comments->c_str());
  if (about.copyright) gtk_about_dialog_set_copyright(dialog, about.copyright->c_str());
  if (about.license) gtk_about_dialog_set_license(dialog, about.license->c_str());
  if (about.website && web_link(*about.website)) {
    gtk_about_dialog_set_website(dialog, about.website->c_str());
    if (about.website_label) gtk_about_dialog_set_website_label(dialog, about.website_label->c_str());
  }
  if (about.authors) {
    auto names = c_strings(*about.authors);
    gtk_about_dialog_set_authors(dialog, names.data());
  }
  if (about.credits) {
    const std::vector<std::string> lines{*about.credits};
    auto credits = c_strings(lines);
    gtk_about_dialog_add_credit_section(dialog, "Credits", credits.data());
  }
  if (about.icon) {
    if (auto* logo = icon_pixbuf(*about.icon, 0)) {
      gtk_about_dialog_set_logo(dialog, logo);
      // The dialog holds its own reference to the logo.
      g_object_unref(logo);
    }
  }
  connect(dialog, "activate-link", &on_about_link, nullptr);
  connect(dialog, "response", +[](GtkDialog* d, gint, gpointer) { gtk_widget_destroy(GTK_WIDGET(d)); }, nullptr);
  gtk_widget_show(GTK_WIDGET(dialog));
}

}  // namespace veyra::facility::gtk
