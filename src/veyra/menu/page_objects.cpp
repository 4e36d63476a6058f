/*
 * Turns the resource ids and payloads a page sends into menu objects, and answers new objects as
 * entries of the web view's resource table. A command starts from PageObjects::of, then looks up
 * existing handles by id and kind or builds new ones with create, which recurses through
 * create_submenu for nested payloads. Failures travel back as Error values, with model errors
 * converted on the way. Handler channels met during creation are only queued; register_handlers
 * passes them on, so it has to be called after the creation it belongs to.
 */
#include "veyra/menu/page_objects.hpp"

#include "veyra/app/app_manager.hpp"
#include "veyra/menu/about_link.hpp"
#include "veyra/menu/menu_channels.hpp"

#include <boost/json/array.hpp>

namespace veyra::menu {
namespace {

// Brings each factory's own result type to the one type that create returns, and turns the model's
// error into the page's.
template <typename T>
std::expected<MenuItemKind, Error> as_item(std::expected<T, MenuError> made) {
  if (!made) return std::unexpected(page_error(made.error()));
  return MenuItemKind(std::move(*made));
}

// The view points into the caller's string, so that string must outlive it. Absent text stays
// absent, while empty text stays present as an empty view.
std::optional<std::string_view> view_of(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return std::string_view(*text);
}

}  // namespace

Error unexpected_kind() { return Error::other("unexpected menu item kind"); }
Error page_error(const MenuError& error) { return Error::other(error.page_text()); }

PageKind page_kind_of(const MenuItemKind& item) {
  // The variant's order: MenuItem, Submenu, PredefinedMenuItem, CheckMenuItem, IconMenuItem.
  constexpr PageKind kinds[] = {PageKind::kMenuItem, PageKind::kSubmenu, PageKind::kPredefined, PageKind::kCheck,
                                PageKind::kIcon};
  // A CheckMenuItem, for instance, has index 3 and gives kCheck. A reordered variant would still
  // compile, so the table has to change together with it.
  return kinds[item.index()];
}

// The result keeps its own Webview but only a plain pointer to the manager, which therefore has to
// outlive it.
std::expected<PageObjects, Error> PageObjects::of(const Webview& webview) {
  auto* menus = menu_manager(webview.app_handle());
  if (menus == nullptr) return std::unexpected(Error::other("the application has no menus"));
  return PageObjects(webview, menus);
}

// The kind decides which resource type is asked for; a failed lookup keeps the table's own error
// rather than becoming "unexpected kind".
std::expected<MenuContainer, Error> PageObjects::container(ResourceId rid, PageKind kind) const {
  if (kind == PageKind::kMenu) return get<Menu>(rid);
  if (kind == PageKind::kSubmenu) return get<Submenu>(rid);
  return std::unexpected(unexpected_kind());
}

std::expected<MenuItemKind, Error> PageObjects::item(const ItemRef& ref) const {
  // Generic because each get below returns a different handle type.
  auto wrap = [](auto found) -> std::expected<MenuItemKind, Error> {
    if (!found) return std::unexpected(found.error());
    return MenuItemKind(std::move(*found));
  };
  switch (ref.kind) {
    case PageKind::kMenuItem: return wrap(get<MenuItem>(ref.rid));
    case PageKind::kSubmenu: return wrap(get<Submenu>(ref.rid));
    case PageKind::kPredefined: return wrap(get<PredefinedMenuItem>(ref.rid));
    case PageKind::kCheck: return wrap(get<CheckMenuItem>(ref.rid));
    case PageKind::kIcon: return wrap(get<IconMenuItem>(ref.rid));
    // Leaves the switch, so a menu, like a value outside the enumeration, ends in the error after
    // it.
    case PageKind::kMenu: break;
  }
  return std::unexpected(Error::other("a menu cannot be an item of a menu or submenu"));
}

boost::json::value PageObjects::add(const Menu& menu) const {
  const auto rid = webview_.resources().add(std::make_shared<MenuResource<Menu>>(menu));
  return boost::json::array{rid, boost::json::string(menu.id())};
}

boost::json::value PageObjects::add(const MenuItemKind& item) const {
  const auto rid = std::visit(
      [&](const auto& handle) {
        using T = std::decay_t<decltype(handle)>;
        // The resource is typed by the concrete handle and not by the variant, because get<T>
        // looks for a MenuResource<T>. Storing the variant itself would leave item and container
        // unable to find the object by its kind.
        return webview_.resources().add(std::make_shared<MenuResource<T>>(handle));
      },
      item);
  return boost::json::array{rid, boost::json::string(item_id(item)),
                            boost::json::string(page_kind_name(page_kind_of(item)))};
}

std::expected<Icon, Error> PageObjects::icon(const IconForm& form) const {
  // A native icon needs no lookup. Only the image form goes through into_img, which is given the
  // resource table as well.
  if (const auto* named = std::get_if<NativeIcon>(&form)) return Icon(*named);
  auto image = into_img(std::get<JsImage>(form), webview_.resources());
  if (!image) return std::unexpected(image.error());
  return Icon((*image)->to_owned());
}

std::expected<AboutMetadata, Error> PageObjects::about(const AboutForm& form) const {
  // The panel would drop any other link silently; the page learns why instead.
  if (form.website && !about_link(*form.website)) {
    return std::unexpected(Error::other("the About website must be an absolute http or https URL"));
  }
  // These values are matched by position, so their order must follow the members of AboutMetadata.
  // The icon starts out empty and is set below, since its conversion can fail.
  AboutMetadata about{form.name,    form.version,  form.short_version, form.authors,      form.comments,
                      form.copyright, form.license, form.website,     form.website_label, form.credits,
                      std::nullopt};
  if (form.icon) {
    auto image = into_img(*form.icon, webview_.resources());
    if (!image) return std::unexpected(image.error());
    about.icon = (*image)->to_owned();
  }
  return about;
}

// Works from the outside in: the icon, then the submenu itself, then its children. A submenu that
// does not say whether it is enabled counts as enabled.
std::expected<MenuItemKind, Error> PageObjects::create_submenu(const SubmenuPayload& payload) {
  std::optional<Icon> shown;
  if (payload.icon) {
    auto made = icon(*payload.icon);
    if (!made) return std::unexpected(made.error());
    shown = std::move(*made);
  }
  auto submenu = Submenu::with_icon(model(), payload.id, payload.text, payload.enabled.value_or(true), std::move(shown));
  if (!submenu) return std::unexpected(page_error(submenu.error()));
  // Children are appended in payload order, and the first failure abandons the whole submenu.
  // Handlers queued by earlier children remain in handlers_ at that point, so a failed command
  // must not go on to register_handlers.
  for (const auto& child : payload.items) {
    auto item = create(child);
    if (!item) return std::unexpected(item.error());
    if (auto appended = submenu->append(*item); !appended) return std::unexpected(page_error(appended.error()));
  }
  return MenuItemKind(std::move(*submenu));
}

std::expected<MenuItemKind, Error> PageObjects::create(const PayloadKind& payload) {
  auto with_handler = [this](const ItemFields& fields,
                             std::expected<MenuItemKind, Error> made) -> std::expected<MenuItemKind, Error> {
    // The id is read from the finished item and not from the payload, so the channel is tied to
    // the id the item really has. A failed creation queues nothing.
    if (made && fields.handler) defer_handler(item_id(*made), *fields.handler);
    return made;
  };
  return std::visit(
      [&](const auto& form) -> std::expected<MenuItemKind, Error> {
        using T = std::decay_t<decltype(form)>;
        // A reference names an object the page already holds: it is looked up, nothing is created
        // and no handler is queued.
        if constexpr (std::is_same_v<T, ItemRef>) {
          return item(form);
        } else if constexpr (std::is_same_v<T, PredefinedMenuItemPayload>) {
          std::optional<AboutMetadata> metadata;
          if (form.item.about) {
            auto converted = about(*form.item.about);
            if (!converted) return std::unexpected(converted.error());
            metadata = std::move(*converted);
          }
          return as_item(PredefinedMenuItem::create(model(), form.item.kind, view_of(form.text), std::move(metadata)));
        } else if constexpr (std::is_same_v<T, CheckMenuItemPayload>) {
          const auto& f = form.fields;
          return with_handler(f, as_item(CheckMenuItem::create(model(), f.id, f.text, f.enabled.value_or(true),
                                                               form.checked, view_of(f.accelerator))));
        } else if constexpr (std::is_same_v<T, IconMenuItemPayload>) {
          const auto& f = form.fields;
          auto shown = icon(form.icon);
          if (!shown) return std::unexpected(shown.error());
          return with_handler(f, as_item(IconMenuItem::create(model(), f.id, f.text, f.enabled.value_or(true),
                                                              std::move(*shown), view_of(f.accelerator))));
        } else if constexpr (std::is_same_v<T, SubmenuPayload>) {
          return create_submenu(form);
        } else {
          // An alternative not named above lands here and is made as a plain item, so a new
          // payload type needs its own branch before this one.
          const auto& f = form.fields;
          return with_handler(
              f, as_item(MenuItem::create(model(), f.id, f.text, f.enabled.value_or(true), view_of(f.accelerator))));
        }
      },
      payload.form);
}

void PageObjects::register_handlers() {
  auto* channels = webview_.app_handle().state().try_get<MenuChannels>();
  // Without a MenuChannels in the application's state nothing is registered and the queue stays as
  // it is.
  if (channels == nullptr) return;
  for (auto& [id, channel] : handlers_) {
    channels->register_channel(webview_, std::move(id), channel);
  }
  // The ids were moved out above, so the entries are of no further use; clearing them also keeps a
  // second call from registering them again.
  handlers_.clear();
}

}  // namespace veyra::menu
