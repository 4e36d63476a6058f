#include "tovenmark/window_icon.hpp"

namespace tovenmark {
namespace {

// A teal disc with a white check mark, anti-aliased at the edge.
consteval std::array<std::uint8_t, kIconSize * kIconSize * 4> draw_icon() {
  std::array<std::uint8_t, kIconSize * kIconSize * 4> px{};
  constexpr int n = static_cast<int>(kIconSize);
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      const int dx = 2 * x + 1 - n, dy = 2 * y + 1 - n;  // doubled offsets from the centre
      const int d2 = dx * dx + dy * dy;
      const int r2 = (n - 2) * (n - 2);
      std::uint8_t alpha = d2 <= r2 - 2 * n ? 255 : (d2 <= r2 ? 128 : 0);
      // The check mark: two strokes, (9,16)→(14,21) and (14,21)→(23,11).
      const bool short_stroke = x >= 9 && x <= 14 && (y - x == 7 || y - x == 6);
      const bool long_stroke = x >= 14 && x <= 23 && (x + y == 35 || x + y == 34);
      const bool mark = short_stroke || long_stroke;
      auto* p = &px[static_cast<std::size_t>((y * n + x) * 4)];
      p[0] = mark ? 255 : 0x1f;
      p[1] = mark ? 255 : 0x8a;
      p[2] = mark ? 255 : 0x85;
      p[3] = alpha;
    }
  }
  return px;
}

}  // namespace

constinit const std::array<std::uint8_t, kIconSize * kIconSize * 4> kWindowIconRgba = draw_icon();

}  // namespace tovenmark
