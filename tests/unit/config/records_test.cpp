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
  for (const std::string_view text : {"1.0.0", "0.0.0", "10.20.30", "1.2.3-beta.1", "1.2.3-0.a-b.0",
                                      "1.2.3+build.5", "1.2.3-rc.1+sha.abc-def", "18446744073709551615.0.0"}) {
    auto version = SemVer::parse(text);
    ASSERT_TRUE(version.has_value()) << text << ": " << version.error().message();
    EXPECT_EQ(version->to_text(), text);
  }
  auto version = SemVer::parse("1.2.3-rc.1+b7");
  ASSERT_TRUE(version.has_value());
  EXPECT_EQ(*version, (SemVer{1, 2, 3, "rc.1", "b7"}));
}

TEST(SemVer, RefusesMalformedTexts) {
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

}  // namespace
}  // namespace veyra::config
