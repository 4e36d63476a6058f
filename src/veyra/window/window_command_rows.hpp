#pragma once
// The pieces the window command table is made of: the argument records, the
// target lookup, the row shapes shared by many commands (a getter, an action,
// a setter whose value reads as it is) and the bodies of the commands that
// convert their value first. Only window_commands.cpp lists the rows.

#include "veyra/app/bridge/command_table.hpp"
#include "veyra/app/window.hpp"
#include "veyra/config/argument_reader.hpp"
#include "veyra/config/window_effects.hpp"
#include "veyra/runtime/window_dispatcher.hpp"

#include <boost/json/value.hpp>

#include <array>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veyra::window::rows {

using Json = boost::json::value;
using Dispatcher = runtime::NativeWindowDispatcher;

// "label" only: absent, null or empty names the caller's own window.
struct LabelArgs {
  std::optional<std::string> label;
};
inline constexpr std::array kLabelArgs{config::argument<&LabelArgs::label>("label")};

// "value" and "label". A std::optional value may be absent or null.
template <typename T>
struct ValueArgs {
  T value{};
  std::optional<std::string> label;
};
template <typename T>
inline constexpr std::array kValueArgs{config::argument<&ValueArgs<T>::value>("value"),
                                       config::argument<&ValueArgs<T>::label>("label")};

// any thread. The window a call names ("window not found" for an unknown label).
std::expected<Window, Error> target(const Invoke& invoke, const std::optional<std::string>& label);

// The argument error of the call's "value": "invalid args `value` for command `<name>`: <message>".
Error invalid_value(const Invoke& invoke, std::string_view message);

// Null once the operation was applied (close and destroy: queued on the
// event loop), or the send error.
CommandResult sent(const std::expected<void, runtime::Error>& result);

template <typename T>
using Getter = std::expected<T, runtime::Error> (Dispatcher::*)() const;
using Action = Getter<void>;
template <typename T>
using Setter = std::expected<void, runtime::Error> (Dispatcher::*)(T) const;

// A getter answered with `to_json` of what the window says.
template <typename T, typename ToJson>
CommandRow query(std::string_view name, Getter<T> op, ToJson to_json) {
  return command<kLabelArgs>(name, [op, to_json](Invoke& invoke, LabelArgs args) -> CommandResult {
    auto window = target(invoke, args.label);
    if (!window) return std::unexpected(std::move(window.error()));
    auto answer = (window->dispatcher().*op)();
    if (!answer) return std::unexpected(Error(answer.error()));
    return Json(to_json(*answer));
  });
}

// An operation without a value.
inline CommandRow action(std::string_view name, Action op) {
  return command<kLabelArgs>(name, [op](Invoke& invoke, LabelArgs args) -> CommandResult {
    auto window = target(invoke, args.label);
    if (!window) return std::unexpected(std::move(window.error()));
    return sent((window->dispatcher().*op)());
  });
}

// An operation whose "value" the argument reader reads into the operation's own type.
template <typename T>
CommandRow setter(std::string_view name, Setter<T> op) {
  return command<kValueArgs<T>>(name, [op](Invoke& invoke, ValueArgs<T> args) -> CommandResult {
    auto window = target(invoke, args.label);
    if (!window) return std::unexpected(std::move(window.error()));
    return sent((window->dispatcher().*op)(std::move(args.value)));
  });
}

// Results (window_queries.cpp).
Json position_json(PhysicalPosition<std::int32_t> position);
Json size_json(PhysicalSize<std::uint32_t> size);
Json monitor_json(const runtime::Monitor& monitor);
Json optional_monitor_json(const std::optional<runtime::Monitor>& monitor);
Json monitors_json(const std::vector<runtime::Monitor>& monitors);

// Queries that are not one getter (window_queries.cpp).
struct PointArgs {
  double x = 0;
  double y = 0;
  std::optional<std::string> label;
};
inline constexpr std::array kPointArgs{config::argument<&PointArgs::x>("x"), config::argument<&PointArgs::y>("y"),
                                       config::argument<&PointArgs::label>("label")};
CommandResult monitor_from_point(Invoke& invoke, PointArgs args);
CommandResult cursor_position(Invoke& invoke, LabelArgs args);
CommandResult get_all_windows(Invoke& invoke);

// Setters that convert their value first (window_setters.cpp).
CommandResult set_title(Invoke& invoke, ValueArgs<std::string> args);
CommandResult set_position(Invoke& invoke, ValueArgs<Json> args);
CommandResult set_cursor_position(Invoke& invoke, ValueArgs<Json> args);
CommandResult set_size(Invoke& invoke, ValueArgs<Json> args);
CommandResult set_min_size(Invoke& invoke, ValueArgs<std::optional<Json>> args);
CommandResult set_max_size(Invoke& invoke, ValueArgs<std::optional<Json>> args);
CommandResult set_size_constraints(Invoke& invoke, ValueArgs<Json> args);
CommandResult set_cursor_icon(Invoke& invoke, ValueArgs<Json> args);
CommandResult start_resize_dragging(Invoke& invoke, ValueArgs<Json> args);
CommandResult set_progress_bar(Invoke& invoke, ValueArgs<Json> args);
CommandResult set_badge_count(Invoke& invoke, ValueArgs<std::optional<std::int64_t>> args);
CommandResult request_user_attention(Invoke& invoke, ValueArgs<std::optional<Json>> args);
CommandResult set_icon(Invoke& invoke, ValueArgs<Json> args);
CommandResult set_effects(Invoke& invoke, ValueArgs<std::optional<config::WindowEffectsConfig>> args);
CommandResult toggle_maximize(Invoke& invoke, LabelArgs args);
CommandResult internal_toggle_maximize(Invoke& invoke, LabelArgs args);

// Window creation (window_create.cpp).
struct CreateArgs {
  Json options;
};
inline constexpr std::array kCreateArgs{config::argument<&CreateArgs::options>("options")};
CommandResult create(Invoke& invoke, CreateArgs args);

}  // namespace veyra::window::rows
