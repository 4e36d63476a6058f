// The in-memory facility's menus: the user choosing an item, or typing a key
// equivalent that the main menu answers, as AppKit handles them.

#include "veyra/core/thread_check.hpp"
#include "veyra/facility/memory/memory_facility.hpp"

#include <functional>

namespace veyra::facility::memory {
namespace {

const MenuNode* find_node(const std::vector<MenuNode>& nodes,
                          const std::function<bool(const MenuNode&)>& match) {
  for (const auto& node : nodes) {
    if (match(node)) return &node;
    if (const auto* found = find_node(node.children, match)) return found;
  }
  return nullptr;
}

// Performs what choosing `node` does in AppKit.
void perform(Desktop& desktop, const MenuNode& node) {
  if (!node.enabled) return;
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
      if (desktop.key_window) desktop.post_event(*desktop.key_window, native_window_event::CloseRequested{});
      return;
    case MenuAction::Quit: report(QuitRequested{}); return;
    case MenuAction::Minimize:
      if (desktop.key_window) desktop.windows.at(*desktop.key_window).minimized = true;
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
  for (auto it = d.windows.begin(); node == nullptr && it != d.windows.end(); ++it) {
    if (it->second.menu) node = find_node(it->second.menu->children, match);
    for (const auto& popup : it->second.popups) {
      if (node == nullptr) node = find_node(popup.first.children, match);
    }
  }
  if (node == nullptr || !node->enabled) return false;
  perform(d, *node);
  return true;
}

bool MemoryFacility::press_key_equivalent(char32_t character, std::uint8_t mask) {
  VEYRA_ASSERT_MAIN_THREAD();
  auto& d = *desktop_;
  if (!d.main_menu) return false;
  const MenuKeyEquivalent wanted{character, mask};
  const MenuNode* node = find_node(d.main_menu->children, [&](const MenuNode& n) {
    return n.enabled && n.key_equivalent && *n.key_equivalent == wanted;
  });
  if (node == nullptr) return false;
  perform(d, *node);
  return true;
}

}  // namespace veyra::facility::memory
