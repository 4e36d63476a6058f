#pragma once
// The menu objects a page holds: looking them up in the calling web view's
// resource table by id and kind, adding them (answered as [rid, id] or
// [rid, id, kind]), and creating them from the payloads pages send.

#include "veyra/app/app_error.hpp"
#include "veyra/app/webview.hpp"
#include "veyra/menu/menu_manager.hpp"
#include "veyra/menu/menu_model.hpp"
#include "veyra/menu/menu_payloads.hpp"

#include <boost/json/value.hpp>

#include <cstdint>
#include <expected>
#include <string>
#include <utility>
#include <vector>

namespace veyra::menu {

// One menu object in a resource table.
template <typename T>
class MenuResource final : public Resource {
 public:
  explicit MenuResource(T held) : handle(std::move(held)) {}
  std::string name() const override { return "veyra::menu::MenuResource"; }
  T handle;
};

// "unexpected menu item kind": a command given a kind it does not apply to.
Error unexpected_kind();
// A model error as pages read it.
Error page_error(const MenuError& error);

// The calling web view and the application's menus, for one command.
class PageObjects {
 public:
  // The application's menu manager must exist; `error` is the text otherwise.
  static std::expected<PageObjects, Error> of(const Webview& webview);

  const Webview& webview() const { return webview_; }
  MenuManager& menus() const { return *menus_; }
  const MenuModel& model() const { return menus_->model(); }

  template <typename T>
  std::expected<T, Error> get(ResourceId rid) const {
    auto found = webview_.resources().get<MenuResource<T>>(rid);
    if (!found) return std::unexpected(found.error());
    return (*found)->handle;
  }
  // A menu or submenu; any other kind is unexpected.
  std::expected<MenuContainer, Error> container(ResourceId rid, PageKind kind) const;
  // Anything that can be a child; a menu cannot.
  std::expected<MenuItemKind, Error> item(const ItemRef& ref) const;

  // Adds the object to the table: [rid, id] and [rid, id, kind].
  boost::json::value add(const Menu& menu) const;
  boost::json::value add(const MenuItemKind& item) const;

  // Creates an object from a payload. Handlers met on the way are collected
  // and registered by `register_handlers` once the whole command succeeded.
  std::expected<MenuItemKind, Error> create(const PayloadKind& payload);
  std::expected<Icon, Error> icon(const IconForm& form) const;
  std::expected<AboutMetadata, Error> about(const AboutForm& form) const;
  void defer_handler(MenuId id, std::uint32_t channel) { handlers_.emplace_back(std::move(id), channel); }
  void register_handlers();

 private:
  PageObjects(Webview webview, MenuManager* menus) : webview_(std::move(webview)), menus_(menus) {}

  std::expected<MenuItemKind, Error> create_submenu(const SubmenuPayload& payload);

  Webview webview_;
  MenuManager* menus_;
  std::vector<std::pair<MenuId, std::uint32_t>> handlers_;
};

PageKind page_kind_of(const MenuItemKind& item);

}  // namespace veyra::menu
