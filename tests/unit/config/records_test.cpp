/*
 * Checks semantic version parsing and the plain configuration records. Version texts go through
 * SemVer::parse and back through to_text, and malformed ones must give an InvalidVersion error.
 * The record tests pin default values that an application relies on when it leaves a setting out,
 * and show that a whole Config can be built as one constant expression of nested initializers.
 */
#include "veyra/config/bundle_config.hpp"
#include "veyra/config/config.hpp"
#include "veyra/config/package_info.hpp"
#include "veyra/config/semver.hpp"

#include <gtest/gtest.h>

#include <string_view>
#include <variant>

namespace veyra::config {
namespace {

TEST(SemVer, ParsesAndWritesBackWellFormedVersions) {
  // Edge cases among these are a lone `0` as a pre-release part, hyphens inside a part, and
  // 18446744073709551615, which is 2^64 - 1 and the largest number a 64-bit field can hold.
  for (const std::string_view text : {"1.0.0", "0.0.0", "10.20.30", "1.2.3-beta.1", "1.2.3-0.a-b.0",
                                      "1.2.3+build.5", "1.2.3-rc.1+sha.abc-def", "18446744073709551615.0.0"}) {
    auto version = SemVer::parse(text);
    ASSERT_TRUE(version.has_value()) << text << ": " << version.error().message();
    EXPECT_EQ(version->to_text(), text);
  }
  auto version = SemVer::parse("1.2.3-rc.1+b7");
  ASSERT_TRUE(version.has_value());
  // The text after the hyphen and the text after the plus sign are stored apart and without their
  // signs.
  EXPECT_EQ(*version, (SemVer{1, 2, 3, "rc.1", "b7"}));
}

TEST(SemVer, RefusesMalformedTexts) {
  // Leading zeros are refused in the three numbers and in a numeric pre-release part such as `01`,
  // though `0` alone is fine. Empty parts, an underscore, a second plus sign, a leading blank and
  // a leading `v` fail as well. The last text is 2^64, one more than fits, and must be an error
  // rather than wrap to 0.
  for (const std::string_view text : {"", "1", "1.0", "1.0.0.0", "01.0.0", "1.0.00", "1..0", "v1.0.0", " 1.0.0",
                                      "1.0.0-", "1.0.0+", "1.0.0-01", "1.0.0-a..b", "1.0.0-a_b", "1.0.0+a+b",
                                      "1.-1.0", "18446744073709551616.0.0"}) {
    auto version = SemVer::parse(text);
    ASSERT_FALSE(version.has_value()) << text;
    EXPECT_EQ(version.error().kind, ConfigErrorKind::InvalidVersion) << text;
  }
  EXPECT_EQ(SemVer::parse("1.0").error().message(), "invalid semantic version `1.0`: expected major.minor.patch");
}

TEST(Records, DefaultsAreThoseOfAnUnconfiguredApplication) {
  const Config config;
  // These values are what a product gets without asking, so a changed default shows up here first.
  EXPECT_TRUE(config.app.windows.empty());
  EXPECT_FALSE(config.app.security.csp.has_value());
  EXPECT_TRUE(config.app.security.dangerous_disable_asset_csp_modification.can_modify("script-src"));
  EXPECT_FALSE(config.app.security.asset_protocol.enable);
  EXPECT_TRUE(std::holds_alternative<PatternBrownfield>(config.app.security.pattern));
  EXPECT_TRUE(config.plugins.empty());
  EXPECT_EQ(config.bundle.macos.minimum_system_version, "10.13");
  EXPECT_EQ(config.bundle.linux_packages.rpm.release, "1");
  EXPECT_EQ(to_text(BundleType::AppImage), "appimage");
  EXPECT_EQ(to_text(BundleType::Nsis), "nsis");
}

// The shape a product's compiled-in configuration takes: designated
// initializers name only what differs from the defaults.
TEST(Records, AConfigurationCanBeWrittenWithDesignatedInitializers) {
  // C++ requires designators in the order in which the members are declared, so reordering members
  // of these records stops this from compiling.
  const Config config{
      .product_name = "Example",
      .version = "1.0.0",
      .identifier = "com.example.app",
      .app = AppConfig{.windows = {WindowConfig{.label = "main",
                                                .url = WebviewUrl::from_text("https://example.com/"),
                                                .width = 1280,
                                                .height = 820,
                                                .min_width = 720,
                                                .min_height = 480,
                                                .title = "Example"}}},
      .build = BuildConfig{.frontend_dist = FrontendDist{std::filesystem::path("../dist")}},
      .bundle = BundleConfig{.icon = {"icons/32x32.png", "icons/icon.icns"}},
  };
  const WindowConfig& window = config.app.windows.at(0);
  // The kind was never set by hand; from_text derived it from the https scheme.
  EXPECT_EQ(window.url.kind, WebviewUrl::Kind::External);
  EXPECT_EQ(window.min_width, 720);
  // Members left out of the initializer keep their defaults, here resizable and the title bar
  // style.
  EXPECT_TRUE(window.resizable);
  EXPECT_EQ(window.title_bar_style, TitleBarStyle::Visible);
  const PackageInfo info{"Example", SemVer{1, 0, 0, {}, {}}, "you", "A Veyra App", "app"};
  EXPECT_EQ(info.version.to_text(), "1.0.0");
}

}  // namespace
}  // namespace veyra::config
