// The in-memory facility's menus: the user choosing an item, or typing a key
// equivalent that the main menu answers, as AppKit handles them.

#include "veyra/core/thread_check.hpp"
#include "veyra/facility/memory/memory_facility.hpp"
#include "veyra/facility/zoom_steps.hpp"

#include <functional>

namespace veyra::facility::memory {
namespace {

// Searches depth first, testing a node before its children, so the earliest match in menu order
// wins. The pointer refers into the caller's tree and is good only until that menu is replaced.
const MenuNode* find_node(const std::vector<MenuNode>& nodes,
                          const std::function<bool(const MenuNode&)>& match) {
  for (const auto& node : nodes) {
    if (match(node)) return &node;
    if (const auto* found = find_node(node.children, match)) return found;
  }
  return nullptr;
}

// The key window's focused web view, else its first live one.
WebviewState* focused_webview(Desktop& desktop) {
  if (!desktop.key_window) return nullptr;
  const auto window = desktop.windows.find(*desktop.key_window);
  if (window == desktop.windows.end()) return nullptr;
  WebviewState* first = nullptr;
  for (const NativeWebviewId id : window->second.webviews) {
    const auto view = desktop.webviews.find(id);
    // Closed views can still be listed by their window, so they are passed over here.
    if (view == desktop.webviews.end() || !view->second->alive) continue;
    if (view->second->focused) return view->second.get();
    if (first == nullptr) first = view->second.get();
  }
  return first;
}

// The web view's own items: the print panel, reload, zoom in steps.
void act_on(WebviewState& view, MenuAction action) {
  switch (action) {
    case MenuAction::Print: ++view.prints; return;
    case MenuAction::Reload: ++view.reloads; return;
    case MenuAction::ZoomIn: view.zoom = zoom_step(view.zoom, +1); return;
    case MenuAction::ZoomOut: view.zoom = zoom_step(view.zoom, -1); return;
    case MenuAction::ActualSize: view.zoom = 1; return;
    default: return;
  }
}

// Performs what choosing `node` does in AppKit.
void perform(Desktop& desktop, const MenuNode& node) {
  if (!node.enabled) return;
  // The signal is copied into the task, so the menu may be replaced before it runs. The handler is
  // looked up when the task runs, so one installed in the meantime gets the signal.
  auto report = [&desktop](MenuSignal signal) {
    desktop.loop.post([&desktop, signal = std::move(signal)] {
      if (desktop.menu_handler) desktop.menu_handler(signal);
    });
  };
  switch (node.kind) {
    case MenuNodeKind::Submenu: return;  // opens itself only
    case MenuNodeKind::Item:
    case MenuNodeKind::Check:
    case MenuNodeKind::IconItem: report(MenuActivated{node.key}); return;
    case MenuNodeKind::Predefined: break;
  }
  switch (node.action) {
    case MenuAction::CloseWindow:
      // This only asks, as the close button does: the window stays in the map.
      if (desktop.key_window) desktop.post_event(*desktop.key_window, native_window_event::CloseRequested{});
      return;
    case MenuAction::Quit: report(QuitRequested{}); return;
    case MenuAction::Minimize:
      // Relies on the key window still being in the map, since at() throws for an unknown id.
      if (desktop.key_window) desktop.windows.at(*desktop.key_window).minimized = true;
      return;
    case MenuAction::Print:
    case MenuAction::Reload:
    case MenuAction::ZoomIn:
    case MenuAction::ZoomOut:
    case MenuAction::ActualSize:
      if (WebviewState* view = focused_webview(desktop)) act_on(*view, node.action);
      return;
    default: return;  // the responder chain's business (copy, paste, ...) or a panel
  }
}

}  // namespace

bool MemoryFacility::choose_menu_item(MenuObjectKey key) {
  VEYRA_ASSERT_MAIN_THREAD();
  auto& d = *desktop_;
  const auto match = [key](const MenuNode& node) { return node.key == key; };
  const MenuNode* node = d.main_menu ? find_node(d.main_menu->children, match) : nullptr;
  // The main menu is searched first, then the windows by rising id, with a window's own menu
  // before its pop-ups. The search stops at the first node with the key.
  for (auto it = d.windows.begin(); node == nullptr && it != d.windows.end(); ++it) {
    if (it->second.menu) node = find_node(it->second.menu->children, match);
    for (const auto& popup : it->second.popups) {
      if (node == nullptr) node = find_node(popup.first.children, match);
    }
  }
  // A disabled first match ends the call with false, even if another menu holds an enabled item
  // with the same key.
  if (node == nullptr || !node->enabled) return false;
  perform(d, *node);
  // True means an enabled node was found, not that something happened: a submenu or an action
  // perform() ignores also returns true.
  return true;
}

bool MemoryFacility::press_key_equivalent(char32_t character, std::uint8_t mask) {
  VEYRA_ASSERT_MAIN_THREAD();
  auto& d = *desktop_;
  if (!d.main_menu) return false;
  const MenuKeyEquivalent wanted{character, mask};
  const MenuNode* node = find_node(d.main_menu->children, [&](const MenuNode& n) {
    // Being enabled is part of the match, so a disabled item does not block a later one with the
    // same keys. The parent is not considered: an enabled item inside a disabled submenu still
    // answers.
    return n.enabled && n.key_equivalent && *n.key_equivalent == wanted;
  });
  if (node == nullptr) return false;
  perform(d, *node);
  return true;
}

}  // namespace veyra::facility::memory
