#pragma once
// The application's menus on screen: the application menu and each window's
// menu, the stash that keeps every menu in use alive, the listeners that hear
// menu events, and pop-ups. One per application, in its state registry.
//
// One mutex guards the application-menu slot, every window's menu slot and
// the stash, and is held across a whole swap, so that two swaps never hand
// back the same previous menu. Listeners are called from a snapshot of their
// lists, never under a lock, so a listener may register another.
//
// Native menus follow the model: every change of a menu object, and every
// swap, brings the facility's menus up to date on the main thread.

#include "veyra/app/app_handle.hpp"
#include "veyra/app/app_error.hpp"
#include "veyra/app/window.hpp"
#include "veyra/facility/menu.hpp"
#include "veyra/menu/menu_model.hpp"
#include "veyra/runtime/geometry.hpp"
#include "veyra/runtime/runtime_context.hpp"

#include <atomic>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace veyra::menu {

using GlobalMenuListener = std::function<void(const AppHandle&, const MenuEvent&)>;
using WindowMenuListener = std::function<void(const Window&, const MenuEvent&)>;

class MenuManager {
 public:
  // main thread. Installs the facility's menu handler; activations of items
  // of `model` come back as menu events through the loop.
  MenuManager(const AppHandle& app, MenuModel model);
  MenuManager(const MenuManager&) = delete;
  MenuManager& operator=(const MenuManager&) = delete;

  // any thread, for everything below.
  const MenuModel& model() const { return model_; }

  // The application menu.
  std::optional<Menu> app_menu() const;
  // Installs `menu` as the application menu and answers the previous one. The
  // runtime's error when the main thread cannot be reached.
  std::expected<std::optional<Menu>, Error> set_app_menu(Menu menu);
  std::expected<std::optional<Menu>, Error> remove_app_menu();

  // A window's own menu: shown in that window (where the platform shows
  // menus in windows) instead of the application menu. Answers the previous one.
  std::expected<std::optional<Menu>, Error> set_window_menu(const Window& window, Menu menu);
  std::optional<Menu> window_menu(const Window& window) const;
  // Whether the window's slot holds a menu with that id.
  bool window_uses_menu(const Window& window, std::string_view id) const;
  // Whether the application menu has that id.
  bool is_menu_in_use(std::string_view id) const;
  // The menus kept alive, by id.
  std::vector<MenuId> stashed_ids() const;

  // Listeners: every global listener, then the window listener of each label
  // whose window exists, hear every menu event.
  void on_menu_event(GlobalMenuListener listener);
  // Replaces the label's earlier listener. It stays registered when the
  // window closes and applies again to a later window of that label.
  void on_window_menu_event(std::string label, WindowMenuListener listener);
  // main thread. Hands an event to the listeners, in that order.
  void deliver(const AppHandle& app, const MenuEvent& event) const;

  // Shows `menu` (a menu or a submenu) as a pop-up over the window's content,
  // at `position` from the content's top-left corner, or at the pointer.
  // Waits until the main thread has shown it.
  std::expected<void, Error> popup(const Window& window, const MenuContainer& menu,
                                   std::optional<runtime::Position> position) const;

  // main thread. A signal of the native menu facility.
  void on_native_signal(const facility::MenuSignal& signal);

 private:
  std::optional<AppHandle> app() const;
  // Brings the native menus up to date, now on the main thread, else posted.
  std::expected<void, Error> refresh();
  void refresh_now();
  // Drops a menu from the stash unless a window or the application uses it.
  // Called with mutex_ held.
  void release_locked(const AppHandle& app, const std::optional<Menu>& menu);
  std::optional<Menu> slot_menu_locked(const Window& window) const;

  std::weak_ptr<AppManager> manager_;
  runtime::WeakRuntimeContext runtime_;
  MenuModel model_;

  mutable std::mutex mutex_;  // the slots and the stash
  std::optional<Menu> app_menu_;
  std::multimap<MenuId, Menu> stash_;

  mutable std::mutex listeners_mutex_;
  std::vector<GlobalMenuListener> global_listeners_;
  std::map<std::string, WindowMenuListener, std::less<>> window_listeners_;

  std::atomic<bool> refresh_pending_{false};
  // main thread only: the objects the facility shows, by key; pop-ups' last.
  std::unordered_map<facility::MenuObjectKey, MenuItemKind> shown_;
  std::unordered_map<facility::MenuObjectKey, MenuItemKind> popup_shown_;
};

// The application's menu manager; null before the build step made it.
MenuManager* menu_manager(const AppHandle& app);

// main thread. Makes the application's menu manager (once) with a model
// whose predefined items name the package, and routes menu events to it.
MenuManager& install_menu_manager(const AppHandle& app);

// main thread, at build time. Builds the default application menu and
// installs it; any error fails the build.
std::expected<void, Error> install_default_app_menu(const AppHandle& app);

}  // namespace veyra::menu
