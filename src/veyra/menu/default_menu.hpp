#pragma once
// The default application menu: the application submenu (titled with the
// package name), File, Edit, View, Window and Help, all of predefined items.
// Besides the standard items, File holds Print… and View holds Reload, Zoom
// In, Zoom Out and Actual Size: the web view's own actions, which act
// natively and produce no menu event.

#include "veyra/menu/menu_model.hpp"

#include <optional>
#include <string>

namespace veyra::menu {

// Reserved ids of the submenus registered as the application's Window and Help menus.
inline constexpr std::string_view kWindowMenuId = "__veyra_window_menu__";
inline constexpr std::string_view kHelpMenuId = "__veyra_help_menu__";
// Reserved ids of the web view's items (File's Print…; View's Reload, Zoom In,
// Zoom Out and Actual Size) and of the separators beside them.
inline constexpr std::string_view kPrintItemId = "__veyra_print__";
inline constexpr std::string_view kReloadItemId = "__veyra_reload__";
inline constexpr std::string_view kZoomInItemId = "__veyra_zoom_in__";
inline constexpr std::string_view kZoomOutItemId = "__veyra_zoom_out__";
inline constexpr std::string_view kActualSizeItemId = "__veyra_actual_size__";
inline constexpr std::string_view kSeparatorItemId = "__veyra_separator__";

struct DefaultMenuInfo {
  std::string package_name;
  std::string version;                   // the package version's text form
  std::optional<std::string> publisher;  // the bundle's, when configured
  std::optional<std::string> copyright;  // the bundle's
};

// The About item's metadata of the default menu.
AboutMetadata default_about_metadata(const DefaultMenuInfo& info);

// Builds the default menu. It takes 26 generated ids: each submenu's items are
// made before the submenu, in the order Window, Help, application, File, Edit,
// View, then the menu itself; the web view's items have reserved ids and take
// none. The first error aborts the whole construction.
std::expected<Menu, MenuError> default_menu(const MenuModel& model, const DefaultMenuInfo& info);

}  // namespace veyra::menu
