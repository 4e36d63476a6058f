/*
 * Turns the compiled-in constants, icon pixels and access tables into the context the application
 * starts from. make_context calls config(), which checks the address through app_url(), and only
 * later version(), so a bad address is reported before a bad version.
 */
#include "tovenmark/context.hpp"

#include "tovenmark/access_tables.hpp"
#include "tovenmark/context_values.hpp"
#include "tovenmark/window_icon.hpp"
#include "veyra/config/semver.hpp"
#include "veyra/config/webview_url.hpp"
#include "veyra/ipc/access/core_manifests.hpp"

#include <fmt/format.h>

namespace tovenmark {
namespace {

using veyra::ContextPanic;
namespace cfg = veyra::config;

// Text that parses as some other kind of address is refused too, so the main window cannot be
// configured with anything but an external URL.
cfg::WebviewUrl app_url() {
  auto url = cfg::WebviewUrl::from_text(values::kAppUrl);
  if (url.kind != cfg::WebviewUrl::Kind::External) {
    throw ContextPanic(fmt::format("the web app address `{}` is not an http(s) URL", values::kAppUrl));
  }
  return url;
}

// config() copies the version as plain text, so a malformed one passes there and throws only here.
cfg::SemVer version() {
  auto parsed = cfg::SemVer::parse(values::kVersion);
  if (!parsed) throw ContextPanic(parsed.error().message());
  return *parsed;
}

}  // namespace

cfg::Config config() {
  cfg::Config c;
  c.product_name = std::string(values::kProductName);
  c.version = std::string(values::kVersion);
  c.identifier = std::string(values::kIdentifier);
  cfg::WindowConfig main;  // every other field keeps its default
  main.label = "main";
  main.url = app_url();
  main.width = 1280;
  main.height = 820;
  main.min_width = 720;
  main.min_height = 480;
  main.title = std::string(values::kProductName);
  // present_main_window raises the first configured window with create set, so a window pushed
  // ahead of this one could take its place.
  c.app.windows.push_back(std::move(main));
  c.build.frontend_dist = cfg::FrontendDist(std::filesystem::path("../dist"));
  c.bundle.icon = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                   "icons/icon.ico"};
  return c;
}

veyra::Context make_context(std::unique_ptr<veyra::EmbeddedAssets> assets) {
  veyra::Context context;
  context.config = tovenmark::config();
  context.assets = std::move(assets);
  // The pixel array must match the size given: 32 by 32 at 4 bytes each is 4096 bytes.
  context.default_window_icon = veyra::Image(std::span<const std::uint8_t>(kWindowIconRgba), kIconSize, kIconSize);
  context.package_info.name = std::string(values::kProductName);
  context.package_info.version = version();
  context.package_info.authors = "you";
  context.package_info.description = "A Veyra App";
  context.package_info.internal_name = "app";
  context.pattern = cfg::PatternBrownfield{};
  context.runtime_authority =
      veyra::RuntimeAuthority(veyra::acl::core_manifests(), veyra::acl::to_resolved(access_tables()));
  return context;
}

}  // namespace tovenmark
