/*
 * Pure helpers behind the window commands: they convert or check plain values and touch no window.
 * Bad icon data comes back as message text, and an effect list with no macOS match as an empty
 * optional.
 */
#include "veyra/window/window_command_rules.hpp"

#include <fmt/format.h>

#include <array>
#include <utility>

namespace veyra::window {
namespace {

using config::WindowEffect;

// NSVisualEffectMaterial values of the macOS effect kinds.
constexpr std::array<std::pair<WindowEffect, std::int64_t>, 19> kMaterials{{
    {WindowEffect::AppearanceBased, 0},
    {WindowEffect::Light, 1},
    {WindowEffect::Dark, 2},
    {WindowEffect::Titlebar, 3},
    {WindowEffect::Selection, 4},
    {WindowEffect::Menu, 5},
    {WindowEffect::Popover, 6},
    {WindowEffect::Sidebar, 7},
    {WindowEffect::MediumLight, 8},
    {WindowEffect::UltraDark, 9},
    {WindowEffect::HeaderView, 10},
    {WindowEffect::Sheet, 11},
    {WindowEffect::WindowBackground, 12},
    {WindowEffect::HudWindow, 13},
    {WindowEffect::FullScreenUi, 15},
    {WindowEffect::Tooltip, 17},
    {WindowEffect::ContentBackground, 18},
    {WindowEffect::UnderWindowBackground, 21},
    {WindowEffect::UnderPageBackground, 22},
}};

}  // namespace

// Without a NUL, `find` gives `npos` and `substr` keeps the whole title. The result is a view into
// the caller's buffer, not a copy.
std::string_view title_before_nul(std::string_view title) { return title.substr(0, title.find('\0')); }

// The outer loop runs over the configuration, so its order decides and not the table's: Sidebar
// followed by Menu gives 7.
std::optional<std::int64_t> macos_material(const config::WindowEffectsConfig& config) {
  for (const auto effect : config.effects) {
    for (const auto& [kind, material] : kMaterials) {
      if (kind == effect) return material;
    }
  }
  return std::nullopt;
}

std::string desktop_entry_name(std::string_view identifier) { return fmt::format("{}.desktop", identifier); }

std::expected<facility::Icon, std::string> icon_from_rgba(std::span<const std::uint8_t> rgba, std::uint32_t width,
                                                          std::uint32_t height) {
  const std::uint64_t length = rgba.size();
  // Checked before dividing, since 10 bytes would otherwise round down to 2 pixels and pass as a
  // 2x1 image.
  if (length % 4 != 0) {
    return std::unexpected(fmt::format(
        "The length of the `rgba` argument ({}) isn't divisible by 4, making it impossible to interpret as 32bpp "
        "RGBA pixels.",
        length));
  }
  const std::uint64_t pixels = length / 4;
  // In 32 bits, 65536 x 65536 would wrap to 0 and match an empty buffer.
  const std::uint64_t expected = static_cast<std::uint64_t>(width) * height;
  if (pixels != expected) {
    return std::unexpected(fmt::format(
        "The specified dimensions ({}x{}) don't match the number of pixels supplied by the `rgba` argument ({}). "
        "For those dimensions, the expected pixel count is {}.",
        width, height, pixels, expected));
  }
  // The pixels are copied, so the icon does not depend on the caller's span.
  return facility::Icon{std::vector<std::uint8_t>(rgba.begin(), rgba.end()), width, height};
}

}  // namespace veyra::window
