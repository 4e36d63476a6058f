#include "veyra/menu/default_menu.hpp"

#include <initializer_list>
#include <vector>

namespace veyra::menu {
namespace {

struct ReservedItem {
  std::string_view id;
  PredefinedKind kind;
};

// Predefined items without text, in order; each takes a generated id.
std::expected<std::vector<MenuItemKind>, MenuError> predefined_items(
    const MenuModel& model, std::initializer_list<PredefinedKind> kinds,
    const std::optional<AboutMetadata>& about = {}) {
  std::vector<MenuItemKind> items;
  items.reserve(kinds.size());
  for (const PredefinedKind kind : kinds) {
    auto item = PredefinedMenuItem::create(model, kind, std::nullopt,
                                           kind == PredefinedKind::About ? about : std::nullopt);
    if (!item) return std::unexpected(item.error());
    items.emplace_back(std::move(*item));
  }
  return items;
}

// A submenu with the given items, made after them; an absent id is generated.
std::expected<Submenu, MenuError> submenu(
    const MenuModel& model, std::optional<std::string_view> id, std::string_view title,
    std::expected<std::vector<MenuItemKind>, MenuError> items) {
  if (!items) return std::unexpected(items.error());
  if (id) return Submenu::with_id_and_items(model, MenuId(*id), title, true, *items);
  return Submenu::with_items(model, title, true, *items);
}

// The web view's items and the separators beside them carry reserved ids, so
// that they take nothing from the id counter: the ids of the rest of the menu,
// and those of every object made after it, stay where they were.
std::vector<MenuItemKind> reserved_items(const MenuModel& model,
                                         std::initializer_list<ReservedItem> items) {
  std::vector<MenuItemKind> out;
  out.reserve(items.size());
  for (const auto& [id, kind] : items) {
    out.emplace_back(PredefinedMenuItem::with_id(model, MenuId(id), kind));
  }
  return out;
}

// `first` followed by `second`.
std::expected<std::vector<MenuItemKind>, MenuError> joined(
    std::vector<MenuItemKind> first, std::expected<std::vector<MenuItemKind>, MenuError> second) {
  if (!second) return second;
  first.insert(first.end(), second->begin(), second->end());
  return first;
}

}  // namespace

AboutMetadata default_about_metadata(const DefaultMenuInfo& info) {
  AboutMetadata about;
  about.name = info.package_name;
  about.version = info.version;
  if (info.publisher) about.authors = std::vector<std::string>{*info.publisher};
  about.copyright = info.copyright;
  return about;
}

std::expected<Menu, MenuError> default_menu(const MenuModel& model, const DefaultMenuInfo& info) {
  using enum PredefinedKind;
  const AboutMetadata about = default_about_metadata(info);

  // Titles carry the usual mnemonics, which the Linux facility shows (Alt+F
  // opens File); the shown texts are the plain words.
  auto window = submenu(model, kWindowMenuId, "&Window",
                        predefined_items(model, {Minimize, Maximize, Separator, CloseWindow}));
  if (!window) return std::unexpected(window.error());
  auto help = submenu(model, kHelpMenuId, "&Help", std::vector<MenuItemKind>{});
  if (!help) return std::unexpected(help.error());
  auto application = submenu(
      model, std::nullopt, info.package_name,
      predefined_items(model,
                       {About, Separator, Services, Separator, Hide, HideOthers, Separator, Quit},
                       about));
  if (!application) return std::unexpected(application.error());
  auto file = submenu(model, std::nullopt, "&File",
                      joined(reserved_items(model, {{kPrintItemId, Print}, {kSeparatorItemId, Separator}}),
                             predefined_items(model, {CloseWindow})));
  if (!file) return std::unexpected(file.error());
  auto edit = submenu(model, std::nullopt, "&Edit",
                      predefined_items(model, {Undo, Redo, Separator, Cut, Copy, Paste, SelectAll}));
  if (!edit) return std::unexpected(edit.error());
  auto view = submenu(model, std::nullopt, "&View",
                      joined(reserved_items(model, {{kReloadItemId, Reload},
                                                    {kSeparatorItemId, Separator},
                                                    {kZoomInItemId, ZoomIn},
                                                    {kZoomOutItemId, ZoomOut},
                                                    {kActualSizeItemId, ActualSize},
                                                    {kSeparatorItemId, Separator}}),
                             predefined_items(model, {Fullscreen})));
  if (!view) return std::unexpected(view.error());

  const std::vector<MenuItemKind> submenus{*application, *file, *edit, *view, *window, *help};
  return Menu::with_items(model, submenus);
}

}  // namespace veyra::menu
