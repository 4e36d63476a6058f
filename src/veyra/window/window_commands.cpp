/*
 * Binds the window command names that pages send to the operations of the native window
 * dispatcher. Most rows come from three templates: `query` reads a value and converts it to JSON,
 * `setter` hands the decoded "value" to one dispatcher method, and `action` calls a method without
 * a value. Commands that need conversion or more than one step name a handler function instead. In
 * the template rows the window is looked up first, by label, and a failed lookup or operation goes
 * back to the page as an error. The plugin at the end joins the table with a start-up script.
 */
#include "veyra/window/window_commands.hpp"

#include "veyra/app/plugin/veyra_plugin.hpp"
#include "veyra/scripts/bootstrap.hpp"
#include "veyra/window/window_command_rows.hpp"

namespace veyra::window {
namespace {

using namespace rows;
using D = Dispatcher;

// Converter for getters whose result JSON can hold directly: the strings, numbers and booleans in
// the table below. Positions, sizes and monitors are structures and go through their own
// converters, which choose the field names the page sees.
constexpr auto as_is = [](const auto& value) { return Json(value); };
// Answers with the theme's text form, so pages do not depend on the numeric values of the
// enumeration. A converter like this runs only when the getter succeeded, because `query` returns
// the error before calling it.
constexpr auto theme_text = [](config::Theme theme) { return Json(config::to_text(theme)); };

}  // namespace

// Every command runs on the loop, where dispatch runs it: getters are answered
// and setters applied there at once (close and destroy are queued, for the
// close handshake). Only "create" and "set_icon" work on the async pool: one
// builds a window and its web view, the other converts an image.
const CommandTable& window_commands() {
  // Built once, on the first call, and shared afterwards. The type given to `query` or `setter`
  // must match the dispatcher method's signature, since it forms the member pointer type; for a
  // setter it also selects how "value" is read. `std::optional` therefore marks the values a page
  // may omit or send as null, as in `set_theme`, while a plain `bool` has no such empty state.
  // Rows taking raw `Json` leave the decoding to their handler. When adding a row, use
  // `async_command` if the work should stay off the event loop, and `command` otherwise.
  static const CommandTable table{
      // Getters.
      query<std::string>("title", &D::title, as_is),
      query<config::Theme>("theme", &D::theme, theme_text),
      query<double>("scale_factor", &D::scale_factor, as_is),
      query<PhysicalPosition<std::int32_t>>("inner_position", &D::inner_position, position_json),
      query<PhysicalPosition<std::int32_t>>("outer_position", &D::outer_position, position_json),
      query<PhysicalSize<std::uint32_t>>("inner_size", &D::inner_size, size_json),
      query<PhysicalSize<std::uint32_t>>("outer_size", &D::outer_size, size_json),
      query<bool>("is_fullscreen", &D::is_fullscreen, as_is),
      query<bool>("is_minimized", &D::is_minimized, as_is),
      query<bool>("is_maximized", &D::is_maximized, as_is),
      query<bool>("is_focused", &D::is_focused, as_is),
      query<bool>("is_decorated", &D::is_decorated, as_is),
      query<bool>("is_resizable", &D::is_resizable, as_is),
      query<bool>("is_maximizable", &D::is_maximizable, as_is),
      query<bool>("is_minimizable", &D::is_minimizable, as_is),
      query<bool>("is_closable", &D::is_closable, as_is),
      query<bool>("is_visible", &D::is_visible, as_is),
      query<bool>("is_enabled", &D::is_enabled, as_is),
      query<bool>("is_always_on_top", &D::is_always_on_top, as_is),
      query<std::optional<runtime::Monitor>>("current_monitor", &D::current_monitor, optional_monitor_json),
      query<std::optional<runtime::Monitor>>("primary_monitor", &D::primary_monitor, optional_monitor_json),
      query<std::vector<runtime::Monitor>>("available_monitors", &D::available_monitors, monitors_json),
      command<kPointArgs>("monitor_from_point", monitor_from_point),
      command<kLabelArgs>("cursor_position", cursor_position),

      // Setters whose value reads as the operation takes it.
      setter<bool>("set_resizable", &D::set_resizable),
      setter<bool>("set_maximizable", &D::set_maximizable),
      setter<bool>("set_minimizable", &D::set_minimizable),
      setter<bool>("set_closable", &D::set_closable),
      setter<bool>("set_enabled", &D::set_enabled),
      setter<bool>("set_focusable", &D::set_focusable),
      setter<bool>("set_decorations", &D::set_decorations),
      setter<bool>("set_shadow", &D::set_shadow),
      setter<bool>("set_always_on_top", &D::set_always_on_top),
      setter<bool>("set_always_on_bottom", &D::set_always_on_bottom),
      setter<bool>("set_visible_on_all_workspaces", &D::set_visible_on_all_workspaces),
      setter<bool>("set_content_protected", &D::set_content_protected),
      setter<bool>("set_skip_taskbar", &D::set_skip_taskbar),
      setter<bool>("set_fullscreen", &D::set_fullscreen),
      setter<bool>("set_simple_fullscreen", &D::set_simple_fullscreen),
      setter<bool>("set_cursor_visible", &D::set_cursor_visible),
      setter<bool>("set_cursor_grab", &D::set_cursor_grab),
      setter<bool>("set_ignore_cursor_events", &D::set_ignore_cursor_events),
      setter<config::TitleBarStyle>("set_title_bar_style", &D::set_title_bar_style),
      setter<std::optional<config::Theme>>("set_theme", &D::set_theme),
      setter<std::optional<config::Color>>("set_background_color", &D::set_background_color),
      setter<std::optional<std::string>>("set_badge_label", &D::set_badge_label),

      // Setters that convert their value first.
      command<kValueArgs<std::string>>("set_title", set_title),
      command<kValueArgs<Json>>("set_cursor_position", set_cursor_position),
      command<kValueArgs<Json>>("set_cursor_icon", set_cursor_icon),
      command<kValueArgs<Json>>("set_position", set_position),
      command<kValueArgs<Json>>("set_size", set_size),
      command<kValueArgs<std::optional<Json>>>("set_min_size", set_min_size),
      command<kValueArgs<std::optional<Json>>>("set_max_size", set_max_size),
      command<kValueArgs<Json>>("set_size_constraints", set_size_constraints),
      command<kValueArgs<Json>>("set_progress_bar", set_progress_bar),
      command<kValueArgs<std::optional<std::int64_t>>>("set_badge_count", set_badge_count),
      command<kValueArgs<std::optional<Json>>>("request_user_attention", request_user_attention),
      async_command<kValueArgs<Json>>("set_icon", set_icon),
      command<kValueArgs<std::optional<config::WindowEffectsConfig>>>("set_effects", set_effects),
      command<kValueArgs<Json>>("start_resize_dragging", start_resize_dragging),

      // Actions.
      action("start_dragging", &D::start_dragging),
      action("set_focus", &D::set_focus),
      action("center", &D::center),
      action("show", &D::show),
      action("hide", &D::hide),
      action("maximize", &D::maximize),
      action("unmaximize", &D::unmaximize),
      action("minimize", &D::minimize),
      action("unminimize", &D::unminimize),
      command<kLabelArgs>("toggle_maximize", toggle_maximize),
      command<kLabelArgs>("internal_toggle_maximize", internal_toggle_maximize),
      // A close request the page's listeners may prevent; destroy asks no one.
      action("close", &D::close),
      action("destroy", &D::destroy),

      // Application-wide.
      command("get_all_windows", get_all_windows),
      async_command<kCreateArgs>("create", create),

      // Listed by the access policy, not built for these desktops.
      permission_only("set_overlay_icon"),
      permission_only("activity_name"),
      permission_only("scene_identifier"),
  };
  return table;
}

// Each call builds a new plugin, but all of them take their handler from the same static table.
// `os_name` affects only the drag-region script, which is generated here, once per plugin, and
// registered as an initialisation script. The command set itself is the same whatever name is
// passed.
std::unique_ptr<Plugin> window_plugin(std::string_view os_name) {
  return PluginBuilder("window")
      .invoke_handler(window_commands().handler())
      .js_init_script(scripts::drag_region_script(os_name))
      .build();
}

}  // namespace veyra::window
