/*
 * Checks what a Builder produces: the invoke key and the script rendered with it, then, after the
 * build, the plugin order, the shared state, the values handed to the manager and the application
 * info given to the facility. The first test uses a Builder alone. The others go through the
 * AppTest fixture, whose build takes the builder over and leaves a handle and a manager to
 * inspect.
 */
#include "app_fixture.hpp"
#include "veyra/app/environment.hpp"
#include "veyra/ipc/channel_data_queue.hpp"

#include <set>

namespace veyra {
namespace {

using testing::AppTest;

TEST(Builder, DrawsA20CharacterZ85InvokeKeyAndRendersItIntoTheInvokeScript) {
  const std::string_view alphabet =
      "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
  // Four builders must yield four different keys, so a constant key would fail the count at the
  // end.
  std::set<std::string> keys;
  for (int i = 0; i < 4; ++i) {
    Builder builder("macos");
    const auto& key = builder.invoke_key();
    ASSERT_EQ(key.size(), 20u);
    EXPECT_EQ(key.find_first_not_of(alphabet), std::string::npos) << key;
    keys.insert(key);
    const auto& script = builder.invoke_initialization_script();
    // The key appears as a JSON string inside a JavaScript string. The alphabet has no quote and
    // no backslash, so the key stands there unescaped.
    EXPECT_NE(script.find("JSON.parse('\"" + key + "\"')"), std::string::npos);
    EXPECT_NE(script.find("JSON.parse('\"macos\"')"), std::string::npos);
    EXPECT_NE(script.find("JSON.parse('\"plugin:__VEYRA_CHANNEL__|fetch\"')"), std::string::npos);
    EXPECT_EQ(script.find("__TEMPLATE_"), std::string::npos);
    EXPECT_EQ(script.find("__RAW_"), std::string::npos);
  }
  EXPECT_EQ(keys.size(), 4u);
}

TEST_F(AppTest, BuildRegistersTheBuiltInPluginsAfterTheApplicationsInTheirFixedOrder) {
  Builder builder("macos");
  builder.plugin(PluginBuilder("mine").build());
  build(std::move(builder));
  EXPECT_EQ(plugin_names(), (std::vector<std::string>{"mine", "path", "event", "window", "webview", "app", "resources",
                                                      "image", "menu", "__VEYRA_CHANNEL__"}));
}

TEST_F(AppTest, BuildPutsTheSharedStateInPlace) {
  build();
  auto& state = handle().state();
  ASSERT_NE(state.try_get<Env>(), nullptr);
  EXPECT_FALSE(state.try_get<Env>()->args.empty());  // at least the program's own name
  EXPECT_NE(state.try_get<Scopes>(), nullptr);
  EXPECT_NE(state.try_get<ChannelDataQueue>(), nullptr);
}

TEST_F(AppTest, BuildHandsTheContextToTheManager) {
  Builder builder("macos");
  // A copy, since the builder is moved away on the next line and the key is compared after that.
  const auto key = builder.invoke_key();
  build(std::move(builder));
  EXPECT_EQ(manager().webview_manager.invoke_key, key);
  EXPECT_EQ(manager().package_info.name, "Tovenmark Dev");
  EXPECT_EQ(manager().config.identifier, "com.varnholt.quillet.desktop.dev");
  ASSERT_TRUE(manager().default_window_icon.has_value());
  EXPECT_EQ(manager().default_window_icon->rgba().size(), 4096u);
  ASSERT_NE(manager().assets, nullptr);
  EXPECT_TRUE(manager().assets->get("/index.html").has_value());
}

TEST_F(AppTest, BuildNamesTheApplicationToTheFacilityWithThePackagesNameAndVersion) {
  auto context = testing::test_context();
  context.package_info.name = "Probe App";
  context.package_info.version = config::SemVer{.major = 3, .minor = 14, .patch = 15, .pre_release = "rc.1"};
  build(Builder("macos"), std::move(context));
  // The pre-release part is not passed on: 3.14.15 with rc.1 arrives as 3, 14, 15.
  EXPECT_EQ(facility.application_info(), (veyra::facility::ApplicationInfo{"Probe App", 3, 14, 15}));
}

}  // namespace
}  // namespace veyra
