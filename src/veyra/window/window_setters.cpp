// The window commands that convert what the page sent before the window
// sees it. Values are read as arguments, before the window is looked up, as
// the argument reader reads every other value; every number is read into its
// type and held to what the display can show here, so a refused value
// changes nothing.
#include "veyra/app/js_image.hpp"
#include "veyra/app/webview.hpp"
#include "veyra/config/config.hpp"
#include "veyra/runtime/page_geometry.hpp"
#include "veyra/runtime/window_values.hpp"
#include "veyra/window/window_command_rows.hpp"
#include "veyra/window/window_command_rules.hpp"

namespace veyra::window::rows {
namespace {

// A value reader's answer, or the call's argument error.
template <typename T, typename E>
std::expected<T, Error> value_or_invalid(const Invoke& invoke, std::expected<T, E> read) {
  // A value that was read passes through untouched; only the error is translated, into one that
  // names the command.
  if (read) return std::move(*read);
  // The two kinds of error keep their reason under different names, cause() and message(). The
  // branch is chosen at compile time, so an error type needs to offer only the accessor used for
  // it.
  if constexpr (std::is_same_v<E, runtime::Error>) {
    return std::unexpected(invalid_value(invoke, read.error().cause()));
  } else {
    return std::unexpected(invalid_value(invoke, read.error().message()));
  }
}

// Reading comes before clamping, so a malformed value is refused, while a well-formed one outside
// the display's range is held to it and the call goes on.
std::expected<runtime::Size, Error> size_of(const Invoke& invoke, const Json& value) {
  auto size = value_or_invalid(invoke, runtime::read_size(value));
  if (!size) return size;
  return runtime::clamp_to_display(*size);
}

std::expected<runtime::Position, Error> position_of(const Invoke& invoke, const Json& value) {
  auto position = value_or_invalid(invoke, runtime::read_position(value));
  if (!position) return position;
  return runtime::clamp_to_display(*position);
}

std::expected<std::optional<runtime::Size>, Error> optional_size_of(const Invoke& invoke,
                                                                    const std::optional<Json>& value) {
  // An absent value is a valid answer here, an empty optional, and is kept apart from a value that
  // is present but cannot be read.
  if (!value) return std::optional<runtime::Size>();
  auto size = size_of(invoke, *value);
  if (!size) return std::unexpected(std::move(size.error()));
  return std::optional(*size);
}

// Where launchers key badge counts and progress: "<identifier>.desktop".
std::string desktop_entry(const Window& window) { return desktop_entry_name(window.app_handle().config().identifier); }

// Runs `operation` on the named window once `value` converted.
template <typename T, typename Operation>
CommandResult convert_then(const Invoke& invoke, const std::optional<std::string>& label, std::expected<T, Error> value,
                           Operation operation) {
  // The value has been converted by the time this runs, because it is an argument of the call.
  // Looking at it before the label means that a page which got both wrong hears about the value.
  if (!value) return std::unexpected(std::move(value.error()));
  auto window = target(invoke, label);
  if (!window) return std::unexpected(std::move(window.error()));
  // The operation gets the window and the converted value, so what needs both, such as the desktop
  // entry of the progress bar, is worked out inside it.
  return sent(operation(*window, std::move(*value)));
}

}  // namespace

CommandResult set_title(Invoke& invoke, ValueArgs<std::string> args) {
  auto window = target(invoke, args.label);
  if (!window) return std::unexpected(std::move(window.error()));
  // No value reader stands before this one, since the argument already arrived as a string. What
  // can still fail is the window lookup or the dispatcher's call.
  return sent(window->dispatcher().set_title(std::string(title_before_nul(args.value))));
}

CommandResult set_position(Invoke& invoke, ValueArgs<Json> args) {
  return convert_then(invoke, args.label, position_of(invoke, args.value),
                      [](const Window& w, runtime::Position p) { return w.dispatcher().set_position(p); });
}

// Accepts the same forms as set_position, with the same clamping, because both go through
// position_of.
CommandResult set_cursor_position(Invoke& invoke, ValueArgs<Json> args) {
  return convert_then(invoke, args.label, position_of(invoke, args.value),
                      [](const Window& w, runtime::Position p) { return w.dispatcher().set_cursor_position(p); });
}

CommandResult set_size(Invoke& invoke, ValueArgs<Json> args) {
  return convert_then(invoke, args.label, size_of(invoke, args.value),
                      [](const Window& w, runtime::Size s) { return w.dispatcher().set_size(s); });
}

CommandResult set_min_size(Invoke& invoke, ValueArgs<std::optional<Json>> args) {
  return convert_then(invoke, args.label, optional_size_of(invoke, args.value),
                      [](const Window& w, std::optional<runtime::Size> s) { return w.dispatcher().set_min_size(s); });
}

CommandResult set_max_size(Invoke& invoke, ValueArgs<std::optional<Json>> args) {
  return convert_then(invoke, args.label, optional_size_of(invoke, args.value),
                      [](const Window& w, std::optional<runtime::Size> s) { return w.dispatcher().set_max_size(s); });
}

// Spelled out and not passed to convert_then, because the conversion has two halves: the form is
// read before the window is looked up, but turning it into logical limits may need that window's
// scale.
CommandResult set_size_constraints(Invoke& invoke, ValueArgs<Json> args) {
  auto form = value_or_invalid(invoke, runtime::read_size_constraints(args.value));
  if (!form) return std::unexpected(std::move(form.error()));
  auto window = target(invoke, args.label);
  if (!window) return std::unexpected(std::move(window.error()));
  // A scale of 1 stands in when the form needs none. The window is then not asked at all, and a
  // failing scale query cannot refuse limits that do not depend on it.
  double scale = 1;
  if (form->needs_scale()) {
    auto asked = window->dispatcher().scale_factor();
    if (!asked) return std::unexpected(Error(asked.error()));
    scale = *asked;
  }
  return sent(window->dispatcher().set_size_constraints(runtime::to_logical_limits(*form, scale)));
}

CommandResult set_cursor_icon(Invoke& invoke, ValueArgs<Json> args) {
  return convert_then(invoke, args.label, value_or_invalid(invoke, runtime::read_cursor_icon(args.value)),
                      [](const Window& w, runtime::CursorIcon i) { return w.dispatcher().set_cursor_icon(i); });
}

CommandResult start_resize_dragging(Invoke& invoke, ValueArgs<Json> args) {
  return convert_then(
      invoke, args.label, value_or_invalid(invoke, runtime::read_resize_direction(args.value)),
      [](const Window& w, runtime::ResizeDirection d) { return w.dispatcher().start_resize_dragging(d); });
}

CommandResult set_progress_bar(Invoke& invoke, ValueArgs<Json> args) {
  return convert_then(invoke, args.label, value_or_invalid(invoke, runtime::read_progress_bar_state(args.value)),
                      [](const Window& w, runtime::ProgressState state) {
                        // The entry name comes from the configuration of the window's application,
                        // so it can only be built once the window is known.
                        return w.dispatcher().set_progress_bar(state, desktop_entry(w));
                      });
}

// The count was already read as an integer or as absent by the argument reader. An absent count is
// handed on as an empty optional and is not replaced by 0.
CommandResult set_badge_count(Invoke& invoke, ValueArgs<std::optional<std::int64_t>> args) {
  auto window = target(invoke, args.label);
  if (!window) return std::unexpected(std::move(window.error()));
  return sent(window->dispatcher().set_badge_count(args.value, desktop_entry(*window)));
}

CommandResult request_user_attention(Invoke& invoke, ValueArgs<std::optional<Json>> args) {
  // A default-constructed expected holds a value, here an empty optional. A call without a value
  // therefore reaches the window as "no attention type" and not as an error.
  std::expected<std::optional<runtime::AttentionType>, Error> type;
  if (args.value) {
    auto read = value_or_invalid(invoke, runtime::read_user_attention_type(*args.value));
    if (read) {
      type = *read;
    } else {
      type = std::unexpected(std::move(read.error()));
    }
  }
  return convert_then(invoke, args.label, std::move(type),
                      [](const Window& w, std::optional<runtime::AttentionType> t) {
                        return w.dispatcher().request_user_attention(t);
                      });
}

// The JSON form is checked before the window lookup, like the values of the other setters, but the
// pixels are fetched after it, so a label that resolves to no window ends the call before an image
// is loaded.
CommandResult set_icon(Invoke& invoke, ValueArgs<Json> args) {
  auto image = js_image_from_json(args.value);
  if (!image) return std::unexpected(invalid_value(invoke, image.error()));
  auto window = target(invoke, args.label);
  if (!window) return std::unexpected(std::move(window.error()));
  // The resources are those of the calling web view, even when the label names another window.
  auto pixels = into_img(std::move(*image), invoke.message.webview.resources());
  if (!pixels) return std::unexpected(std::move(pixels.error()));
  auto icon = icon_from_rgba((*pixels)->rgba(), (*pixels)->width(), (*pixels)->height());
  // Pixels that cannot become an icon are reported as the runtime's InvalidIcon, whereas a
  // malformed value above is an argument error.
  if (!icon) return std::unexpected(Error(runtime::Error(runtime::ErrorKind::InvalidIcon, std::move(icon.error()))));
  return sent(window->dispatcher().set_icon(std::move(*icon)));
}

// Effects are drawn by an AppKit effect view behind the content (with the
// material of macos_material); the toolkits served here have no such view,
// so a well-formed configuration is accepted and changes nothing, and effects
// already applied are never removed.
CommandResult set_effects(Invoke& invoke, ValueArgs<std::optional<config::WindowEffectsConfig>> args) {
  // The label is still resolved, so a call for a window that does not exist fails as it does for
  // the other setters.
  auto window = target(invoke, args.label);
  if (!window) return std::unexpected(std::move(window.error()));
  return Json(nullptr);
}

CommandResult toggle_maximize(Invoke& invoke, LabelArgs args) {
  auto window = target(invoke, args.label);
  if (!window) return std::unexpected(std::move(window.error()));
  // Before `::` only namespaces and types are looked up, so this `window` is the namespace and not
  // the local variable. The qualification is needed: the bare name would find this command and not
  // the rule it applies.
  return sent(window::toggle_maximize(window->dispatcher()));
}

// Same path as toggle_maximize, but with a rule of its own, so a change to one rule leaves the
// other command as it was.
CommandResult internal_toggle_maximize(Invoke& invoke, LabelArgs args) {
  auto window = target(invoke, args.label);
  if (!window) return std::unexpected(std::move(window.error()));
  return sent(window::internal_toggle_maximize(window->dispatcher()));
}

}  // namespace veyra::window::rows
