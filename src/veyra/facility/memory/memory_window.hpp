/*
 * Implements a native window as a handle made of a shared desktop and an id. Getters and setters
 * go through state(), which finds the window's record in the desktop's map, so other holders of
 * the desktop see each change at once. Most setters just store a value, with no side effect or
 * event. Focus and theme go through the desktop instead, because they can affect what it reports.
 */
#pragma once
// A native window of the in-memory desktop.

#include "veyra/facility/memory/memory_desktop.hpp"

#include <memory>

namespace veyra::facility::memory {

class MemoryWindow final : public Window {
 public:
  // Creates no record: the desktop must already have an entry for `id` before state() is used.
  MemoryWindow(std::shared_ptr<Desktop> desktop, NativeWindowId id) : desktop_(std::move(desktop)), id_(id) {}
  ~MemoryWindow() override;

  NativeWindowId id() const override { return id_; }
  double scale_factor() const override { return state().scale_factor; }
  LogicalPosition<double> inner_position() const override;
  LogicalPosition<double> outer_position() const override { return state().position; }
  LogicalSize<double> content_size() const override { return state().content_size; }
  LogicalSize<double> outer_size() const override;
  // Two separate flags feed this, so leaving one kind of fullscreen still reports true while the
  // other is set.
  bool is_fullscreen() const override { return state().attributes.fullscreen || state().simple_fullscreen; }
  bool is_minimized() const override { return state().minimized; }
  bool is_maximized() const override { return state().attributes.maximized; }
  // With no key window the optional is empty and equals no id, so the answer is false.
  bool is_focused() const override { return desktop_->key_window == id_; }
  bool is_decorated() const override { return state().attributes.decorations; }
  bool is_resizable() const override { return state().attributes.resizable; }
  bool is_maximizable() const override { return state().attributes.maximizable; }
  bool is_minimizable() const override { return state().attributes.minimizable; }
  bool is_closable() const override { return state().attributes.closable; }
  bool is_visible() const override { return state().attributes.visible; }
  bool is_always_on_top() const override { return state().attributes.always_on_top; }
  SizeLimits size_limits() const override;
  std::string title() const override { return state().attributes.title; }
  config::Theme theme() const override { return desktop_->theme_of(state()); }
  std::optional<NativeMonitor> monitor() const override;
  // Leaves the low four bits zero: id 3 becomes 48. parent_handle() undoes this shift, so the two
  // must change together.
  std::uintptr_t native_handle() const override { return static_cast<std::uintptr_t>(id_) << 4; }
  std::optional<std::uintptr_t> parent_handle() const override;

  void request_redraw() override { ++state().redraws; }
  // An empty type withdraws an earlier request.
  void request_user_attention(std::optional<AttentionType> type) override { state().attention = type; }
  void set_title(std::string_view title) override { state().attributes.title = title; }
  void set_resizable(bool v) override { state().attributes.resizable = v; }
  void set_maximizable(bool v) override { state().attributes.maximizable = v; }
  void set_minimizable(bool v) override { state().attributes.minimizable = v; }
  void set_closable(bool v) override { state().attributes.closable = v; }
  void set_maximized(bool v) override { state().attributes.maximized = v; }
  // Independent of the maximized flag: a window can be both, and neither setter touches size or
  // position.
  void set_minimized(bool v) override { state().minimized = v; }
  void set_visible(bool v) override { state().attributes.visible = v; }
  void set_decorations(bool v) override { state().attributes.decorations = v; }
  void set_shadow(bool v) override { state().attributes.shadow = v; }
  void set_always_on_top(bool v) override { state().attributes.always_on_top = v; }
  // Does not clear always_on_top; the two flags are stored separately and may both be set.
  void set_always_on_bottom(bool v) override { state().attributes.always_on_bottom = v; }
  void set_visible_on_all_workspaces(bool v) override { state().attributes.visible_on_all_workspaces = v; }
  void set_content_protected(bool v) override { state().attributes.content_protected = v; }
  void set_inner_size(LogicalSize<double> size) override;
  void set_size_limits(const SizeLimits& limits) override;
  void set_outer_position(LogicalPosition<double> position) override;
  void set_fullscreen(bool v) override { state().attributes.fullscreen = v; }
  void set_simple_fullscreen(bool v) override { state().simple_fullscreen = v; }
  void focus() override;
  // Switching this off does not take focus from a window that has it; it only makes later focus()
  // calls do nothing.
  void set_focusable(bool v) override { state().attributes.focusable = v; }
  // A flag and not a count: after two attaches, one detach already reports no sheet.
  void attach_blocking_sheet() override { state().sheet = true; }
  void detach_blocking_sheet() override { state().sheet = false; }
  bool has_sheet() const override { return state().sheet; }
  void set_cursor_grab(bool v) override { state().cursor_grab = v; }
  void set_cursor_visible(bool v) override { state().cursor_visible = v; }
  void set_cursor_icon(CursorIcon icon) override { state().cursor_icon = icon; }
  void set_cursor_position(LogicalPosition<double> p) override { state().cursor_position = p; }
  void set_ignore_cursor_events(bool v) override { state().ignore_cursor_events = v; }
  void start_dragging() override { ++state().drags; }
  // Keeps just the latest direction, whereas start_dragging() counts its calls.
  void start_resize_dragging(ResizeDirection d) override { state().resize_drag = d; }
  // Replaces the text only; a count set earlier stays recorded beside it.
  void set_badge_label(std::optional<std::string> label) override { state().badge_label = std::move(label); }
  // The count is shown as the badge text, as a dock shows it.
  void set_badge_count(std::optional<std::int64_t> count, std::string_view desktop_entry) override;
  void set_progress(const ProgressState& p, std::string_view desktop_entry) override {
    state().progress = p;
    // The same field is written by set_badge_count(), so it holds the entry from whichever call
    // came last.
    state().desktop_entry = desktop_entry;
  }
  void set_title_bar(bool transparent, bool fullsize) override;
  void set_theme(std::optional<config::Theme> theme) override {
    // The assignment runs inside change_themes so that themes can be compared before and after it.
    // Setting a theme that leaves the window's resulting theme as it was posts no event. The
    // lambda runs before the call returns, so capturing by reference is enough.
    desktop_->change_themes([&] { state().attributes.theme = theme; });
  }
  void set_background_color(std::optional<config::Color> c) override { state().attributes.background_color = c; }
  void set_icon(std::optional<Icon> icon) override { state().attributes.icon = std::move(icon); }
  void set_skip_taskbar(bool v) override { state().skip_taskbar = v; }
  void set_menu(std::optional<MenuDescription> menu) override { state().menu = std::move(menu); }
  void popup_menu(const MenuDescription& menu, std::optional<LogicalPosition<double>> position) override {
    // Appended, not replaced, so pop-ups stay recorded in the order they were asked for; an absent
    // position is kept as absent.
    state().popups.emplace_back(menu, position);
  }

 private:
  // Const yet returns a mutable reference, since the record belongs to the desktop and not to this
  // object. at() throws std::out_of_range when the id has no entry, so members relying on it need
  // the entry to exist. The destructor erases that entry, so a reference must not be kept beyond
  // the window's life.
  WindowState& state() const { return desktop_->windows.at(id_); }

  // Keeps the desktop in existence as long as this window, whose destructor still updates the map
  // and posts an event.
  std::shared_ptr<Desktop> desktop_;
  NativeWindowId id_;
};

}  // namespace veyra::facility::memory
