#pragma once
// The menu model: menus, submenus and items as cheap, cloneable, thread-safe
// handles to shared records, kept in memory above the native menu facility.
// Each record holds the settled description the facility is given
// (`ItemDescription`) and, for containers, its children. One `MenuModel` per
// application owns the id counter and the lock that guards every record.
//
// A child may sit in several containers (each native parent shows its own
// copy); a submenu may not be placed inside itself or its own descendants.

#include "veyra/menu/item_description.hpp"
#include "veyra/menu/menu_error.hpp"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace veyra::menu {

namespace detail {
struct ModelState;
struct Node;
}  // namespace detail

class MenuItem;
class Submenu;
class PredefinedMenuItem;
class CheckMenuItem;
class IconMenuItem;

// A child of a container, in this variant order.
using MenuItemKind =
    std::variant<MenuItem, Submenu, PredefinedMenuItem, CheckMenuItem, IconMenuItem>;

// The application's menu model. Copies share one state. Any thread.
class MenuModel {
 public:
  // `app_name` is the running application's name, appended to the default
  // texts of Hide, Quit and About.
  explicit MenuModel(std::string app_name);

  const std::string& app_name() const;

  // The next generated id: the decimal text of one unsigned 32-bit counter that
  // starts at 1 and is shared by every kind of object created without an id.
  MenuId next_id() const;

  // The user activates an item: a check item's state flips first; plain, check
  // and icon items that are enabled produce their event; submenus and
  // predefined items produce none.
  std::optional<MenuEvent> activate(const MenuItemKind& item) const;

  // Called, outside every lock of the model, after any object of this model
  // changed (children, text, enabled, checked, shortcut, icon). One observer;
  // a later one replaces it.
  void set_change_observer(std::function<void()> observer) const;

  const std::shared_ptr<detail::ModelState>& state() const { return state_; }

 private:
  std::shared_ptr<detail::ModelState> state_;
};

// What every handle holds. The id never changes, so reading it takes no lock.
class MenuHandle {
 public:
  MenuHandle(std::shared_ptr<detail::ModelState> state, std::shared_ptr<detail::Node> node);

  const MenuId& id() const;
  // A copy of the record's settled description.
  ItemDescription describe() const;
  // True when both handles share one record.
  bool same_object(const MenuHandle& other) const { return node_ == other.node_; }

  const std::shared_ptr<detail::Node>& node() const { return node_; }

 protected:
  std::shared_ptr<detail::ModelState> state_;
  std::shared_ptr<detail::Node> node_;
};

// Menus and submenus: ordered children.
class MenuContainer : public MenuHandle {
 public:
  using MenuHandle::MenuHandle;

  std::expected<void, MenuError> append(const MenuItemKind& item) const;
  std::expected<void, MenuError> append_items(std::span<const MenuItemKind> items) const;
  std::expected<void, MenuError> prepend(const MenuItemKind& item) const;
  // Each item in turn at the front: [a, b] before [x] gives [b, a, x].
  std::expected<void, MenuError> prepend_items(std::span<const MenuItemKind> items) const;
  // A position beyond the item count is refused before anything changes.
  std::expected<void, MenuError> insert(const MenuItemKind& item, std::size_t position) const;
  std::expected<void, MenuError> insert_items(std::span<const MenuItemKind> items,
                                              std::size_t position) const;
  // Removes the first occurrence of that very object.
  std::expected<void, MenuError> remove(const MenuItemKind& item) const;
  // Nothing when the position is not below the item count.
  std::optional<MenuItemKind> remove_at(std::size_t position) const;
  // The direct children in order, as new handles.
  std::vector<MenuItemKind> items() const;
  // The first direct child with that id; submenus are not searched.
  std::optional<MenuItemKind> get(std::string_view id) const;

 private:
  std::expected<void, MenuError> remove_locked(const MenuItemKind& item) const;
};

class Menu : public MenuContainer {
 public:
  using MenuContainer::MenuContainer;
  static Menu create(const MenuModel& model);
  static Menu with_id(const MenuModel& model, MenuId id);
  static std::expected<Menu, MenuError> with_items(const MenuModel& model,
                                                   std::span<const MenuItemKind> items);
};

class Submenu : public MenuContainer {
 public:
  using MenuContainer::MenuContainer;
  static Submenu create(const MenuModel& model, std::string_view text, bool enabled);
  static Submenu with_id(const MenuModel& model, MenuId id, std::string_view text, bool enabled);
  static std::expected<Submenu, MenuError> with_items(const MenuModel& model,
                                                      std::string_view text, bool enabled,
                                                      std::span<const MenuItemKind> items);
  static std::expected<Submenu, MenuError> with_id_and_items(
      const MenuModel& model, MenuId id, std::string_view text, bool enabled,
      std::span<const MenuItemKind> items);
  // An absent id is generated.
  static std::expected<Submenu, MenuError> with_icon(const MenuModel& model,
                                                     std::optional<MenuId> id,
                                                     std::string_view text, bool enabled,
                                                     std::optional<Icon> icon);

  std::string text() const;
  void set_text(std::string_view text) const;
  bool is_enabled() const;
  void set_enabled(bool enabled) const;
  std::expected<void, MenuError> set_icon(std::optional<Icon> icon) const;
};

// The operations of plain, check and icon items.
class AcceleratedItem : public MenuHandle {
 public:
  using MenuHandle::MenuHandle;
  std::string text() const;
  void set_text(std::string_view text) const;
  bool is_enabled() const;
  void set_enabled(bool enabled) const;
  // Nothing clears the shortcut. A refused accelerator leaves the old one.
  std::expected<void, MenuError> set_accelerator(std::optional<std::string_view> text) const;
  std::optional<Accelerator> accelerator() const;
};

class MenuItem : public AcceleratedItem {
 public:
  using AcceleratedItem::AcceleratedItem;
  // An absent id is generated.
  static std::expected<MenuItem, MenuError> create(const MenuModel& model,
                                                   std::optional<MenuId> id,
                                                   std::string_view text, bool enabled,
                                                   std::optional<std::string_view> accelerator);
};

class CheckMenuItem : public AcceleratedItem {
 public:
  using AcceleratedItem::AcceleratedItem;
  static std::expected<CheckMenuItem, MenuError> create(
      const MenuModel& model, std::optional<MenuId> id, std::string_view text, bool enabled,
      bool checked, std::optional<std::string_view> accelerator);
  bool is_checked() const;
  void set_checked(bool checked) const;
};

class IconMenuItem : public AcceleratedItem {
 public:
  using AcceleratedItem::AcceleratedItem;
  static std::expected<IconMenuItem, MenuError> create(
      const MenuModel& model, std::optional<MenuId> id, std::string_view text, bool enabled,
      std::optional<Icon> icon, std::optional<std::string_view> accelerator);
  std::expected<void, MenuError> set_icon(std::optional<Icon> icon) const;
};

class PredefinedMenuItem : public MenuHandle {
 public:
  using MenuHandle::MenuHandle;
  // Without text, the kind's default text. `about` is kept for About only.
  static std::expected<PredefinedMenuItem, MenuError> create(
      const MenuModel& model, PredefinedKind kind, std::optional<std::string_view> text = {},
      std::optional<AboutMetadata> about = {});
  // The same with a given id, which takes nothing from the id counter.
  static PredefinedMenuItem with_id(const MenuModel& model, MenuId id, PredefinedKind kind);
  PredefinedKind kind() const;
  std::string text() const;
  void set_text(std::string_view text) const;
};

// The id of any child.
const MenuId& item_id(const MenuItemKind& item);
ObjectKind item_kind(const MenuItemKind& item);

}  // namespace veyra::menu
