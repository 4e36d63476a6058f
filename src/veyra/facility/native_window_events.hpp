#pragma once
// Native window events as a native toolkit reports them.

#include "veyra/config/window_styles.hpp"
#include "veyra/core/dpi.hpp"

#include <cstdint>
#include <variant>

namespace veyra::facility {

// The facility's own identifier of a native window.
using NativeWindowId = std::uint64_t;

// Kept for callers written before the facility spoke config::Theme.
using NativeTheme = config::Theme;

namespace native_window_event {
struct Resized {
  PhysicalSize<std::uint32_t> size;
};
struct Moved {
  PhysicalPosition<std::int32_t> position;
};
struct CloseRequested {};
struct Destroyed {};
struct Focused {
  bool focused;
};
struct ScaleFactorChanged {
  double scale_factor;
  PhysicalSize<std::uint32_t> new_inner_size;
};
struct ThemeChanged {
  config::Theme theme;
};
}  // namespace native_window_event

struct NativeWindowEvent {
  NativeWindowId window;
  std::variant<native_window_event::Resized, native_window_event::Moved, native_window_event::CloseRequested,
               native_window_event::Destroyed, native_window_event::Focused,
               native_window_event::ScaleFactorChanged, native_window_event::ThemeChanged>
      event;
};

}  // namespace veyra::facility
