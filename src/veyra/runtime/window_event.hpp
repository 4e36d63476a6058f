/*
 * Gives each event its own small struct and gathers them in variants, so a receiver picks its case
 * by type. The payloads only inform, except for CloseRequested, whose signal lets a receiver
 * answer back.
 */
#pragma once
// The runtime's window events, as the run callback and window listeners see them.

#include "veyra/core/dpi.hpp"
#include "veyra/config/window_styles.hpp"
#include "veyra/runtime/drag_drop.hpp"
#include "veyra/runtime/signals.hpp"

#include <cstdint>
#include <variant>

namespace veyra::runtime {

namespace window_event {
struct Resized {
  PhysicalSize<std::uint32_t> size;
};
struct Moved {
  PhysicalPosition<std::int32_t> position;
};
// close_request_handshake hands out copies of its signal and then reads its own, so an answer
// given on a copy has to show there.
struct CloseRequested {
  CloseSignal signal;
};
struct Destroyed {};
struct Focused {
  bool focused;
};
// Carries the new size too, so a receiver need not query the window for it.
struct ScaleFactorChanged {
  double scale_factor;
  PhysicalSize<std::uint32_t> new_inner_size;
};
struct DragDrop {
  DragDropEvent event;
};
struct ThemeChanged {
  config::Theme theme;
};
}  // namespace window_event

using WindowEvent =
    std::variant<window_event::Resized, window_event::Moved, window_event::CloseRequested, window_event::Destroyed,
                 window_event::Focused, window_event::ScaleFactorChanged, window_event::DragDrop,
                 window_event::ThemeChanged>;

namespace webview_event {
struct DragDrop {
  DragDropEvent event;
};
}  // namespace webview_event

using WebviewEvent = std::variant<webview_event::DragDrop>;

}  // namespace veyra::runtime
