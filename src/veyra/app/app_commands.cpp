#include "veyra/app/app_commands.hpp"

#include "veyra/app/app_manager.hpp"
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

std::expected<std::shared_ptr<Image>, Error> image_of(std::string_view command, const Webview& caller,
                                                      const boost::json::value& args) {
  auto read_args = read(command, kRidArgs, args);
  if (!read_args) return std::unexpected(read_args.error());
  return caller.resources().get<Image>(read_args->rid);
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
  auto image = std::make_shared<Image>(std::move(read_args->rgba), read_args->width, read_args->height);
  return caller.resources().add(std::move(image));
}

std::expected<boost::json::value, Error> rgba(const Webview& caller, const boost::json::value& args) {
  auto image = image_of("rgba", caller, args);
  if (!image) return std::unexpected(image.error());
  const auto bytes = (*image)->rgba();
  boost::json::array out;
  out.reserve(bytes.size());
  for (auto byte : bytes) out.emplace_back(byte);
  return out;
}

std::expected<boost::json::value, Error> size(const Webview& caller, const boost::json::value& args) {
  auto image = image_of("size", caller, args);
  if (!image) return std::unexpected(image.error());
  return boost::json::object{{"width", (*image)->width()}, {"height", (*image)->height()}};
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
  if (auto closed = close_resource(caller, read_args->rid); !closed) return std::unexpected(closed.error());
  return nullptr;
}

}  // namespace resources_commands
}  // namespace veyra
