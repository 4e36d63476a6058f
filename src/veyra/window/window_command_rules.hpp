#pragma once
// The small rules of the window commands, apart from the messages that carry
// them out: titles, effects, icons, the launcher's desktop entry and the two
// maximize toggles.

#include "veyra/config/window_effects.hpp"
#include "veyra/facility/native_window.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace veyra::window {

// A title up to its first U+0000: the toolkits keep C strings, so the rest
// would be lost there anyway, and the title read back must be what was shown.
std::string_view title_before_nul(std::string_view title);

// The visual-effect material of the first effect in `config` that the macOS
// effect view knows (effects of other platforms are skipped), or none.
std::optional<std::int64_t> macos_material(const config::WindowEffectsConfig& config);

// The desktop entry that launchers key the badge count and progress by: the
// installed desktop file, named for the application identifier.
std::string desktop_entry_name(std::string_view identifier);

// RGBA bytes as a window icon. The text (after "invalid icon: ") when the bytes
// are not whole 4-byte pixels or not exactly width × height of them; the
// product is taken in 64 bits.
std::expected<facility::Icon, std::string> icon_from_rgba(std::span<const std::uint8_t> rgba, std::uint32_t width,
                                                          std::uint32_t height);

// What a maximize toggle does once its questions are answered.
enum class MaximizeStep : std::uint8_t { Nothing, Maximize, Unmaximize };

// The double click on a drag region: a resizable window that is maximized is
// restored; one that is not is maximized when it may be; a window that is not
// resizable is left alone. Each question goes to the window in that order and
// only when the answer matters; the first failed question ends it.
template <typename Window>
auto internal_toggle_maximize(const Window& window) -> decltype(window.maximize()) {
  auto resizable = window.is_resizable();
  if (!resizable) return std::unexpected(std::move(resizable.error()));
  if (!*resizable) return {};
  auto maximized = window.is_maximized();
  if (!maximized) return std::unexpected(std::move(maximized.error()));
  if (*maximized) return window.unmaximize();
  auto maximizable = window.is_maximizable();
  if (!maximizable) return std::unexpected(std::move(maximizable.error()));
  if (!*maximizable) return {};
  return window.maximize();
}

// The page's toggle: restore a maximized window, maximize any other.
template <typename Window>
auto toggle_maximize(const Window& window) -> decltype(window.maximize()) {
  auto maximized = window.is_maximized();
  if (!maximized) return std::unexpected(std::move(maximized.error()));
  return *maximized ? window.unmaximize() : window.maximize();
}

}  // namespace veyra::window
