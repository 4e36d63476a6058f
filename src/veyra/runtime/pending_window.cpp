/*
 * Describes a window before it exists. from_config turns a window configuration into native
 * attributes plus placement requests, an icon may then be added, and PendingWindow::create joins
 * the builder with a checked label. Centering and overflow prevention are only recorded here,
 * since they depend on a monitor that is settled at creation.
 */
#include "veyra/runtime/pending_window.hpp"

#include "veyra/runtime/page_geometry.hpp"
#include "veyra/runtime/window_values.hpp"
#include "veyra/url/label.hpp"

#include <algorithm>

namespace veyra::runtime {

TitleBarAppearance title_bar_appearance(config::TitleBarStyle style) {
  switch (style) {
    case config::TitleBarStyle::Visible: return {.transparent = false, .fullsize_content_view = true};
    case config::TitleBarStyle::Transparent: return {.transparent = true, .fullsize_content_view = false};
    case config::TitleBarStyle::Overlay: return {.transparent = true, .fullsize_content_view = true};
  }
  // Reached only for a value outside the listed styles; both flags are then false.
  return {};
}

WindowBuilderWrapper WindowBuilderWrapper::from_config(const config::WindowConfig& c) {
  WindowBuilderWrapper b;
  auto& a = b.attributes;
  a.title = c.title;
  // Configurations also come from pages: sizes, positions and limits are
  // held to what the display can show before any arithmetic sees them.
  a.inner_size = std::get<LogicalSize<double>>(clamp_to_display(Size{LogicalSize<double>{c.width, c.height}}));
  // A position needs both coordinates: with only x or only y configured, the attribute is left
  // unset.
  if (c.x && c.y) {
    a.position = std::get<LogicalPosition<double>>(clamp_to_display(Position{LogicalPosition<double>{*c.x, *c.y}}));
  }
  // Borrows the size clamp for a single length by passing it as the width beside a dummy height of
  // 0: 50000 gives 32767. An absent limit stays absent, as 0 would be a real limit.
  const auto limit = [](std::optional<double> length) -> std::optional<double> {
    if (!length) return std::nullopt;
    return std::get<LogicalSize<double>>(clamp_to_display(Size{LogicalSize<double>{*length, 0}})).width;
  };
  a.min_width = limit(c.min_width);
  a.min_height = limit(c.min_height);
  a.max_width = limit(c.max_width);
  a.max_height = limit(c.max_height);
  b.center = c.center;
  // The setting is a margin or a flag. True becomes a margin of 0 by 0, which still asks for the
  // window to be kept inside the work area; false and an absent setting both leave the request
  // unset.
  if (c.prevent_overflow) {
    if (const auto* margin = std::get_if<config::PreventOverflowMargin>(&*c.prevent_overflow)) {
      b.prevent_overflow = PhysicalSize<std::uint32_t>{margin->width, margin->height};
    } else if (std::get<bool>(*c.prevent_overflow)) {
      b.prevent_overflow = PhysicalSize<std::uint32_t>{0, 0};
    }
  }
  a.resizable = c.resizable;
  a.maximizable = c.maximizable;
  a.minimizable = c.minimizable;
  a.closable = c.closable;
  a.fullscreen = c.fullscreen;
  a.focused = c.focus;
  a.focusable = c.focusable;
  a.maximized = c.maximized;
  a.visible = c.visible;
  a.decorations = c.decorations;
  a.always_on_top = c.always_on_top;
  a.visible_on_all_workspaces = c.visible_on_all_workspaces;
  a.content_protected = c.content_protected;
  a.title_hidden = c.hidden_title;
  const auto title_bar = title_bar_appearance(c.title_bar_style);
  a.titlebar_transparent = title_bar.transparent;
  a.fullsize_content_view = title_bar.fullsize_content_view;
  a.traffic_light_inset = c.traffic_light_position;
  a.tabbing_identifier = c.tabbing_identifier;
  a.shadow = c.shadow;
  a.theme = c.theme;
  a.background_color = c.background_color;
  return b;
}

std::expected<void, Error> WindowBuilderWrapper::icon(std::vector<std::uint8_t> rgba, std::uint32_t width,
                                                      std::uint32_t height) {
  auto icon = make_icon(std::move(rgba), width, height);
  if (!icon) return std::unexpected(std::move(icon.error()));
  // Assigned only after the conversion has succeeded, so a failed call leaves an earlier icon in
  // place.
  attributes.icon = std::move(*icon);
  return {};
}

bool is_valid_label(std::string_view label) { return url::is_valid_label(label); }

std::expected<PendingWindow, Error> PendingWindow::create(WindowBuilderWrapper builder, std::string label) {
  if (!is_valid_label(label)) return std::unexpected(Error(ErrorKind::InvalidWindowLabel));
  // Filled by position: label, builder, then no web view, which the caller may set afterwards.
  return PendingWindow{std::move(label), std::move(builder), std::nullopt};
}

}  // namespace veyra::runtime
