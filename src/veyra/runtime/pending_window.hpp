#pragma once
// A window before it is created: its native attributes and the placement
// requests that window creation settles against a monitor.

#include "veyra/config/window_config.hpp"
#include "veyra/config/window_styles.hpp"
#include "veyra/core/dpi.hpp"
#include "veyra/facility/native_window.hpp"
#include "veyra/runtime/runtime_error.hpp"
#include "veyra/runtime/ids.hpp"
#include "veyra/runtime/webview_attributes.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

namespace veyra::runtime {

// How a title bar style shows on the window.
struct TitleBarAppearance {
  bool transparent = false;
  bool fullsize_content_view = false;
  friend bool operator==(const TitleBarAppearance&, const TitleBarAppearance&) = default;
};
// Visible: opaque, full-size content view on; Transparent: transparent, off;
// Overlay: transparent, on.
TitleBarAppearance title_bar_appearance(config::TitleBarStyle style);

struct WindowBuilderWrapper {
  // Title "Veyra App"; everything else the native defaults.
  facility::WindowAttributes attributes;
  bool center = false;
  // Keep the window inside the work area, less this margin (physical pixels).
  std::optional<PhysicalSize<std::uint32_t>> prevent_overflow;
  // The window this one belongs to; its native handle is read at creation.
  // A parent gone by then leaves the new window on its own.
  std::optional<WindowId> parent;

  static WindowBuilderWrapper from_config(const config::WindowConfig& config);

  // Converts RGBA bytes into the window icon; InvalidIcon when the bytes do
  // not make width × height pixels.
  std::expected<void, Error> icon(std::vector<std::uint8_t> rgba, std::uint32_t width, std::uint32_t height);
};

// Whether a label uses only letters and digits (in the Unicode sense), "-", "/", ":" and "_".
bool is_valid_label(std::string_view label);

// A window ready to be created, with the web view that fills it, if any.
struct PendingWindow {
  std::string label;
  WindowBuilderWrapper window_builder;
  std::optional<PendingWebview> webview;

  // InvalidWindowLabel for a label that breaks the character rule.
  static std::expected<PendingWindow, Error> create(WindowBuilderWrapper builder, std::string label);
};

}  // namespace veyra::runtime
