/*
 * Answers a page's web view commands through one table that pairs names with handlers. A row's
 * argument list says how JSON fields are read into a record, so values are converted and clamped
 * before the handler runs. Handlers that act on one web view resolve it through `target` and then
 * call its native dispatcher; `on_target` wraps that path for operations that answer null, and
 * `forward` builds whole rows for those that need no value. A failure goes back as
 * `std::unexpected` from the step that met it, and the later steps do not run.
 */
#include "veyra/webview/webview_commands.hpp"

#include "veyra/app/app_manager.hpp"
#include "veyra/app/caller_resolution.hpp"
#include "veyra/app/configured_windows.hpp"
#include "veyra/app/plugin/veyra_plugin.hpp"
#include "veyra/config/argument_reader.hpp"
#include "veyra/config/window_config_json.hpp"
#include "veyra/runtime/page_geometry.hpp"
#include "veyra/webview/webview_rules.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <algorithm>
#include <array>
#include <optional>
#include <string>

namespace veyra::webview {
namespace {

using config::json_read::DecodeResult;

// Every record names its target web view under "label".
template <typename Record>
constexpr config::ArgumentField<Record> kLabel = config::argument<&Record::label>("label");

struct LabelArgs {
  std::optional<std::string> label;
};
constexpr std::array kLabelArgs{kLabel<LabelArgs>};

// `label` picks the web view to move and may be left out, while `window` is a plain string with no
// default to the caller's own window.
struct ReparentArgs {
  std::optional<std::string> label;
  std::string window;
};
constexpr std::array kReparentArgs{kLabel<ReparentArgs>, config::argument<&ReparentArgs::window>("window")};

struct BoolArgs {
  std::optional<std::string> label;
  bool value = false;
};
constexpr std::array kBoolArgs{kLabel<BoolArgs>, config::argument<&BoolArgs::value>("value")};

struct ColorArgs {
  std::optional<std::string> label;
  std::optional<config::Color> value;  // none clears it
};
constexpr std::array kColorArgs{kLabel<ColorArgs>, config::argument<&ColorArgs::value>("value")};

// Positions and sizes are held to what the display can show as they are read,
// so nothing larger reaches the arithmetic of unit conversion.
struct PositionArgs {
  std::optional<std::string> label;
  runtime::Position value;
};
// Field reader plugged into `kPositionArgs`. A read error is passed on before `args.value` is
// touched; a position outside the display limits is clamped rather than refused.
DecodeResult read_position(const boost::json::value& v, PositionArgs& args) {
  auto position = runtime::read_position(v);
  if (!position) return std::unexpected(std::move(position.error()));
  args.value = runtime::clamp_to_display(*position);
  return {};
}
constexpr std::array kPositionArgs{kLabel<PositionArgs>,
                                   config::ArgumentField<PositionArgs>{"value", true, &read_position}};

struct SizeArgs {
  std::optional<std::string> label;
  runtime::Size value;
};
// The counterpart of `read_position` for sizes: unreadable input is an error, and an oversized
// value is cut down by `clamp_to_display`.
DecodeResult read_size(const boost::json::value& v, SizeArgs& args) {
  auto size = runtime::read_size(v);
  if (!size) return std::unexpected(std::move(size.error()));
  args.value = runtime::clamp_to_display(*size);
  return {};
}
constexpr std::array kSizeArgs{kLabel<SizeArgs>, config::ArgumentField<SizeArgs>{"value", true, &read_size}};

struct ZoomArgs {
  std::optional<std::string> label;
  double value = 1;
};
// The rule itself sits in `read_zoom_factor`: a factor of 0 is refused here, before a web view is
// looked up, and 250 reaches the handler as 100.
DecodeResult read_zoom(const boost::json::value& v, ZoomArgs& args) {
  auto factor = read_zoom_factor(v);
  if (!factor) return std::unexpected(std::move(factor.error()));
  args.value = *factor;
  return {};
}
constexpr std::array kZoomArgs{kLabel<ZoomArgs>, config::ArgumentField<ZoomArgs>{"value", true, &read_zoom}};

struct CreateArgs {
  config::WindowConfig options;
};
// Reads the whole "options" object into a window configuration, so a configuration error ends the
// call before any window creation starts.
DecodeResult read_options(const boost::json::value& v, CreateArgs& args) {
  auto options = config::read_window_config(v);
  if (!options) return std::unexpected(std::move(options.error()));
  args.options = std::move(*options);
  return {};
}
constexpr std::array kCreateArgs{config::ArgumentField<CreateArgs>{"options", true, &read_options}};

// Shared lookup for the commands that act on one web view. The `string_view` handed on points into
// `label`, so the caller's string has to stay alive for the length of this call. An absent label
// is passed as `nullopt`, relative to the web view that sent the message.
std::expected<Webview, Error> target(const Invoke& invoke, const std::optional<std::string>& label) {
  return resolve_webview(invoke.message.webview, label ? std::optional<std::string_view>(*label) : std::nullopt);
}

// Resolves the target and hands `operation` its dispatcher; answers null.
template <typename Operation>
CommandResult on_target(const Invoke& invoke, const std::optional<std::string>& label, Operation operation) {
  // Lookup errors are already of type `Error` and are moved on, whereas the dispatcher's own error
  // has to be wrapped in an `Error` first. `operation` is called at most once and before this
  // function returns, which the setters below rely on.
  auto webview = target(invoke, label);
  if (!webview) return std::unexpected(std::move(webview.error()));
  if (auto done = operation(webview->dispatcher()); !done) return std::unexpected(Error(done.error()));
  return boost::json::value(nullptr);
}

// A row of a command that only forwards one operation to the target.
template <typename Operation>
CommandRow forward(std::string_view name, Operation operation) {
  // `operation` is captured by value because the row is kept in the static table long after
  // `forward` has returned. Capturing it by reference would leave the handler with a dangling one.
  return command<kLabelArgs>(name, [operation](Invoke& invoke, LabelArgs args) -> CommandResult {
    return on_target(invoke, args.label, operation);
  });
}

// Lists the web views by ascending id, so the page sees the oldest first whatever order the
// registry hands them over in. Each entry carries the window's label beside the web view's own,
// since `reparent` can move a web view to another window.
CommandResult get_all_webviews(Invoke& invoke) {
  auto webviews = invoke.message.webview.app_handle().manager().webviews().all();
  // Ids are drawn in creation order.
  std::ranges::sort(webviews, {}, [](const Webview& w) { return w.dispatcher().webview_id(); });
  boost::json::array out;
  out.reserve(webviews.size());
  for (const auto& webview : webviews) {
    out.emplace_back(boost::json::object{{"window_label", webview.window_label()}, {"label", webview.label()}});
  }
  return boost::json::value(std::move(out));
}

// The result of a successful creation is not sent to the page, which gets null; an error is moved
// on unchanged.
CommandResult create_webview_window(Invoke& invoke, CreateArgs args) {
  if (auto created = create_configured_window(invoke.message.webview.app_handle(), args.options); !created) {
    return std::unexpected(std::move(created.error()));
  }
  return boost::json::value(nullptr);
}

// The web view is resolved before the window, so when both labels are unknown the caller hears
// about the web view. Both handles are in hand before anything is moved, and a failed lookup
// therefore changes nothing.
CommandResult reparent(Invoke& invoke, ReparentArgs args) {
  auto webview = target(invoke, args.label);
  if (!webview) return std::unexpected(std::move(webview.error()));
  auto window = webview->app_handle().manager().get_window(args.window);
  // An empty lookup result carries no error of its own, so one is made here.
  if (!window) return std::unexpected(Error(ErrorKind::WindowNotFound));
  if (auto moved = webview->reparent(*window); !moved) return std::unexpected(std::move(moved.error()));
  return boost::json::value(nullptr);
}

// Does not go through `on_target`, because that helper answers null and this command has to return
// the dispatcher's reading as an object with `x` and `y`.
CommandResult webview_position(Invoke& invoke, LabelArgs args) {
  auto webview = target(invoke, args.label);
  if (!webview) return std::unexpected(std::move(webview.error()));
  auto position = webview->dispatcher().position();
  if (!position) return std::unexpected(Error(position.error()));
  return boost::json::value(boost::json::object{{"x", position->x}, {"y", position->y}});
}

// Same path as `webview_position`, with the size answered under `width` and `height`.
CommandResult webview_size(Invoke& invoke, LabelArgs args) {
  auto webview = target(invoke, args.label);
  if (!webview) return std::unexpected(std::move(webview.error()));
  auto size = webview->dispatcher().size();
  if (!size) return std::unexpected(Error(size.error()));
  return boost::json::value(boost::json::object{{"width", size->width}, {"height", size->height}});
}

// The native web view goes first: when it cannot be closed, the registry keeps it.
CommandResult webview_close(Invoke& invoke, LabelArgs args) {
  auto webview = target(invoke, args.label);
  if (!webview) return std::unexpected(std::move(webview.error()));
  if (auto closed = webview->dispatcher().close(); !closed) return std::unexpected(Error(closed.error()));
  // Reached only after the native close succeeded. The label comes from the resolved web view
  // rather than from `args.label`, which may be empty when a page closes itself. The result is
  // held in a named local so that its lifetime extends to the end of the function.
  auto removed = webview->app_handle().manager().on_webview_close(webview->label());
  return boost::json::value(nullptr);
}  // the removed handle is dropped here, outside the registry's lock

using Dispatcher = runtime::NativeWebviewDispatcher;

}  // namespace

const CommandTable& webview_commands() {
  // Built on the first call and shared from then on; C++ makes that initialisation thread-safe.
  // The names are what pages send, so renaming one breaks its callers. `create_webview` is a row
  // whose handler does nothing but answer `UnstableFeature`, so a page gets that error rather than
  // a missing command.
  static const CommandTable table{
      async_command<kCreateArgs>("create_webview_window", create_webview_window),
      command("create_webview",
              [](Invoke&) -> CommandResult { return std::unexpected(Error(ErrorKind::UnstableFeature)); }),
      command("get_all_webviews", get_all_webviews),
      command<kReparentArgs>("reparent", reparent),
      command<kLabelArgs>("webview_position", webview_position),
      command<kLabelArgs>("webview_size", webview_size),
      command<kPositionArgs>("set_webview_position",
                                   [](Invoke& invoke, PositionArgs args) -> CommandResult {
                                     // Capturing `args` by reference is sound because `on_target`
                                     // runs the lambda before it returns. An operation that kept
                                     // the lambda for later would need its own copy; the same
                                     // holds for the setters that follow.
                                     return on_target(invoke, args.label, [&](const Dispatcher& d) {
                                       return d.set_position(args.value);
                                     });
                                   }),
      command<kSizeArgs>("set_webview_size",
                               [](Invoke& invoke, SizeArgs args) -> CommandResult {
                                 return on_target(invoke, args.label,
                                                  [&](const Dispatcher& d) { return d.set_size(args.value); });
                               }),
      command<kBoolArgs>("set_webview_auto_resize",
                               [](Invoke& invoke, BoolArgs args) -> CommandResult {
                                 return on_target(invoke, args.label,
                                                  [&](const Dispatcher& d) { return d.set_auto_resize(args.value); });
                               }),
      command<kZoomArgs>("set_webview_zoom",
                               [](Invoke& invoke, ZoomArgs args) -> CommandResult {
                                 return on_target(invoke, args.label,
                                                  [&](const Dispatcher& d) { return d.set_zoom(args.value); });
                               }),
      command<kColorArgs>("set_webview_background_color",
                                [](Invoke& invoke, ColorArgs args) -> CommandResult {
                                  return on_target(invoke, args.label, [&](const Dispatcher& d) {
                                    // The optional is passed through as it is, so that an empty
                                    // one reaches the dispatcher as a request to clear the colour.
                                    return d.set_background_color(args.value);
                                  });
                                }),
      forward("set_webview_focus", [](const Dispatcher& d) { return d.set_focus(); }),
      forward("webview_show", [](const Dispatcher& d) { return d.show(); }),
      forward("webview_hide", [](const Dispatcher& d) { return d.hide(); }),
      command<kLabelArgs>("webview_close", webview_close),
      forward("print", [](const Dispatcher& d) { return d.print(); }),
      forward("clear_all_browsing_data", [](const Dispatcher& d) { return d.clear_all_browsing_data(); }),
      permission_only("internal_toggle_devtools"),
  };
  return table;
}

}  // namespace veyra::webview

namespace veyra {

// The handler comes from the static table, so the plugin does not depend on a table that ends with
// this call.
std::unique_ptr<Plugin> webview_plugin() {
  return PluginBuilder("webview").invoke_handler(webview::webview_commands().handler()).build();
}

}  // namespace veyra
