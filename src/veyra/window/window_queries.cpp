// What the window commands answer: positions, sizes and monitors as pages
// read them, and the queries that are more than one getter.
#include "veyra/app/app_manager.hpp"
#include "veyra/app/caller_resolution.hpp"
#include "veyra/window/window_command_rows.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

namespace veyra::window::rows {

// Turns what the runtime knows about windows, monitors and the cursor into the JSON a page reads,
// and holds the small steps the setter commands share. A command first resolves its window from
// the optional label, relative to the calling web view, and then asks its question; an error at
// either step becomes the command's answer. The monitor converters build on one another: a list is
// made of single monitors, each with one position and size for the whole and another for its work
// area.
std::expected<Window, Error> target(const Invoke& invoke, const std::optional<std::string>& label) {
  return resolve_window(invoke.message.webview,
                        label ? std::optional<std::string_view>(*label) : std::optional<std::string_view>());
}

// The error names the argument "value" and the command that ran, so a reader only has to supply
// the reason in `message`.
Error invalid_value(const Invoke& invoke, std::string_view message) {
  return Error(ErrorKind::InvalidArgs, {"value", invoke.message.command, message});
}

CommandResult sent(const std::expected<void, runtime::Error>& result) {
  if (!result) return std::unexpected(Error(result.error()));
  return Json(nullptr);
}

Json position_json(PhysicalPosition<std::int32_t> position) {
  return boost::json::object{{"x", position.x}, {"y", position.y}};
}

Json size_json(PhysicalSize<std::uint32_t> size) {
  return boost::json::object{{"width", size.width}, {"height", size.height}};
}

Json monitor_json(const runtime::Monitor& monitor) {
  boost::json::object out;
  out.reserve(5);
  // The key is present even for a monitor without a name, with null as its value.
  out["name"] = monitor.name ? Json(*monitor.name) : Json(nullptr);
  out["size"] = size_json(monitor.size);
  out["position"] = position_json(monitor.position);
  out["workArea"] = boost::json::object{{"position", position_json(monitor.work_area.position)},
                                        {"size", size_json(monitor.work_area.size)}};
  out["scaleFactor"] = monitor.scale_factor;
  return out;
}

Json optional_monitor_json(const std::optional<runtime::Monitor>& monitor) {
  return monitor ? monitor_json(*monitor) : Json(nullptr);
}

Json monitors_json(const std::vector<runtime::Monitor>& monitors) {
  boost::json::array out;
  out.reserve(monitors.size());
  for (const auto& monitor : monitors) out.push_back(monitor_json(monitor));
  return out;
}

CommandResult monitor_from_point(Invoke& invoke, PointArgs args) {
  auto window = target(invoke, args.label);
  if (!window) return std::unexpected(std::move(window.error()));
  auto monitor = window->dispatcher().monitor_from_point(args.x, args.y);
  // Two layers are unwrapped here: the outer one is a failed query, the inner one a point that
  // lies on no monitor, which the page receives as null and not as an error.
  if (!monitor) return std::unexpected(Error(monitor.error()));
  return optional_monitor_json(*monitor);
}

// The label only picks the window whose application is asked; the answer is not made relative to
// that window. A label that resolves to no window still fails the call.
CommandResult cursor_position(Invoke& invoke, LabelArgs args) {
  auto window = target(invoke, args.label);
  if (!window) return std::unexpected(std::move(window.error()));
  auto position = window->app_handle().cursor_position();
  if (!position) return std::unexpected(std::move(position.error()));
  return Json(boost::json::object{{"x", position->x}, {"y", position->y}});
}

CommandResult get_all_windows(Invoke& invoke) {
  const auto windows = invoke.message.webview.app_handle().manager().windows().all();
  boost::json::array labels;
  labels.reserve(windows.size());
  for (const auto& window : windows) labels.emplace_back(window.label());
  return Json(std::move(labels));
}

}  // namespace veyra::window::rows
