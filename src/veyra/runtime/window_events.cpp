/*
 * Turns native window events into runtime events and carries a window through closing.
 * handle_native_window_event maps the native id to a WindowId and sends most events on through
 * deliver, while a close request runs a handshake that may end in destroy_window. That step drops
 * only the native object; the window is forgotten later, when its Destroyed event arrives, and an
 * empty store then starts the exit handshake. Receivers may change the store, so label and
 * listeners are copied before calling out.
 */
#include "veyra/runtime/window_events.hpp"

#include "veyra/core/log.hpp"
#include "veyra/runtime/main_thread_context.hpp"
#include "veyra/runtime/window_dispatcher.hpp"
#include "veyra/runtime/window_rules.hpp"

namespace veyra::runtime {
namespace {

constexpr std::string_view kTarget = "veyra::runtime::window";

// Merges several lambdas into one callable for std::visit. None of the handlers below is generic,
// so a new native event type without one fails to compile.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};

// Delivers a translated event: the run callback first, then the window's listeners.
void deliver(MainThreadContext& context, WindowId id, const WindowEvent& event) {
  auto& windows = context.windows();
  auto it = windows.find(id);
  if (it == windows.end()) return;
  // Copied out: the callback may change the store.
  auto label = it->second.label;
  auto listeners = it->second.window_event_listeners;
  context.emit(run_event::WindowEvent{std::move(label), event});
  listeners->deliver(event);
}

}  // namespace

// Ratios are fractions of the logical inner size, so the physical size is divided by the scale
// first. For 1600x1200 at scale 2 the base is 800x600, and an x_rate of 0.25 with a width_rate of
// 0.5 gives x 200 and width 400.
void relayout_child_webviews(WindowWrapper& wrapper, PhysicalSize<std::uint32_t> size) {
  if (!wrapper.inner) return;
  const double scale = wrapper.inner->scale_factor();
  const auto wl = static_cast<float>(static_cast<double>(size.width) / scale);
  const auto hl = static_cast<float>(static_cast<double>(size.height) / scale);
  for (auto& webview : wrapper.webviews) {
    std::optional<WebviewBounds> ratios;
    {
      // Held just long enough to copy the ratios, so set_bounds runs without this mutex.
      std::lock_guard lock(webview.bounds->mutex);
      ratios = webview.bounds->value;
    }
    // A web view without ratios does not follow the window and keeps its bounds.
    if (!ratios) continue;
    const facility::LogicalRect rect{{wl * ratios->x_rate, hl * ratios->y_rate},
                                     {wl * ratios->width_rate, hl * ratios->height_rate}};
    // A failure is logged and the loop goes on, so one web view cannot stop the others from being
    // placed.
    if (auto applied = webview.inner->view().set_bounds(rect); !applied) {
      log::error(kTarget, "failed to set bounds of web view {}: {}", webview.label, applied.error());
    }
  }
}

void handle_native_window_event(MainThreadContext& context, const facility::NativeWindowEvent& native) {
  auto id = context.facility_window_id(native.window);
  if (!id) return;
  namespace nwe = facility::native_window_event;
  std::visit(Overloaded{
                 [&](const nwe::Resized&) {
                   auto it = context.windows().find(*id);
                   if (it == context.windows().end() || !it->second.inner) return;
                   // Measured by the inner size rule instead of taken from the native event; the
                   // same value then drives the relayout.
                   const auto size = inner_size_of(it->second, *it->second.inner);
                   deliver(context, *id, window_event::Resized{size});
                   // Looked up again: the callback may have changed the store.
                   if (auto again = context.windows().find(*id); again != context.windows().end()) {
                     relayout_child_webviews(again->second, size);
                   }
                 },
                 [&](const nwe::Moved& e) { deliver(context, *id, window_event::Moved{e.position}); },
                 [&](const nwe::Focused& e) { deliver(context, *id, window_event::Focused{e.focused}); },
                 [&](const nwe::ScaleFactorChanged& e) {
                   deliver(context, *id, window_event::ScaleFactorChanged{e.scale_factor, e.new_inner_size});
                 },
                 [&](const nwe::ThemeChanged& e) { deliver(context, *id, window_event::ThemeChanged{e.theme}); },
                 [&](const nwe::CloseRequested&) {
                   // The user's close control: absent on a window that is not
                   // closable, blocked while a sheet is attached.
                   auto it = context.windows().find(*id);
                   if (it != context.windows().end() && it->second.inner && !accepts_user_close(*it->second.inner)) {
                     return;
                   }
                   close_request_handshake(context, *id);
                 },
                 [&](const nwe::Destroyed&) {
                   // Delivered before the window is forgotten, because deliver needs the store
                   // entry to find the label and listeners.
                   deliver(context, *id, window_event::Destroyed{});
                   context.forget_window(*id, native.window);
                   if (context.windows().empty()) context.exit_request_handshake();
                 },
             },
             native.event);
}

// Listeners are asked first and the run callback second, the reverse of deliver. Both are asked
// even when a listener has already chosen to keep the window open, and the signal is read once
// both have answered.
void close_request_handshake(MainThreadContext& context, WindowId id) {
  auto& windows = context.windows();
  auto it = windows.find(id);
  if (it == windows.end()) return;
  auto label = it->second.label;
  auto listeners = it->second.window_event_listeners;

  CloseSignal signal;
  listeners->deliver(window_event::CloseRequested{signal});
  context.emit(run_event::WindowEvent{std::move(label), window_event::CloseRequested{signal}});
  if (signal.keep_open()) return;
  destroy_window(context, id);
}

// The store entry stays behind with a null inner, which lets the later Destroyed event still reach
// its listeners. A second call finds the null and does nothing.
void destroy_window(MainThreadContext& context, WindowId id) {
  auto& windows = context.windows();
  auto it = windows.find(id);
  if (it == windows.end() || !it->second.inner) return;
  // Dropping the native window closes it; the toolkit then reports it destroyed.
  auto window = std::exchange(it->second.inner, nullptr);
  // The wrapper's pointer is already null at this point, so code that runs during the release and
  // looks there finds no half-destroyed window.
  window.reset();
}

}  // namespace veyra::runtime
