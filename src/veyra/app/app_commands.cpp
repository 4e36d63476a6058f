#include "veyra/app/app_commands.hpp"

#include "veyra/app/app_manager.hpp"
#include "veyra/app/bridge/command_table.hpp"
#include "veyra/app/bundle_marker.hpp"
#include "veyra/app/image.hpp"
#include "veyra/app/resource_release.hpp"
#include "veyra/config/argument_error.hpp"
#include "veyra/config/argument_reader.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace veyra {
namespace {

template <typename Record, std::size_t N>
std::expected<Record, Error> read(std::string_view command, const std::array<config::ArgumentField<Record>, N>& table,
                                  const boost::json::value& args) {
  auto record = config::read_arguments(table, args);
  if (!record) {
    const auto& error = record.error();
    if (error.kind == config::ArgumentErrorKind::InvalidValue) {
      return std::unexpected(Error(ErrorKind::InvalidArgs, {error.key, command, error.cause.message()}));
    }
    return std::unexpected(Error::other(error.message(command)));
  }
  return std::move(*record);
}

struct NewImageArgs {
  std::vector<std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};
constexpr std::array kNewImageArgs{config::argument<&NewImageArgs::rgba>("rgba"),
                                   config::argument<&NewImageArgs::width>("width"),
                                   config::argument<&NewImageArgs::height>("height")};

struct RidArgs {
  std::uint32_t rid = 0;
};
constexpr std::array kRidArgs{config::argument<&RidArgs::rid>("rid")};

std::expected<boost::json::value, Error> add_image(const Webview& caller, NewImageArgs args) {
  return caller.resources().add(std::make_shared<Image>(std::move(args.rgba), args.width, args.height));
}

std::expected<boost::json::value, Error> image_rgba(const Webview& caller, RidArgs args) {
  auto image = caller.resources().get<Image>(args.rid);
  if (!image) return std::unexpected(image.error());
  const auto bytes = (*image)->rgba();
  boost::json::array out;
  out.reserve(bytes.size());
  for (auto byte : bytes) out.emplace_back(byte);
  return out;
}

std::expected<boost::json::value, Error> image_size(const Webview& caller, RidArgs args) {
  auto image = caller.resources().get<Image>(args.rid);
  if (!image) return std::unexpected(image.error());
  return boost::json::object{{"width", (*image)->width()}, {"height", (*image)->height()}};
}

std::expected<boost::json::value, Error> close_by_rid(const Webview& caller, RidArgs args) {
  if (auto closed = close_resource(caller, args.rid); !closed) return std::unexpected(closed.error());
  return nullptr;
}

}  // namespace

namespace app_commands {

boost::json::value name(const AppHandle& app) { return boost::json::string(app.package_info().name); }
boost::json::value version(const AppHandle& app) { return boost::json::string(app.package_info().version.to_text()); }
boost::json::value veyra_version() { return boost::json::string(kVeyraVersion); }
boost::json::value identifier(const AppHandle& app) { return boost::json::string(app.config().identifier); }
boost::json::value bundle_type() { return boost::json::string(config::to_text(current_bundle_type())); }
boost::json::value supports_multiple_windows() { return true; }

boost::json::value default_window_icon(const Webview& caller) {
  const auto& icon = caller.app_handle().manager().default_window_icon;
  if (!icon) return nullptr;
  return caller.resources().add(std::make_shared<Image>(icon->to_owned()));
}

}  // namespace app_commands

namespace image_commands {

std::expected<boost::json::value, Error> new_image(const Webview& caller, const boost::json::value& args) {
  auto read_args = read("new", kNewImageArgs, args);
  if (!read_args) return std::unexpected(read_args.error());
  return add_image(caller, std::move(*read_args));
}

std::expected<boost::json::value, Error> rgba(const Webview& caller, const boost::json::value& args) {
  auto read_args = read("rgba", kRidArgs, args);
  if (!read_args) return std::unexpected(read_args.error());
  return image_rgba(caller, *read_args);
}

std::expected<boost::json::value, Error> size(const Webview& caller, const boost::json::value& args) {
  auto read_args = read("size", kRidArgs, args);
  if (!read_args) return std::unexpected(read_args.error());
  return image_size(caller, *read_args);
}

std::expected<boost::json::value, Error> from_bytes() {
  return std::unexpected(Error::other("image decoding is not part of this build: from_bytes needs an image format"));
}

std::expected<boost::json::value, Error> from_path() {
  return std::unexpected(Error::other("image decoding is not part of this build: from_path needs an image format"));
}

}  // namespace image_commands

namespace resources_commands {

std::expected<boost::json::value, Error> close(const Webview& caller, const boost::json::value& args) {
  auto read_args = read("close", kRidArgs, args);
  if (!read_args) return std::unexpected(read_args.error());
  return close_by_rid(caller, *read_args);
}

}  // namespace resources_commands
}  // namespace veyra

// --- the command tables ---

namespace veyra {
namespace {

struct NoArgs {};

CommandResult json_reply(std::expected<boost::json::value, Error> result) {
  if (!result) return std::unexpected(std::move(result.error()));
  return std::move(*result);
}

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

const AppHandle& app_of(const Invoke& invoke) { return invoke.message.webview.app_handle(); }

CommandResult set_dock_visibility(Invoke& invoke, DockArgs args) {
  const auto& app = app_of(invoke);
  std::optional<Window> focused;
  for (const auto& window : app.manager().windows().all()) {
    if (window.dispatcher().is_focused().value_or(false)) {
      focused = window;
      break;
    }
  }
  if (auto sent = app.runtime().set_dock_visibility(args.visible); !sent) return std::unexpected(Error(sent.error()));
  if (focused) (void)focused->dispatcher().set_focus();
  return boost::json::value(nullptr);
}

CommandResult fetch_data_store_identifiers(Invoke& invoke, NoArgs) {
  auto resolver = invoke.resolver;
  auto asked = app_of(invoke).fetch_data_store_identifiers([resolver](std::vector<facility::DataStoreId> ids) {
    boost::json::array out;
    out.reserve(ids.size());
    for (const auto& id : ids) out.emplace_back(boost::json::array(id.begin(), id.end()));
    resolver.resolve(boost::json::value(std::move(out)));
  });
  if (!asked) return std::unexpected(asked.error());
  return deferred;
}

CommandResult remove_data_store(Invoke& invoke, DataStoreArgs args) {
  auto resolver = invoke.resolver;
  auto asked = app_of(invoke).remove_data_store(args.uuid, [resolver](std::expected<void, Error> done) {
    if (!done) return resolver.invoke_error(done.error());
    resolver.resolve(boost::json::value(nullptr));
  });
  if (!asked) return std::unexpected(asked.error());
  return deferred;
}

constexpr std::array<config::ArgumentField<NoArgs>, 0> kNoArgs{};

const CommandTable& app_command_table() {
  static const CommandTable table{
      command("name", [](Invoke& i) -> CommandResult { return app_commands::name(app_of(i)); }),
      command("version", [](Invoke& i) -> CommandResult { return app_commands::version(app_of(i)); }),
      command("veyra_version", [](Invoke&) -> CommandResult { return app_commands::veyra_version(); }),
      command("identifier", [](Invoke& i) -> CommandResult { return app_commands::identifier(app_of(i)); }),
      command("bundle_type", [](Invoke&) -> CommandResult { return app_commands::bundle_type(); }),
      command("supports_multiple_windows",
              [](Invoke&) -> CommandResult { return app_commands::supports_multiple_windows(); }),
      command("default_window_icon",
              [](Invoke& i) -> CommandResult { return app_commands::default_window_icon(i.message.webview); }),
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
      command<kThemeArgs>("set_app_theme",
                          [](Invoke& i, ThemeArgs args) -> CommandResult {
                            app_of(i).set_theme(args.theme);
                            return boost::json::value(nullptr);
                          }),
      command<kDockArgs>("set_dock_visibility", set_dock_visibility),
      command<kNoArgs>("fetch_data_store_identifiers", fetch_data_store_identifiers),
      command<kDataStoreArgs>("remove_data_store", remove_data_store),
      permission_only("register_listener"),
      permission_only("remove_listener"),
  };
  return table;
}

const CommandTable& image_command_table() {
  static const CommandTable table{
      command<kNewImageArgs>(
          "new", [](Invoke& i, NewImageArgs a) { return json_reply(add_image(i.message.webview, std::move(a))); }),
      command<kRidArgs>("rgba", [](Invoke& i, RidArgs a) { return json_reply(image_rgba(i.message.webview, a)); }),
      command<kRidArgs>("size", [](Invoke& i, RidArgs a) { return json_reply(image_size(i.message.webview, a)); }),
      command("from_bytes", [](Invoke&) -> CommandResult { return json_reply(image_commands::from_bytes()); }),
      command("from_path", [](Invoke&) -> CommandResult { return json_reply(image_commands::from_path()); }),
  };
  return table;
}

const CommandTable& resources_command_table() {
  static const CommandTable table{
      command<kRidArgs>("close", [](Invoke& i, RidArgs a) { return json_reply(close_by_rid(i.message.webview, a)); }),
  };
  return table;
}

}  // namespace

std::unique_ptr<Plugin> app_plugin() { return PluginBuilder("app").invoke_handler(app_command_table().handler()).build(); }
std::unique_ptr<Plugin> image_plugin() {
  return PluginBuilder("image").invoke_handler(image_command_table().handler()).build();
}
std::unique_ptr<Plugin> resources_plugin() {
  return PluginBuilder("resources").invoke_handler(resources_command_table().handler()).build();
}

}  // namespace veyra
