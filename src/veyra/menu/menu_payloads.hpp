#pragma once
// What pages send to the menu commands, read from JSON into plain records
// before anything is created: object kinds, predefined kinds, icons, About
// metadata, item payloads and the options of "new". Unknown members are
// ignored. Readers of an untagged form try its shapes in order and take the
// first that reads; when none does, the form's fixed mismatch text answers.

#include "veyra/app/js_image.hpp"
#include "veyra/app/resource_table.hpp"
#include "veyra/menu/icon.hpp"
#include "veyra/menu/item_description.hpp"
#include "veyra/menu/predefined.hpp"

#include <boost/json/value.hpp>

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace veyra::menu {

inline constexpr std::string_view kIconMismatch = "data did not match any variant of untagged enum Icon";
inline constexpr std::string_view kPayloadKindMismatch =
    "data did not match any variant of untagged enum MenuItemPayloadKind";

// Nested submenu payloads deeper than this do not read (as a mismatch), so a
// page cannot drive the reader's recursion arbitrarily deep.
inline constexpr std::size_t kMaxPayloadDepth = 32;

// The kind a page names next to a resource id, in this order.
enum class PageKind : std::uint8_t { kMenu, kMenuItem, kPredefined, kSubmenu, kCheck, kIcon };
std::string_view page_kind_name(PageKind kind);
std::expected<PageKind, std::string> read_page_kind(const boost::json::value& value);

// A named standard icon, or an image in any form a page passes images.
using IconForm = std::variant<NativeIcon, JsImage>;
std::expected<IconForm, std::string> read_icon(const boost::json::value& value);

// The About item's metadata as a page gives it; the icon is still a page image.
struct AboutForm {
  std::optional<std::string> name, version, short_version;
  std::optional<std::vector<std::string>> authors;
  std::optional<std::string> comments, copyright, license, website, website_label, credits;
  std::optional<JsImage> icon;
};

// A predefined kind: its name ("Copy"), or {"About": null | metadata}.
struct PredefinedForm {
  PredefinedKind kind = PredefinedKind::Separator;
  std::optional<AboutForm> about;
};
std::expected<PredefinedForm, std::string> read_predefined(const boost::json::value& value);

// An existing object of the calling web view's resource table: [rid, kind].
struct ItemRef {
  ResourceId rid = 0;
  PageKind kind = PageKind::kMenuItem;
};
std::expected<ItemRef, std::string> read_item_ref(const boost::json::value& value);

// The members plain, check and icon item payloads share.
struct ItemFields {
  std::optional<std::uint32_t> handler;  // a channel of the calling web view
  std::optional<MenuId> id;
  std::string text;
  std::optional<bool> enabled;
  std::optional<std::string> accelerator;
};

struct MenuItemPayload {
  ItemFields fields;
};
struct CheckMenuItemPayload {
  ItemFields fields;
  bool checked = false;
};
struct IconMenuItemPayload {
  ItemFields fields;
  IconForm icon;
};
struct PredefinedMenuItemPayload {
  PredefinedForm item;
  std::optional<std::string> text;
};
struct PayloadKind;
struct SubmenuPayload {
  std::optional<MenuId> id;
  std::string text;
  std::optional<bool> enabled;
  std::vector<PayloadKind> items;
  std::optional<IconForm> icon;
};
// One element of an "items" array, in the order its forms are tried.
struct PayloadKind {
  std::variant<ItemRef, PredefinedMenuItemPayload, CheckMenuItemPayload, IconMenuItemPayload, SubmenuPayload,
               MenuItemPayload>
      form;
};

std::expected<PayloadKind, std::string> read_payload_kind(const boost::json::value& value);
// An array of item payloads, read whole before any is used.
std::expected<std::vector<PayloadKind>, std::string> read_payload_items(const boost::json::value& value);

// The options of "new"; every member is optional.
struct NewOptions {
  std::optional<MenuId> id;
  std::optional<std::string> text;
  std::optional<bool> enabled;
  std::optional<bool> checked;
  std::optional<std::string> accelerator;
  std::optional<PredefinedForm> item;
  std::optional<IconForm> icon;
  std::optional<std::vector<PayloadKind>> items;
};
std::expected<NewOptions, std::string> read_new_options(const boost::json::value& value);

}  // namespace veyra::menu
