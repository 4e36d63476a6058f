/*
 * Gathers the arguments of a menu, submenu or item through chained setters and passes them to the
 * matching factory. Setters only store values; the model comes in with build, so errors surface
 * there and not in the chain. Because build is const and leaves the stored values in place, it can
 * be called again, and an id that was set is then passed again too.
 */
#pragma once
// Builders that collect a menu object's arguments and then make it.

#include "veyra/menu/menu_model.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace veyra::menu {

class MenuBuilder {
 public:
  MenuBuilder& id(MenuId id) { id_ = std::move(id); return *this; }
  MenuBuilder& item(MenuItemKind item) { items_.push_back(std::move(item)); return *this; }
  // Makes the menu, then appends the children in order; the first error is returned.
  std::expected<Menu, MenuError> build(const MenuModel& model) const {
    // Making the menu itself has no error path here; only appending the children can fail.
    Menu menu = id_ ? Menu::with_id(model, *id_) : Menu::create(model);
    if (auto appended = menu.append_items(items_); !appended) {
      return std::unexpected(appended.error());
    }
    return menu;
  }

 private:
  std::optional<MenuId> id_;
  std::vector<MenuItemKind> items_;
};

class SubmenuBuilder {
 public:
  explicit SubmenuBuilder(std::string text) : text_(std::move(text)) {}
  SubmenuBuilder& id(MenuId id) { id_ = std::move(id); return *this; }
  SubmenuBuilder& enabled(bool enabled) { enabled_ = enabled; return *this; }
  SubmenuBuilder& icon(Icon icon) { icon_ = std::move(icon); return *this; }
  SubmenuBuilder& item(MenuItemKind item) { items_.push_back(std::move(item)); return *this; }
  std::expected<Submenu, MenuError> build(const MenuModel& model) const {
    // An unset id or icon goes on as an empty optional, so one factory call covers all
    // combinations.
    auto submenu = Submenu::with_icon(model, id_, text_, enabled_, icon_);
    // This check has to precede the append, which reaches through submenu and needs it to hold a
    // value.
    if (!submenu) return submenu;
    if (auto appended = submenu->append_items(items_); !appended) {
      return std::unexpected(appended.error());
    }
    return submenu;
  }

 private:
  std::string text_;
  std::optional<MenuId> id_;
  bool enabled_ = true;
  std::optional<Icon> icon_;
  std::vector<MenuItemKind> items_;
};

// Plain, check and icon items: text, enabled (default on), optional id and accelerator.
template <typename Derived>
class ItemBuilderBase {
 public:
  explicit ItemBuilderBase(std::string text) : text_(std::move(text)) {}
  Derived& id(MenuId id) { id_ = std::move(id); return self(); }
  Derived& enabled(bool enabled) { enabled_ = enabled; return self(); }
  Derived& accelerator(std::string accelerator) {
    accelerator_ = std::move(accelerator);
    return self();
  }

 protected:
  // The view points into accelerator_, so it holds only while the builder lives and the
  // accelerator isn't set again.
  std::optional<std::string_view> accelerator_view() const {
    if (!accelerator_) return std::nullopt;
    return *accelerator_;
  }
  std::string text_;
  std::optional<MenuId> id_;
  bool enabled_ = true;
  std::optional<std::string> accelerator_;

 private:
  // Valid only when Derived is the class that inherits this base. Returning the derived type lets
  // a chain go on from id() to checked() or icon(), which the base doesn't have.
  Derived& self() { return static_cast<Derived&>(*this); }
};

class MenuItemBuilder : public ItemBuilderBase<MenuItemBuilder> {
 public:
  using ItemBuilderBase::ItemBuilderBase;
  std::expected<MenuItem, MenuError> build(const MenuModel& model) const {
    return MenuItem::create(model, id_, text_, enabled_, accelerator_view());
  }
};

class CheckMenuItemBuilder : public ItemBuilderBase<CheckMenuItemBuilder> {
 public:
  using ItemBuilderBase::ItemBuilderBase;
  CheckMenuItemBuilder& checked(bool checked) { checked_ = checked; return *this; }
  std::expected<CheckMenuItem, MenuError> build(const MenuModel& model) const {
    return CheckMenuItem::create(model, id_, text_, enabled_, checked_, accelerator_view());
  }

 private:
  bool checked_ = false;
};

class IconMenuItemBuilder : public ItemBuilderBase<IconMenuItemBuilder> {
 public:
  using ItemBuilderBase::ItemBuilderBase;
  // Shares icon_ with native_icon, so the later of the two calls wins.
  IconMenuItemBuilder& icon(Image image) { icon_ = Icon(std::move(image)); return *this; }
  IconMenuItemBuilder& native_icon(NativeIcon icon) { icon_ = Icon(icon); return *this; }
  std::expected<IconMenuItem, MenuError> build(const MenuModel& model) const {
    return IconMenuItem::create(model, id_, text_, enabled_, icon_, accelerator_view());
  }

 private:
  std::optional<Icon> icon_;
};

}  // namespace veyra::menu
