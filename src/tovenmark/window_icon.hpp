#pragma once
// The default window icon: 32 × 32 RGBA pixels in constant data, drawn by the
// build (tools/veyra-icons) from the product's one icon, icon/tovenmark-dev.svg.

#include <array>
#include <cstdint>

namespace tovenmark {

inline constexpr std::uint32_t kIconSize = 32;
extern const std::array<std::uint8_t, kIconSize * kIconSize * 4> kWindowIconRgba;

}  // namespace tovenmark
