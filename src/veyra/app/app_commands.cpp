/*
 * Answers the page commands of three plugins. A handler gets the Invoke, some also an argument
 * struct whose fields are tied to JSON names by a constexpr array, and returns a JSON value or an
 * error. Image commands share the calling web view's resource table: creating an image yields an
 * id that the reading and closing commands take back. The two data store commands instead return
 * deferred and settle later through the resolver. The tables are built on first use and the
 * plugins take their handlers from them.
 */
#include "veyra/app/app_commands.hpp"

#include "veyra/app/app_manager.hpp"
#include "veyra/app/bridge/command_table.hpp"
#include "veyra/app/bundle_marker.hpp"
#include "veyra/app/image.hpp"
#include "veyra/app/resource_release.hpp"
#include "veyra/config/argument_reader.hpp"

#include <fmt/format.h>

#include <array>
#include <cstdint>
#include <vector>

namespace veyra {
namespace {

struct NewImageArgs {
  std::vector<std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};
// Pairs JSON argument names with the fields they fill. The tables take these arrays as template
// arguments, so they must stay constexpr.
constexpr std::array kNewImageArgs{config::argument<&NewImageArgs::rgba>("rgba"),
                                   config::argument<&NewImageArgs::width>("width"),
                                   config::argument<&NewImageArgs::height>("height")};

struct RidArgs {
  std::uint32_t rid = 0;
};
constexpr std::array kRidArgs{config::argument<&RidArgs::rid>("rid")};

// Each image and resource command acts on the caller's resource table.
CommandResult new_image(Invoke& invoke, NewImageArgs args) {
  // The pixels are moved into the image, and the table shares ownership of it; the page gets only
  // the id.
  auto image = std::make_shared<Image>(std::move(args.rgba), args.width, args.height);
  return boost::json::value(invoke.message.webview.resources().add(std::move(image)));
}

CommandResult image_rgba(Invoke& invoke, RidArgs args) {
  // The id is looked up in the calling web view's own table and as an Image; a failed lookup
  // becomes the command's error.
  auto image = invoke.message.webview.resources().get<Image>(args.rid);
  if (!image) return std::unexpected(image.error());
  const auto bytes = (*image)->rgba();
  // Each byte becomes one JSON number, so a 2 by 2 image at four bytes a pixel answers an array of
  // 16 numbers.
  boost::json::array out;
  out.reserve(bytes.size());
  for (auto byte : bytes) out.emplace_back(byte);
  return boost::json::value(std::move(out));
}

CommandResult image_size(Invoke& invoke, RidArgs args) {
  auto image = invoke.message.webview.resources().get<Image>(args.rid);
  if (!image) return std::unexpected(image.error());
  return boost::json::value(boost::json::object{{"width", (*image)->width()}, {"height", (*image)->height()}});
}

// Takes any resource id, not only an image's, and answers null once the resource is closed.
CommandResult close_by_rid(Invoke& invoke, RidArgs args) {
  if (auto closed = close_resource(invoke.message.webview, args.rid); !closed) return std::unexpected(closed.error());
  return boost::json::value(nullptr);
}

// A copy of the default window icon as a new image in the caller's table: its id, or null.
CommandResult default_window_icon(Invoke& invoke) {
  const auto& caller = invoke.message.webview;
  const auto& icon = caller.app_handle().manager().default_window_icon;
  if (!icon) return boost::json::value(nullptr);
  // Each call adds a new entry, so two calls give the page two images to close separately. Closing
  // them leaves the manager's icon in place.
  return boost::json::value(caller.resources().add(std::make_shared<Image>(icon->to_owned())));
}

// This build decodes no image formats.
CommandResult no_image_decoding(std::string_view command) {
  return std::unexpected(
      Error::other(fmt::format("image decoding is not part of this build: {} needs an image format", command)));
}

struct NoArgs {};

// An empty theme is passed on as it is: the runtime then receives an empty optional rather than
// Light or Dark.
struct ThemeArgs {
  std::optional<config::Theme> theme;
};
constexpr std::array kThemeArgs{config::argument<&ThemeArgs::theme>("theme")};

struct DockArgs {
  bool visible = false;
};
constexpr std::array kDockArgs{config::argument<&DockArgs::visible>("visible")};

struct DataStoreArgs {
  config::DataStoreIdentifier uuid{};
};
constexpr std::array kDataStoreArgs{config::argument<&DataStoreArgs::uuid>("uuid")};

// The reference is reached through the invoke, so use it only while the invoke lives. Work that
// outlasts the call needs its own copies.
const AppHandle& app_of(const Invoke& invoke) { return invoke.message.webview.app_handle(); }

boost::json::value text_value(std::string_view text) { return boost::json::string(text); }

// Changes the dock visibility and then gives the focus back to the window that had it.
CommandResult set_dock_visibility(Invoke& invoke, DockArgs args) {
  const auto& app = app_of(invoke);
  std::optional<Window> focused;
  // The focused window is looked up before the change, because the change itself can take the
  // focus away. A window whose focus query fails counts as not focused, and the search stops at
  // the first match.
  for (const auto& window : app.manager().windows().all()) {
    if (window.dispatcher().is_focused().value_or(false)) {
      focused = window;
      break;
    }
  }
  // The runtime is called directly here, not through AppHandle, so its error must be wrapped into
  // an application error by hand.
  if (auto sent = app.runtime().set_dock_visibility(args.visible); !sent) return std::unexpected(Error(sent.error()));
  // Restoring the focus is best effort: its failure does not fail the command, as the visibility
  // request was already accepted.
  if (focused) (void)focused->dispatcher().set_focus();
  return boost::json::value(nullptr);
}

CommandResult fetch_data_store_identifiers(Invoke& invoke, NoArgs) {
  // The callback may run after this function has returned, so it captures a copy of the resolver
  // and not the invoke reference.
  auto resolver = invoke.resolver;
  auto asked = app_of(invoke).fetch_data_store_identifiers([resolver](std::vector<facility::DataStoreId> ids) {
    boost::json::array out;
    out.reserve(ids.size());
    // An identifier is answered as an array of its byte values, so the page receives an array of
    // arrays.
    for (const auto& id : ids) out.emplace_back(boost::json::array(id.begin(), id.end()));
    resolver.resolve(boost::json::value(std::move(out)));
  });
  // A request that could not be made is answered here as an error; otherwise deferred leaves the
  // answer to the callback.
  if (!asked) return std::unexpected(asked.error());
  return deferred;
}

CommandResult remove_data_store(Invoke& invoke, DataStoreArgs args) {
  auto resolver = invoke.resolver;
  // Failure can arrive at two points: removal errors come through this callback, while a request
  // that could not be sent is returned below.
  auto asked = app_of(invoke).remove_data_store(args.uuid, [resolver](std::expected<void, Error> done) {
    if (!done) return resolver.invoke_error(done.error());
    resolver.resolve(boost::json::value(nullptr));
  });
  if (!asked) return std::unexpected(asked.error());
  return deferred;
}

// The async rows take a field list as template argument, so a command without arguments still
// needs NoArgs and this empty list.
constexpr std::array<config::ArgumentField<NoArgs>, 0> kNoArgs{};

}  // namespace

// Rows with plain handlers read what the manager holds or make a quick runtime request. The
// permission_only rows name a command without giving it a handler here.
const CommandTable& app_command_table() {
  static const CommandTable table{
      command("name", [](Invoke& i) -> CommandResult { return text_value(app_of(i).package_info().name); }),
      command("version",
              [](Invoke& i) -> CommandResult { return text_value(app_of(i).package_info().version.to_text()); }),
      command("veyra_version", [](Invoke&) -> CommandResult { return text_value(kVeyraVersion); }),
      command("identifier", [](Invoke& i) -> CommandResult { return text_value(app_of(i).config().identifier); }),
      command("bundle_type",
              [](Invoke&) -> CommandResult { return text_value(config::to_text(current_bundle_type())); }),
      command("supports_multiple_windows", [](Invoke&) -> CommandResult { return boost::json::value(true); }),
      command("default_window_icon", default_window_icon),
      command("app_show",
              [](Invoke& i) -> CommandResult {
                if (auto shown = app_of(i).show(); !shown) return std::unexpected(shown.error());
                return boost::json::value(nullptr);
              }),
      command("app_hide",
              [](Invoke& i) -> CommandResult {
                if (auto hidden = app_of(i).hide(); !hidden) return std::unexpected(hidden.error());
                return boost::json::value(nullptr);
              }),
      async_command<kThemeArgs>("set_app_theme",
                                [](Invoke& i, ThemeArgs args) -> CommandResult {
                                  // The theme call drops a send error, so this command answers
                                  // null even when the runtime did not take the request.
                                  app_of(i).set_theme(args.theme);
                                  return boost::json::value(nullptr);
                                }),
      async_command<kDockArgs>("set_dock_visibility", set_dock_visibility),
      async_command<kNoArgs>("fetch_data_store_identifiers", fetch_data_store_identifiers),
      async_command<kDataStoreArgs>("remove_data_store", remove_data_store),
      permission_only("register_listener"),
      permission_only("remove_listener"),
  };
  return table;
}

// The two decoding commands have rows although they can only fail, so a caller gets the
// explanatory text with the command's name in it.
const CommandTable& image_command_table() {
  static const CommandTable table{
      command<kNewImageArgs>("new", new_image),
      command<kRidArgs>("rgba", image_rgba),
      command<kRidArgs>("size", image_size),
      command("from_bytes", [](Invoke&) { return no_image_decoding("from_bytes"); }),
      command("from_path", [](Invoke&) { return no_image_decoding("from_path"); }),
  };
  return table;
}

const CommandTable& resources_command_table() {
  static const CommandTable table{
      command<kRidArgs>("close", close_by_rid),
  };
  return table;
}

// The handler comes from a function-local static table, which stays in place until the program
// ends.
std::unique_ptr<Plugin> app_plugin() { return PluginBuilder("app").invoke_handler(app_command_table().handler()).build(); }
std::unique_ptr<Plugin> image_plugin() {
  return PluginBuilder("image").invoke_handler(image_command_table().handler()).build();
}
std::unique_ptr<Plugin> resources_plugin() {
  return PluginBuilder("resources").invoke_handler(resources_command_table().handler()).build();
}

}  // namespace veyra
