/*
 * Implements the shared desktop's focus, theme, monitor and event logic, and the window operations
 * that depend on it. Window data lives in the desktop's map under the window's id, and a
 * MemoryWindow reads and writes it there. Changes of focus or theme and the destruction of a
 * window are reported as events posted to the desktop's loop. Destroying a window also marks its
 * web views as windowless, without destroying them.
 */
#include "veyra/facility/memory/memory_window.hpp"

#include "veyra/core/thread_check.hpp"

#include <algorithm>
#include <string>

namespace veyra::facility::memory {

bool WebviewState::has_scheme(std::string_view scheme) const {
  return std::ranges::any_of(description.schemes, [&](const SchemeHandler& h) { return h.scheme == scheme; });
}

void Desktop::post_event(NativeWindowId window, decltype(NativeWindowEvent::event) event) {
  // The task holds a bare pointer to the desktop, which must therefore still exist when the loop
  // runs it. The window is named by id, as it may be gone by then.
  loop.post([this, window, event] { loop.report(NativeWindowEvent{window, event}); });
}

const NativeMonitor* Desktop::monitor_at(LogicalPosition<double> point) const {
  for (const auto& m : monitors) {
    const auto& b = m.bounds;
    // Right and bottom edges are excluded, so adjoining monitors do not overlap: with one spanning
    // x 0 to 1000 and the next starting at 1000, x = 1000 belongs to the second.
    if (b.x <= point.x && point.x < b.x + b.width && b.y <= point.y && point.y < b.y + b.height) return &m;
  }
  // A point outside all monitors falls back to the primary one; null means the primary index has
  // no entry, as with an empty list. The pointer refers into `monitors` and lasts only as long as
  // that list is unchanged.
  return primary < monitors.size() ? &monitors[primary] : nullptr;
}

void Desktop::change_themes(const std::function<void()>& change) {
  // Themes are recorded before the change runs, since afterwards the old values can no longer be
  // worked out.
  std::map<NativeWindowId, config::Theme> before;
  for (const auto& [id, window] : windows) before.emplace(id, theme_of(window));
  change();
  for (const auto& [id, window] : windows) {
    const auto was = before.find(id);
    const config::Theme now = theme_of(window);
    // A window that was not there before the change has no old theme to compare and gets no event.
    if (was != before.end() && was->second != now) post_event(id, native_window_event::ThemeChanged{now});
  }
}

// Posts the loss of focus before the gain, and nothing when the key window stays the same. An
// empty argument leaves no window focused.
void Desktop::make_key(std::optional<NativeWindowId> window) {
  if (key_window == window) return;
  if (key_window) post_event(*key_window, native_window_event::Focused{false});
  key_window = window;
  if (window) post_event(*window, native_window_event::Focused{true});
}

MemoryWindow::~MemoryWindow() {
  VEYRA_ASSERT_MAIN_THREAD();
  auto& d = *desktop_;
  if (auto it = d.windows.find(id_); it != d.windows.end()) {
    for (auto webview : it->second.webviews) {
      // Must precede the erase below, because the list of web view ids is part of the window's
      // entry.
      if (auto w = d.webviews.find(webview); w != d.webviews.end()) w->second->window_alive = false;
    }
    d.windows.erase(it);
  }
  // Cleared directly instead of through make_key, so a dying key window reports Destroyed without
  // a Focused{false} before it.
  if (d.key_window == id_) d.key_window.reset();
  d.post_event(id_, native_window_event::Destroyed{});
}

// For example, window 5 has the handle 5 << 4 = 80, and 80 >> 4 leads back to 5. The lookup is
// repeated on each call, so the answer turns empty once the parent is destroyed, though the
// attribute keeps its value.
std::optional<std::uintptr_t> MemoryWindow::parent_handle() const {
  const auto& parent = state().attributes.parent;
  // Handles are ids shifted past the low bits; a parent that is gone is no parent.
  if (!parent || !desktop_->windows.contains(static_cast<NativeWindowId>(*parent >> 4))) return std::nullopt;
  return parent;
}

// The stored position is that of the outer frame; content begins below the title bar when there is
// one.
LogicalPosition<double> MemoryWindow::inner_position() const {
  auto p = state().position;
  if (state().attributes.decorations) p.y += kTitleBarHeight;
  return p;
}

// Only the height grows, as the frame has no side borders. Switching decorations thus changes the
// outer size and leaves the content size alone.
LogicalSize<double> MemoryWindow::outer_size() const {
  auto s = state().content_size;
  if (state().attributes.decorations) s.height += kTitleBarHeight;
  return s;
}

std::optional<NativeMonitor> MemoryWindow::monitor() const {
  // The outer top left corner decides, even if most of the window lies on another monitor.
  if (const auto* m = desktop_->monitor_at(state().position)) return *m;
  return std::nullopt;
}

void MemoryWindow::set_inner_size(LogicalSize<double> size) {
  auto& s = state();
  s.content_size = size;
  // Getters read `content_size`; the attributes are kept in agreement with it. The size limits are
  // not applied here.
  s.attributes.inner_size = size;
}

SizeLimits MemoryWindow::size_limits() const {
  const auto& a = state().attributes;
  return {a.min_width, a.min_height, a.max_width, a.max_height};
}

void MemoryWindow::set_size_limits(const SizeLimits& limits) {
  auto& a = state().attributes;
  a.min_width = limits.min_width;
  a.min_height = limits.min_height;
  a.max_width = limits.max_width;
  a.max_height = limits.max_height;
}

void MemoryWindow::set_outer_position(LogicalPosition<double> position) {
  auto& s = state();
  s.position = position;
  s.attributes.position = position;
  // The scale follows the monitor under the new corner, or the primary one off screen; with no
  // monitor the old scale stays.
  if (const auto* m = desktop_->monitor_at(position)) s.scale_factor = m->scale_factor;
}

void MemoryWindow::focus() {
  if (state().attributes.focusable) desktop_->make_key(id_);
}

void MemoryWindow::set_badge_count(std::optional<std::int64_t> count, std::string_view desktop_entry) {
  auto& s = state();
  s.badge_count = count;
  // A count of 0 gives the text "0"; only an absent count removes the badge.
  s.badge_label = count ? std::optional<std::string>(std::to_string(*count)) : std::nullopt;
  s.desktop_entry = desktop_entry;
}

void MemoryWindow::set_title_bar(bool transparent, bool fullsize) {
  auto& a = state().attributes;
  a.titlebar_transparent = transparent;
  a.fullsize_content_view = fullsize;
}

}  // namespace veyra::facility::memory
