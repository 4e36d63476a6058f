#pragma once
// Native menus: the settled description of a menu that a toolkit shows, and
// what it reports back. Everything in a description has been decided above
// the seam (ids, shown texts, both platforms' shortcut forms, checked icons,
// the About panel's safe link); a facility builds its native objects from it
// and picks the forms its platform uses.


#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace veyra::facility {

// Identifies one menu object of the model above the seam for as long as it is
// shown; a facility hands it back when the object is activated.
using MenuObjectKey = std::uint64_t;

enum class MenuNodeKind : std::uint8_t { Submenu, Item, Check, IconItem, Predefined };

// The fixed actions of predefined items.
enum class MenuAction : std::uint8_t {
  Separator, Copy, Cut, Paste, SelectAll, Undo, Redo, Minimize, Maximize, Fullscreen,
  Hide, HideOthers, ShowAll, CloseWindow, Quit, About, Services, BringAllToFront,
  // The focused web view's: the print dialog, reload, and zoom in steps.
  Print, Reload, ZoomIn, ZoomOut, ActualSize,
};

// AppKit's key equivalent: the character an item answers to and its modifier
// mask (bit 0 Shift, 1 Control, 2 Option, 3 Command).
struct MenuKeyEquivalent {
  char32_t character = 0;
  std::uint8_t mask = 0;
  friend bool operator==(const MenuKeyEquivalent&, const MenuKeyEquivalent&) = default;
};

// 32-bit RGBA pixels, row by row, checked above the seam.
struct MenuIcon {
  std::vector<std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const MenuIcon&, const MenuIcon&) = default;
};

// A GTK accelerator: modifiers and a GDK key name ("k", "F11", "Page_Up").
struct MenuAccelerator {
  bool control = false;
  bool shift = false;
  bool alt = false;
  bool super = false;
  std::string key;
  friend bool operator==(const MenuAccelerator&, const MenuAccelerator&) = default;
};

// What an About panel shows. `website` is an absolute http or https URL when
// present (anything else was dropped above the seam).
struct AboutPanel {
  std::optional<std::string> name;
  std::optional<std::string> version;
  std::optional<std::string> short_version;
  std::optional<std::vector<std::string>> authors;
  std::optional<std::string> comments;
  std::optional<std::string> copyright;
  std::optional<std::string> license;
  std::optional<std::string> website;
  std::optional<std::string> website_label;
  std::optional<std::string> credits;
  std::optional<MenuIcon> icon;
  friend bool operator==(const AboutPanel&, const AboutPanel&) = default;
};

// One submenu or item, with its children (submenus only).
struct MenuNode {
  MenuNodeKind kind = MenuNodeKind::Item;
  MenuObjectKey key = 0;
  std::string id;
  std::string text;          // as shown ("Copy"); a submenu's title
  std::string mnemonic_text;  // GTK's mnemonic form ("_Copy")
  bool enabled = true;
  bool checked = false;
  std::optional<MenuKeyEquivalent> key_equivalent;  // AppKit's form
  std::optional<MenuAccelerator> accelerator;       // GTK's form
  MenuAction action = MenuAction::Separator;         // predefined items
  std::optional<MenuIcon> icon;                      // an image icon, 18 points high
  std::optional<std::string> named_icon;             // AppKit's image name
  std::optional<std::string> freedesktop_icon;       // the same icon's freedesktop name
  std::optional<AboutPanel> about;                   // the About item
  std::vector<MenuNode> children;
  friend bool operator==(const MenuNode&, const MenuNode&) = default;
};

// A whole menu: a menu bar's submenus, or a pop-up's items.
struct MenuDescription {
  MenuObjectKey key = 0;
  std::string id;
  std::vector<MenuNode> children;
  friend bool operator==(const MenuDescription&, const MenuDescription&) = default;
};

// What a facility reports about menus, on the main thread and never inside a
// toolkit signal. Predefined items act natively and report nothing, except
// Quit, which asks the application whether it may end.
struct MenuActivated {
  MenuObjectKey key;
};
struct QuitRequested {};
using MenuSignal = std::variant<MenuActivated, QuitRequested>;
using MenuHandler = std::function<void(const MenuSignal&)>;

}  // namespace veyra::facility
