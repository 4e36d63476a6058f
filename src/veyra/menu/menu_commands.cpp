/*
 * Carries out the commands by which a page creates, reads, changes and shows menus, and builds the
 * plugin that delivers their activations. The command table parses the arguments into a record;
 * the body then reads any raw JSON left in it, opens the caller's PageObjects, looks the object up
 * by rid and acts on the handle it gets. Menus and items handed back to the page are first added
 * to that object table. The plugin's set-up puts MenuChannels into the state registry, where the
 * event hook and the web view callback find them.
 */
#include "veyra/menu/menu_commands.hpp"

#include "veyra/app/app_manager.hpp"
#include "veyra/app/plugin/veyra_plugin.hpp"
#include "veyra/config/argument_reader.hpp"
#include "veyra/ipc/channel_wire.hpp"
#include "veyra/menu/default_menu.hpp"
#include "veyra/menu/menu_channels.hpp"
#include "veyra/menu/page_objects.hpp"
#include "veyra/runtime/page_geometry.hpp"

#include <boost/json/array.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace veyra::menu {
namespace {

using config::argument;
using boost::json::value;

// The braces list key before command, the reverse of this function's first two parameters. Callers
// pass the command first.
Error invalid(std::string_view command, std::string_view key, std::string_view message) {
  return Error(ErrorKind::InvalidArgs, {key, command, message});
}

// The argument records keep the kind as raw JSON and leave the reading to this function, so that
// an unreadable kind becomes an InvalidArgs error that names the command and the key "kind".
std::expected<PageKind, Error> kind_of(std::string_view command, const value& kind) {
  auto read = read_page_kind(kind);
  if (!read) return std::unexpected(invalid(command, "kind", read.error()));
  return *read;
}

// Each kind gate, checked before anything is looked up or changed.
bool has_text(PageKind kind) { return kind != PageKind::kMenu; }
// A predefined item passes has_text but not this gate. on_enabled_item counts on that: its branch
// for PredefinedMenuItem answers null without running the action, so the two must change together.
bool has_enabled(PageKind kind) { return kind != PageKind::kMenu && kind != PageKind::kPredefined; }
// set_accelerator reports success without doing anything for a handle that is not an
// AcceleratedItem, so a kind admitted here needs a handle type derived from that class.
bool has_accelerator(PageKind kind) {
  return kind == PageKind::kMenuItem || kind == PageKind::kCheck || kind == PageKind::kIcon;
}
// set_icon tests for kSubmenu and treats whatever else passed as an IconMenuItem, so a further
// kind admitted here needs its own branch there.
bool has_icon(PageKind kind) { return kind == PageKind::kSubmenu || kind == PageKind::kIcon; }

// The item named by rid and kind, after the kind passed `gate`.
std::expected<MenuItemKind, Error> gated_item(const PageObjects& objects, std::uint32_t rid, PageKind kind,
                                              bool (*gate)(PageKind)) {
  // The gate comes first, so a kind without the property is refused as an unexpected kind even
  // when the rid names nothing.
  if (!gate(kind)) return std::unexpected(unexpected_kind());
  return objects.item(ItemRef{rid, kind});
}

CommandResult json(std::expected<value, Error> result) {
  // The bodies answer a JSON value or an Error, while the table's rows answer a CommandResult, so
  // the error and the value are each moved across by hand.
  if (!result) return std::unexpected(std::move(result.error()));
  return std::move(*result);
}

// The previous menu of a swap, added to the table, or null.
value previous_menu(const PageObjects& objects, const std::optional<Menu>& previous) {
  // A page can name a menu only through its object table, so a replaced menu has to be added there
  // before it can be answered. With nothing replaced, the table stays as it was.
  if (!previous) return nullptr;
  return objects.add(*previous);
}

// The window labelled `label`, else the caller's own window.
std::optional<Window> target_window(const Webview& caller, const std::optional<std::string>& label) {
  // What the lookup of a given label yields is returned as it is, with no falling back to the
  // caller's own window. popup and set_as_window_menu answer null when the result is empty.
  if (label) return caller.app_handle().manager().get_window(*label);
  return caller.window();
}

// ---- argument records ----

struct NewArgs {
  // Kept as raw JSON, like the options and the handler, because create_new reads them itself and
  // words the errors.
  value kind;
  // When absent, create_new hands a JSON null to the options reader, so leaving the options out
  // and sending null are read alike.
  std::optional<value> options;
  value handler;
};
// Ties the keys a page sends to the fields of the record. The array is constexpr because the
// command table takes it as a template argument; a new field needs an entry here to be filled.
constexpr std::array kNewArgs{argument<&NewArgs::kind>("kind"), argument<&NewArgs::options>("options"),
                              argument<&NewArgs::handler>("handler")};

// Carries no kind, because the commands that use it fix the type themselves: Menu for the
// application menu, Submenu for the two nsapp commands, CheckMenuItem for is_checked.
struct RidArgs {
  std::uint32_t rid = 0;
};
constexpr std::array kRidArgs{argument<&RidArgs::rid>("rid")};

struct RidKindArgs {
  std::uint32_t rid = 0;
  value kind;
};
constexpr std::array kRidKindArgs{argument<&RidKindArgs::rid>("rid"), argument<&RidKindArgs::kind>("kind")};

struct ItemsArgs {
  std::uint32_t rid = 0;
  value kind;
  value items;
};
constexpr std::array kItemsArgs{argument<&ItemsArgs::rid>("rid"), argument<&ItemsArgs::kind>("kind"),
                                argument<&ItemsArgs::items>("items")};

// The position is where the first of the items goes; add_items counts on from there for the rest.
struct InsertArgs {
  std::uint32_t rid = 0;
  value kind;
  value items;
  std::uint64_t position = 0;
};
constexpr std::array kInsertArgs{argument<&InsertArgs::rid>("rid"), argument<&InsertArgs::kind>("kind"),
                                 argument<&InsertArgs::items>("items"),
                                 argument<&InsertArgs::position>("position")};

struct RemoveArgs {
  std::uint32_t rid = 0;
  value kind;
  value item;
};
constexpr std::array kRemoveArgs{argument<&RemoveArgs::rid>("rid"), argument<&RemoveArgs::kind>("kind"),
                                 argument<&RemoveArgs::item>("item")};

struct RemoveAtArgs {
  std::uint32_t rid = 0;
  value kind;
  std::uint64_t position = 0;
};
constexpr std::array kRemoveAtArgs{argument<&RemoveAtArgs::rid>("rid"), argument<&RemoveAtArgs::kind>("kind"),
                                   argument<&RemoveAtArgs::position>("position")};

struct GetArgs {
  std::uint32_t rid = 0;
  value kind;
  std::string id;
};
constexpr std::array kGetArgs{argument<&GetArgs::rid>("rid"), argument<&GetArgs::kind>("kind"),
                              argument<&GetArgs::id>("id")};

// Without a window the menu is shown for the caller's own window, and without "at" an empty
// position is passed on to the popup call.
struct PopupArgs {
  std::uint32_t rid = 0;
  value kind;
  std::optional<std::string> window;
  std::optional<value> at;
};
constexpr std::array kPopupArgs{argument<&PopupArgs::rid>("rid"), argument<&PopupArgs::kind>("kind"),
                                argument<&PopupArgs::window>("window"), argument<&PopupArgs::at>("at")};

struct WindowMenuArgs {
  std::uint32_t rid = 0;
  std::optional<std::string> window;
};
constexpr std::array kWindowMenuArgs{argument<&WindowMenuArgs::rid>("rid"),
                                     argument<&WindowMenuArgs::window>("window")};

struct SetTextArgs {
  std::uint32_t rid = 0;
  value kind;
  std::string text;
};
constexpr std::array kSetTextArgs{argument<&SetTextArgs::rid>("rid"), argument<&SetTextArgs::kind>("kind"),
                                  argument<&SetTextArgs::text>("text")};

struct SetEnabledArgs {
  std::uint32_t rid = 0;
  value kind;
  bool enabled = false;
};
constexpr std::array kSetEnabledArgs{argument<&SetEnabledArgs::rid>("rid"), argument<&SetEnabledArgs::kind>("kind"),
                                     argument<&SetEnabledArgs::enabled>("enabled")};

// An absent accelerator is not an error: it reaches the item as an empty optional.
struct SetAcceleratorArgs {
  std::uint32_t rid = 0;
  value kind;
  std::optional<std::string> accelerator;
};
constexpr std::array kSetAcceleratorArgs{argument<&SetAcceleratorArgs::rid>("rid"),
                                         argument<&SetAcceleratorArgs::kind>("kind"),
                                         argument<&SetAcceleratorArgs::accelerator>("accelerator")};

struct SetCheckedArgs {
  std::uint32_t rid = 0;
  bool checked = false;
};
constexpr std::array kSetCheckedArgs{argument<&SetCheckedArgs::rid>("rid"),
                                     argument<&SetCheckedArgs::checked>("checked")};

// The icon is optional, and its absence is passed on as an empty optional. The kind decides
// whether the rid is looked up as a Submenu or as an IconMenuItem.
struct SetIconArgs {
  std::uint32_t rid = 0;
  value kind;
  std::optional<value> icon;
};
constexpr std::array kSetIconArgs{argument<&SetIconArgs::rid>("rid"), argument<&SetIconArgs::kind>("kind"),
                                  argument<&SetIconArgs::icon>("icon")};

// ---- creation ----

std::expected<value, Error> create_new(const Webview& caller, const NewArgs& args) {
  // Kind, options and handler are all read before the object table is opened, so a malformed one
  // fails with nothing created.
  auto kind = kind_of("new", args.kind);
  if (!kind) return std::unexpected(kind.error());
  auto options = read_new_options(args.options.value_or(nullptr));
  if (!options) return std::unexpected(invalid("new", "options", options.error()));
  // Only the channel's id is kept until the object exists: a host channel
  // made and dropped here would tell the page its channel ended.
  auto handler = ipc::parse_channel_argument(args.handler);
  if (!handler) return std::unexpected(invalid("new", "handler", handler.error()));
  auto objects = PageObjects::of(caller);
  if (!objects) return std::unexpected(objects.error());

  const auto& o = *options;
  // Shared by the plain, check and icon cases below. Only one case of the switch runs, so the
  // fields are moved from at most once.
  ItemFields fields{std::nullopt, o.id, o.text.value_or(""), o.enabled, o.accelerator};
  // Only a starting value: both branches below either assign the answer or return early, so this
  // error is not what the page gets.
  std::expected<value, Error> answer = std::unexpected(unexpected_kind());
  if (*kind == PageKind::kMenu) {
    Menu menu = o.id ? Menu::with_id(objects->model(), *o.id) : Menu::create(objects->model());
    // Absent items count as an empty list and give an empty menu. A failing element returns at
    // once, before the menu is added to the table, so the page gets no entry for a half-filled
    // menu.
    for (const auto& element : o.items.value_or(std::vector<PayloadKind>{})) {
      auto item = objects->create(element);
      if (!item) return std::unexpected(item.error());
      if (auto appended = menu.append(*item); !appended) return std::unexpected(page_error(appended.error()));
    }
    answer = objects->add(menu);
  } else {
    PayloadKind payload;
    switch (*kind) {
      case PageKind::kMenuItem: payload.form = MenuItemPayload{std::move(fields)}; break;
      case PageKind::kPredefined:
        if (!o.item) return std::unexpected(invalid("new", "options", "a predefined item needs its \"item\""));
        // The text is passed on as an optional here, unlike in the other cases, where an absent
        // text becomes an empty string. The predefined item can thus tell that no text was given.
        payload.form = PredefinedMenuItemPayload{*o.item, o.text};
        break;
      case PageKind::kSubmenu:
        payload.form =
            SubmenuPayload{o.id, o.text.value_or(""), o.enabled, o.items.value_or(std::vector<PayloadKind>{}), o.icon};
        break;
      // A check item whose options leave out the checked state starts unchecked.
      case PageKind::kCheck: payload.form = CheckMenuItemPayload{std::move(fields), o.checked.value_or(false)}; break;
      case PageKind::kIcon:
        // An icon item needs some icon to be built from, so a missing one falls back to the native
        // User icon.
        payload.form = IconMenuItemPayload{std::move(fields), o.icon.value_or(IconForm{NativeIcon::User})};
        break;
      // Not reached, since the branch above has already dealt with kMenu. The case only names the
      // enumerator.
      case PageKind::kMenu: break;
    }
    auto item = objects->create(payload);
    if (!item) return std::unexpected(item.error());
    auto added = objects->add(*item);
    // [rid, id, kind] answers an item found in a container; "new" answers [rid, id].
    added.as_array().pop_back();
    answer = std::move(added);
  }
  // The id sits at index 1 in both shapes of answer, so one read serves menus and items. For an
  // item, [7, "open", kind] has by now been cut to [7, "open"], which leaves that index in place.
  const auto& id = answer->as_array().at(1).as_string();
  // Each failing return lies above this line, so a handler is deferred for the new object only
  // once it exists and is in the table. The deferring must come before register_handlers, or that
  // call would run without this handler.
  objects->defer_handler(std::string(id), *handler);
  objects->register_handlers();
  return answer;
}

std::expected<value, Error> create_default(const Webview& caller) {
  auto objects = PageObjects::of(caller);
  if (!objects) return std::unexpected(objects.error());
  const auto& app = caller.app_handle();
  DefaultMenuInfo info{app.package_info().name, app.package_info().version.to_text(), app.config().bundle.publisher,
                       app.config().bundle.copyright};
  auto menu = default_menu(objects->model(), info);
  if (!menu) return std::unexpected(page_error(menu.error()));
  // The command takes no arguments from the page, so unlike in create_new there is no handler to
  // defer.
  return objects->add(*menu);
}

// ---- containers ----

enum class Placement : std::uint8_t { Append, Prepend, Insert };

// Shared body of append, prepend and insert; the command name is passed in only for the error
// texts. The position is used for Insert alone. The whole item list is read before the container
// is looked up, so a malformed element leaves the container unchanged.
std::expected<value, Error> add_items(const Webview& caller, std::string_view command, std::uint32_t rid,
                                      const value& kind_value, const value& items_value, Placement placement,
                                      std::uint64_t position) {
  auto kind = kind_of(command, kind_value);
  if (!kind) return std::unexpected(kind.error());
  auto items = read_payload_items(items_value);
  if (!items) return std::unexpected(invalid(command, "items", items.error()));
  auto objects = PageObjects::of(caller);
  if (!objects) return std::unexpected(objects.error());
  auto container = objects->container(rid, *kind);
  if (!container) return std::unexpected(container.error());
  // Items are created and added one at a time, with no rollback. If the third of four fails, the
  // first two stay in the container and the fourth is not tried.
  for (const auto& element : *items) {
    auto item = objects->create(element);
    if (!item) return std::unexpected(item.error());
    std::expected<void, MenuError> added;
    switch (placement) {
      case Placement::Append: added = container->append(*item); break;
      case Placement::Prepend: added = container->prepend(*item); break;
      // The position moves on by one after each insertion, which keeps the items in the order the
      // page gave: three items inserted at 2 go to 2, 3 and 4. Without the step, each would land
      // in front of the one before.
      case Placement::Insert: added = container->insert(*item, position++); break;
    }
    if (!added) return std::unexpected(page_error(added.error()));
    // Runs inside the loop rather than after it, so that a later element's failure cannot skip it
    // for the elements already added.
    objects->register_handlers();
  }
  return nullptr;
}

std::expected<value, Error> remove_item(const Webview& caller, const RemoveArgs& args) {
  auto kind = kind_of("remove", args.kind);
  if (!kind) return std::unexpected(kind.error());
  // The item comes as a reference to an existing object, not as a description to build from, so it
  // is looked up in the same table as the container.
  auto ref = read_item_ref(args.item);
  if (!ref) return std::unexpected(invalid("remove", "item", ref.error()));
  auto objects = PageObjects::of(caller);
  if (!objects) return std::unexpected(objects.error());
  auto container = objects->container(args.rid, *kind);
  if (!container) return std::unexpected(container.error());
  auto item = objects->item(*ref);
  if (!item) return std::unexpected(item.error());
  // Only the container is changed. This body does not touch the table entry by which the page
  // named the item.
  if (auto removed = container->remove(*item); !removed) return std::unexpected(page_error(removed.error()));
  return nullptr;
}

std::expected<value, Error> remove_at(const Webview& caller, const RemoveAtArgs& args) {
  auto kind = kind_of("remove_at", args.kind);
  if (!kind) return std::unexpected(kind.error());
  auto objects = PageObjects::of(caller);
  if (!objects) return std::unexpected(objects.error());
  auto container = objects->container(args.rid, *kind);
  if (!container) return std::unexpected(container.error());
  auto removed = container->remove_at(args.position);
  // An empty result is answered with null, not with an error. Otherwise the removed item is added
  // to the table, so that the page can go on using it outside the container.
  if (!removed) return nullptr;
  return objects->add(*removed);
}

std::expected<value, Error> list_items(const Webview& caller, const RidKindArgs& args) {
  auto kind = kind_of("items", args.kind);
  if (!kind) return std::unexpected(kind.error());
  auto objects = PageObjects::of(caller);
  if (!objects) return std::unexpected(objects.error());
  auto container = objects->container(args.rid, *kind);
  if (!container) return std::unexpected(container.error());
  boost::json::array out;
  // Adding each child to the table gives the page something to name it by in later commands. Three
  // children answer an array of three entries, and an empty container answers an empty array.
  for (const auto& item : container->items()) out.push_back(objects->add(item));
  return out;
}

std::expected<value, Error> get_item(const Webview& caller, const GetArgs& args) {
  auto kind = kind_of("get", args.kind);
  if (!kind) return std::unexpected(kind.error());
  auto objects = PageObjects::of(caller);
  if (!objects) return std::unexpected(objects.error());
  auto container = objects->container(args.rid, *kind);
  if (!container) return std::unexpected(container.error());
  auto found = container->get(args.id);
  // An id that is not found is an ordinary outcome and answers null, so a page can use this
  // command to test whether an item is there.
  if (!found) return nullptr;
  return objects->add(*found);
}

// ---- menus that leave the page's hands ----

std::expected<value, Error> popup(const Webview& caller, const PopupArgs& args) {
  auto kind = kind_of("popup", args.kind);
  if (!kind) return std::unexpected(kind.error());
  std::optional<runtime::Position> at;
  // Read before the container is looked up, so a malformed position is reported first. A readable
  // one is clamped to the display before use instead of being refused.
  if (args.at) {
    auto position = runtime::read_position(*args.at);
    if (!position) return std::unexpected(invalid("popup", "at", position.error().message()));
    at = runtime::clamp_to_display(*position);
  }
  auto objects = PageObjects::of(caller);
  if (!objects) return std::unexpected(objects.error());
  auto container = objects->container(args.rid, *kind);
  if (!container) return std::unexpected(container.error());
  const auto window = target_window(caller, args.window);
  // Without a window nothing is shown, and the page gets the same null as after a popup that
  // worked.
  if (!window) return nullptr;
  if (auto shown = objects->menus().popup(*window, *container, at); !shown) return std::unexpected(shown.error());
  return nullptr;
}

std::expected<value, Error> set_as_app_menu(const Webview& caller, const RidArgs& args) {
  auto objects = PageObjects::of(caller);
  if (!objects) return std::unexpected(objects.error());
  auto menu = objects->get<Menu>(args.rid);
  if (!menu) return std::unexpected(menu.error());
  // The result has two layers: an outer one for failure and an inner optional that is empty when
  // no menu was set before. Only the outer one is unwrapped here; previous_menu deals with the
  // inner.
  auto previous = objects->menus().set_app_menu(*menu);
  if (!previous) return std::unexpected(previous.error());
  return previous_menu(*objects, *previous);
}

std::expected<value, Error> set_as_window_menu(const Webview& caller, const WindowMenuArgs& args) {
  auto objects = PageObjects::of(caller);
  if (!objects) return std::unexpected(objects.error());
  auto menu = objects->get<Menu>(args.rid);
  if (!menu) return std::unexpected(menu.error());
  const auto window = target_window(caller, args.window);
  // The menu has been checked by now, so a wrong rid is an error even if the window is missing
  // too. A missing window alone changes nothing and answers null, just as a swap with no previous
  // menu does.
  if (!window) return nullptr;
  auto previous = objects->menus().set_window_menu(*window, *menu);
  if (!previous) return std::unexpected(previous.error());
  return previous_menu(*objects, *previous);
}

// The Window and Help menus are registered with the application where the
// platform has such menus (AppKit); a GTK menu bar has none, so registering
// checks the submenu and changes nothing.
std::expected<value, Error> register_submenu(const Webview& caller, const RidArgs& args) {
  auto objects = PageObjects::of(caller);
  if (!objects) return std::unexpected(objects.error());
  auto submenu = objects->get<Submenu>(args.rid);
  // A rid that does not give a Submenu is an error for both nsapp commands, which share this body.
  if (!submenu) return std::unexpected(submenu.error());
  return nullptr;
}

// ---- items ----

std::expected<value, Error> text(const Webview& caller, const RidKindArgs& args) {
  auto kind = kind_of("text", args.kind);
  if (!kind) return std::unexpected(kind.error());
  auto objects = PageObjects::of(caller);
  if (!objects) return std::unexpected(objects.error());
  auto item = gated_item(*objects, args.rid, *kind, has_text);
  if (!item) return std::unexpected(item.error());
  // The visitor is compiled for each alternative of MenuItemKind, so a handle type added to that
  // variant must offer text() too. The gate has already refused a bare menu.
  return boost::json::string(std::visit([](const auto& handle) { return handle.text(); }, *item));
}

std::expected<value, Error> set_text(const Webview& caller, const SetTextArgs& args) {
  auto kind = kind_of("set_text", args.kind);
  if (!kind) return std::unexpected(kind.error());
  auto objects = PageObjects::of(caller);
  if (!objects) return std::unexpected(objects.error());
  auto item = gated_item(*objects, args.rid, *kind, has_text);
  if (!item) return std::unexpected(item.error());
  // The change is made through the handle fetched from the table, and nothing is written back to
  // the table afterwards.
  std::visit([&](const auto& handle) { handle.set_text(args.text); }, *item);
  return nullptr;
}

// Runs `action` on an item that has the enabled state.
template <typename Action>
std::expected<value, Error> on_enabled_item(const Webview& caller, std::string_view command, std::uint32_t rid,
                                            const value& kind_value, Action action) {
  // Shared by is_enabled and set_enabled: the checks and the lookup are the same, and only the
  // action run on the handle differs. The action's value becomes the answer.
  auto kind = kind_of(command, kind_value);
  if (!kind) return std::unexpected(kind.error());
  auto objects = PageObjects::of(caller);
  if (!objects) return std::unexpected(objects.error());
  auto item = gated_item(*objects, rid, *kind, has_enabled);
  if (!item) return std::unexpected(item.error());
  return std::visit(
      [&](const auto& handle) -> value {
        // This has to be decided at compile time. The visitor is compiled for PredefinedMenuItem
        // as well, and with a plain if the action would have to compile for that type even though
        // it never runs on it.
        if constexpr (std::is_same_v<std::decay_t<decltype(handle)>, PredefinedMenuItem>) {
          return nullptr;  // refused by the gate
        } else {
          return action(handle);
        }
      },
      *item);
}

std::expected<value, Error> set_accelerator(const Webview& caller, const SetAcceleratorArgs& args) {
  auto kind = kind_of("set_accelerator", args.kind);
  if (!kind) return std::unexpected(kind.error());
  auto objects = PageObjects::of(caller);
  if (!objects) return std::unexpected(objects.error());
  auto item = gated_item(*objects, args.rid, *kind, has_accelerator);
  if (!item) return std::unexpected(item.error());
  // Views the string inside args, which outlives the visit below, so no copy is needed. It stays
  // empty if the page sent no accelerator.
  std::optional<std::string_view> accelerator;
  if (args.accelerator) accelerator = *args.accelerator;
  const auto set = std::visit(
      [&](const auto& handle) -> std::expected<void, MenuError> {
        // Selects by base class, so any handle type derived from AcceleratedItem is covered
        // without being named here.
        if constexpr (std::is_base_of_v<AcceleratedItem, std::decay_t<decltype(handle)>>) {
          return handle.set_accelerator(accelerator);
        } else {
          return {};  // refused by the gate
        }
      },
      *item);
  if (!set) return std::unexpected(page_error(set.error()));
  return nullptr;
}

std::expected<value, Error> set_icon(const Webview& caller, const SetIconArgs& args) {
  auto kind = kind_of("set_icon", args.kind);
  if (!kind) return std::unexpected(kind.error());
  // The icon goes through two stages: the JSON is read into a form before the table is opened, and
  // the form becomes an Icon only after the kind has passed its gate. A wrong kind therefore costs
  // no icon creation.
  std::optional<IconForm> form;
  if (args.icon) {
    auto read = read_icon(*args.icon);
    if (!read) return std::unexpected(invalid("set_icon", "icon", read.error()));
    form = std::move(*read);
  }
  auto objects = PageObjects::of(caller);
  if (!objects) return std::unexpected(objects.error());
  if (!has_icon(*kind)) return std::unexpected(unexpected_kind());
  // Stays empty when the page sent no icon, and that empty value is still passed to set_icon
  // below.
  std::optional<Icon> shown;
  if (form) {
    auto made = objects->icon(*form);
    if (!made) return std::unexpected(made.error());
    shown = std::move(*made);
  }
  std::expected<void, MenuError> set;
  // The gate above let through only submenus and icon items, so the else branch may take the rid
  // for an IconMenuItem without testing the kind again.
  if (*kind == PageKind::kSubmenu) {
    auto submenu = objects->get<Submenu>(args.rid);
    if (!submenu) return std::unexpected(submenu.error());
    set = submenu->set_icon(std::move(shown));
  } else {
    auto item = objects->get<IconMenuItem>(args.rid);
    if (!item) return std::unexpected(item.error());
    set = item->set_icon(std::move(shown));
  }
  if (!set) return std::unexpected(page_error(set.error()));
  return nullptr;
}

std::expected<value, Error> is_checked(const Webview& caller, const RidArgs& args) {
  auto objects = PageObjects::of(caller);
  if (!objects) return std::unexpected(objects.error());
  // The lookup by type takes the place of a kind gate: the page sends only a rid, and a failed
  // lookup is returned as the error.
  auto item = objects->get<CheckMenuItem>(args.rid);
  if (!item) return std::unexpected(item.error());
  return item->is_checked();
}

std::expected<value, Error> set_checked(const Webview& caller, const SetCheckedArgs& args) {
  auto objects = PageObjects::of(caller);
  if (!objects) return std::unexpected(objects.error());
  auto item = objects->get<CheckMenuItem>(args.rid);
  if (!item) return std::unexpected(item.error());
  item->set_checked(args.checked);
  return nullptr;
}

// A row whose body takes the caller and the argument record.
template <typename Args>
auto body(std::expected<value, Error> (*run)(const Webview&, const Args&)) {
  // The function pointer is captured by value, so the row stays usable after body has returned.
  // The record is received by value and lent to the function for the length of the call.
  return [run](Invoke& invoke, Args args) -> CommandResult { return json(run(invoke.message.webview, args)); };
}

}  // namespace

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid; C++ makes that first construction thread-safe.
const CommandTable& menu_commands() {
  static const CommandTable table{
      command<kNewArgs>("new", body<NewArgs>(create_new)),
      command("create_default", [](Invoke& invoke) { return json(create_default(invoke.message.webview)); }),
      command<kItemsArgs>("append",
                          [](Invoke& invoke, ItemsArgs args) {
                            // The command name is repeated because add_items puts it into its
                            // error texts, so it must match the row's name. The 0 is a filler, as
                            // appending does not use a position.
                            return json(add_items(invoke.message.webview, "append", args.rid, args.kind, args.items,
                                                  Placement::Append, 0));
                          }),
      command<kItemsArgs>("prepend",
                          [](Invoke& invoke, ItemsArgs args) {
                            return json(add_items(invoke.message.webview, "prepend", args.rid, args.kind, args.items,
                                                  Placement::Prepend, 0));
                          }),
      command<kInsertArgs>("insert",
                           [](Invoke& invoke, InsertArgs args) {
                             return json(add_items(invoke.message.webview, "insert", args.rid, args.kind, args.items,
                                                   Placement::Insert, args.position));
                           }),
      command<kRemoveArgs>("remove", body<RemoveArgs>(remove_item)),
      command<kRemoveAtArgs>("remove_at", body<RemoveAtArgs>(remove_at)),
      command<kRidKindArgs>("items", body<RidKindArgs>(list_items)),
      command<kGetArgs>("get", body<GetArgs>(get_item)),
      command<kPopupArgs>("popup", body<PopupArgs>(popup)),
      command<kRidArgs>("set_as_app_menu", body<RidArgs>(set_as_app_menu)),
      command<kWindowMenuArgs>("set_as_window_menu", body<WindowMenuArgs>(set_as_window_menu)),
      command<kRidKindArgs>("text", body<RidKindArgs>(text)),
      command<kSetTextArgs>("set_text", body<SetTextArgs>(set_text)),
      command<kRidKindArgs>("is_enabled",
                            [](Invoke& invoke, RidKindArgs args) {
                              return json(on_enabled_item(invoke.message.webview, "is_enabled", args.rid, args.kind,
                                                          [](const auto& item) -> value { return item.is_enabled(); }));
                            }),
      command<kSetEnabledArgs>("set_enabled",
                               [](Invoke& invoke, SetEnabledArgs args) {
                                 // The inner lambda may capture args by reference because
                                 // on_enabled_item runs it before returning.
                                 return json(on_enabled_item(invoke.message.webview, "set_enabled", args.rid,
                                                             args.kind, [&](const auto& item) -> value {
                                                               item.set_enabled(args.enabled);
                                                               return nullptr;
                                                             }));
                               }),
      command<kSetAcceleratorArgs>("set_accelerator", body<SetAcceleratorArgs>(set_accelerator)),
      command<kRidArgs>("set_as_windows_menu_for_nsapp", body<RidArgs>(register_submenu)),
      command<kRidArgs>("set_as_help_menu_for_nsapp", body<RidArgs>(register_submenu)),
      command<kRidArgs>("is_checked", body<RidArgs>(is_checked)),
      command<kSetCheckedArgs>("set_checked", body<SetCheckedArgs>(set_checked)),
      command<kSetIconArgs>("set_icon", body<SetIconArgs>(set_icon)),
  };
  return table;
}

// Joins three parts: the set-up, which creates the channels, the event hook, which feeds them, and
// the command handler, through which pages reach the table.
std::unique_ptr<Plugin> menu_plugin() {
  return PluginBuilder("menu")
      .setup([](const AppHandle& app, const PluginApi&) -> std::expected<void, Error> {
        app.state().emplace<MenuChannels>();
        // A weak pointer, so that the callback stored in the manager does not itself keep the
        // state registry alive.
        std::weak_ptr<StateManager> state = app.manager().state;
        app.manager().on_webview_forgotten([state](std::string_view label) {
          const auto registry = state.lock();
          // A web view may be forgotten after the registry has gone; there are then no channels
          // left to drop.
          if (!registry) return;
          if (auto* channels = registry->try_get<MenuChannels>()) channels->forget_webview(label);
        });
        return {};
      })
      .on_event([](const AppHandle& app, const RunEvent& event) {
        // Exit is handled before menu events and ends the hook. Clearing here releases the host
        // channels, which breaks the circle of ownership between them and the application.
        if (std::holds_alternative<app_event::Exit>(event)) {
          if (auto* channels = app.state().try_get<MenuChannels>()) channels->clear();
          return;
        }
        const auto* menu = std::get_if<app_event::MenuEvent>(&event);
        if (menu == nullptr) return;
        // The channels are looked up for each event rather than remembered, and an event that
        // finds none is dropped.
        if (auto* channels = app.state().try_get<MenuChannels>()) channels->deliver(menu->event.id);
      })
      .invoke_handler(menu_commands().handler())
      .build();
}

}  // namespace veyra::menu
