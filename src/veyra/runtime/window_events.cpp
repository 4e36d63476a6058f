#include "veyra/runtime/window_events.hpp"

#include "veyra/runtime/main_thread_context.hpp"

namespace veyra::runtime {
namespace {

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};

// Delivers a translated event: the run callback first, then the window's listeners.
void deliver(MainThreadContext& context, WindowId id, const WindowEvent& event) {
  auto& windows = context.windows();
  auto it = windows.find(id);
  if (it == windows.end()) return;
  auto label = it->second.label;
  auto listeners = it->second.window_event_listeners;
  context.emit(run_event::WindowEvent{std::move(label), event});
  listeners->deliver(event);
}

}  // namespace

void handle_native_window_event(MainThreadContext& context, const facility::NativeWindowEvent& native) {
  auto id = context.facility_window_id(native.window);
  if (!id) return;
  namespace nwe = facility::native_window_event;
  std::visit(Overloaded{
                 [&](const nwe::Resized& e) { deliver(context, *id, window_event::Resized{e.size}); },
                 [&](const nwe::Moved& e) { deliver(context, *id, window_event::Moved{e.position}); },
                 [&](const nwe::Focused& e) { deliver(context, *id, window_event::Focused{e.focused}); },
                 [&](const nwe::ScaleFactorChanged& e) {
                   deliver(context, *id, window_event::ScaleFactorChanged{e.scale_factor, e.new_inner_size});
                 },
                 [&](const nwe::ThemeChanged& e) { deliver(context, *id, window_event::ThemeChanged{e.theme}); },
                 [&](const nwe::CloseRequested&) { close_request_handshake(context, *id); },
                 [&](const nwe::Destroyed&) {
                   deliver(context, *id, window_event::Destroyed{});
                   context.forget_window(*id, native.window);
                   if (context.windows().empty()) context.exit_request_handshake();
                 },
             },
             native.event);
}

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

void destroy_window(MainThreadContext& context, WindowId id) {
  auto& windows = context.windows();
  auto it = windows.find(id);
  if (it == windows.end() || !it->second.inner) return;
  const auto native = *std::exchange(it->second.inner, std::nullopt);
  context.facility().destroy_window(native);
}

}  // namespace veyra::runtime
