/*
 * Checks how plugins are named, registered, replaced, set up and called. A plugin enters through
 * the Builder before the build or through the handle after it; its settings are then read and its
 * set-up hook runs, and a failure comes back as an error with the plugin's name. Invokes go to a
 * plugin by name, while navigation asks one plugin after another. The hooks write to variables of
 * the test, so their calls and order can be compared.
 */
#include "app_fixture.hpp"
#include "veyra/app/bridge/invoke.hpp"

#include <boost/json/serialize.hpp>

namespace veyra {
namespace {

using testing::AppTest;

TEST(PluginBuilder, RefusesExactlyTheReservedNames) {
  for (const char* reserved : {"veyra", "core"}) {
    auto built = PluginBuilder(reserved).try_build();
    ASSERT_FALSE(built.has_value()) << reserved;
    EXPECT_EQ(built.error().name, reserved);
  }
  // The comparison is exact and minds case: "Core", "core2" and even an empty name pass.
  for (const char* allowed : {"Core", "VEYRA", "core2", ""}) EXPECT_TRUE(PluginBuilder(allowed).try_build().has_value());
}

TEST(PluginBuilderDeathTest, BuildStopsTheProgramOnAReservedName) {
  // Where try_build returns the error, build ends the program with status 101, so this runs in a
  // child process.
  EXPECT_EXIT(PluginBuilder("core").build(), ::testing::ExitedWithCode(101), "valid plugin: plugin name `core` is reserved");
}

TEST_F(AppTest, ARegisteredPluginReplacesItsNamesakeAtTheEndAndDropsIt) {
  build();
  // The drop hooks hold a reference to this list, so the plugins must go before it does. The
  // fixture's app would outlive the list, which is one more reason why the test resets it before
  // returning.
  std::vector<std::string> dropped;
  auto make = [&](std::string tag) {
    // The tag is captured by value, as the hook is called long after make has returned.
    return PluginBuilder("extra").on_drop([&dropped, tag](const AppHandle&) { dropped.push_back(tag); }).build();
  };
  ASSERT_TRUE(handle().plugin(make("first")));
  ASSERT_TRUE(handle().plugin(PluginBuilder("other").build()));
  ASSERT_TRUE(handle().plugin(make("second")));
  EXPECT_EQ(dropped, (std::vector<std::string>{"first"}));
  const auto names = plugin_names();
  // After the first two calls the store ends in extra, other. The third takes out the old extra
  // and appends the new one, which leaves other, extra.
  EXPECT_EQ(names.back(), "extra");
  EXPECT_EQ(names[names.size() - 2], "other");
  EXPECT_EQ(std::count(names.begin(), names.end(), "extra"), 1);

  // The survivor's drop hook runs when the application goes.
  app.reset();
  EXPECT_EQ(dropped, (std::vector<std::string>{"first", "second"}));
}

TEST_F(AppTest, PluginSettingsComeFromTheConfigurationOrAreNull) {
  auto context = testing::test_context();
  // Settings are found by plugin name: this entry goes to the plugin "typed", and "unset" has
  // none.
  context.config.plugins.emplace("typed", boost::json::object{{"level", 3}});
  build(Builder("macos"), std::move(context));

  std::vector<std::string> seen;
  auto reader = [](const boost::json::value& v) -> std::expected<void, std::string> {
    if (v.is_object() && v.as_object().contains("level")) return {};
    return std::unexpected("missing field `level`");
  };
  auto setup = [&](const AppHandle&, const PluginApi& api) -> std::expected<void, Error> {
    // Records the settings as the hook receives them; a plugin with no entry in the configuration
    // gets null, not a missing value.
    seen.push_back(api.name + "=" + boost::json::serialize(*api.settings));
    return {};
  };
  ASSERT_TRUE(handle().plugin(PluginBuilder("typed").settings_reader(reader).setup(setup).build()));
  ASSERT_TRUE(handle().plugin(PluginBuilder("unset").setup(setup).build()));
  EXPECT_EQ(seen, (std::vector<std::string>{"typed={\"level\":3}", "unset=null"}));

  // A plugin without settings accepts only null.
  auto refused = handle().plugin(PluginBuilder("typed").setup(setup).build());
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().text(),
            "failed to initialize plugin `typed`: Error deserializing 'plugins.typed' within your Veyra "
            "configuration: invalid type: object, expected unit");
  // The refused plugin was dropped; the earlier one stays.
  const auto names = plugin_names();
  EXPECT_EQ(std::count(names.begin(), names.end(), "typed"), 1);
}

TEST_F(AppTest, ASetupHookErrorNamesThePlugin) {
  build();
  // The hook's own text, "no disk", must come through unchanged behind a prefix that names the
  // plugin.
  auto failed = handle().plugin(PluginBuilder("broken")
                                    .setup([](const AppHandle&, const PluginApi&) -> std::expected<void, Error> {
                                      return std::unexpected(Error::other("no disk"));
                                    })
                                    .build());
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error().text(), "failed to initialize plugin `broken`: no disk");
}

TEST_F(AppTest, SetupHooksRunOnceThoughEveryPluginIsInitializedTwice) {
  int setups = 0;
  Builder builder("macos");
  builder.plugin(PluginBuilder("counted")
                     .setup([&](const AppHandle&, const PluginApi&) -> std::expected<void, Error> {
                       ++setups;
                       return {};
                     })
                     .build());
  build(std::move(builder));
  {
    // The build has already initialized the store once. This second pass must succeed too, and
    // leave the counter at 1.
    ASSERT_TRUE(manager().plugins().initialize_all(handle(), manager().config.plugins));
  }
  EXPECT_EQ(setups, 1);
}

TEST_F(AppTest, AnInvokeForAnUnknownPluginIsRejectedAndNoPluginSeesIt) {
  bool seen = false;
  Builder builder("macos");
  // The assignment is also the return value, so the handler would note the call and answer true.
  builder.plugin(PluginBuilder("known").invoke_handler([&](Invoke&) { return seen = true; }).build());
  build(std::move(builder));

  std::optional<InvokeResponse> answer;
  // Put together by hand with ids of 0: the loop has not run in this test, so set-up has created
  // no window to take a web view from.
  Webview webview(handle(), "main", Window(handle(), "main", runtime::NativeWindowDispatcher(0, handle().runtime().context())),
                  runtime::NativeWebviewDispatcher(std::make_shared<runtime::WindowIdCell>(0), 0,
                                                   handle().runtime().context()));
  Invoke invoke{InvokeMessage{webview, "ping", boost::json::value(), {}},
                InvokeResolver("plugin:nowhere|ping", [&](InvokeResponse response) { answer = std::move(response); }),
                std::nullopt};
  // True although no plugin has that name: the invoke has been answered, with a rejection.
  EXPECT_TRUE(manager().plugins().extend_api("nowhere", invoke));
  EXPECT_FALSE(seen);
  ASSERT_TRUE(answer.has_value());
  // There are two layers here: the optional tells that an answer came, and the response inside it
  // holds the error.
  ASSERT_FALSE(answer->has_value());
  EXPECT_EQ(answer->error(), boost::json::value("plugin nowhere not found"));
}

// A command runs outside the store's lock, on a reference of its own: it may
// register plugins (here, one that replaces its own) and reach the other
// hooks, and its plugin is dropped only once the command has returned.
TEST_F(AppTest, ACommandMayReplaceItsOwnPluginAndRunsOnUntilItReturns) {
  std::vector<std::string> seen;
  Builder builder("macos");
  builder.plugin(PluginBuilder("swap")
                     .invoke_handler([&](Invoke&) {
                       seen.push_back("command starts");
                       EXPECT_TRUE(handle().plugin(PluginBuilder("swap").build()));
                       EXPECT_FALSE(manager().plugins().initialization_scripts().empty());
                       seen.push_back("command ends");
                       return true;
                     })
                     .on_drop([&](const AppHandle&) { seen.push_back("first swap dropped"); })
                     .js_init_script("void 0;")
                     .build());
  build(std::move(builder));

  Webview webview(handle(), "main", Window(handle(), "main", runtime::NativeWindowDispatcher(0, handle().runtime().context())),
                  runtime::NativeWebviewDispatcher(std::make_shared<runtime::WindowIdCell>(0), 0,
                                                   handle().runtime().context()));
  Invoke invoke{InvokeMessage{webview, "go", boost::json::value(), {}},
                InvokeResolver("plugin:swap|go", [](InvokeResponse) {}), std::nullopt};
  EXPECT_TRUE(manager().plugins().extend_api("swap", invoke));
  EXPECT_EQ(seen, (std::vector<std::string>{"command starts", "command ends", "first swap dropped"}));
}

TEST_F(AppTest, NavigationStopsAtTheFirstPluginThatRefuses) {
  std::vector<std::string> asked;
  auto plugin = [&](std::string name, bool allow) {
    return PluginBuilder(name)
        .on_navigation([&asked, name, allow](const Webview&, std::string_view) {
          asked.push_back(name);
          return allow;
        })
        .build();
  };
  config::WindowConfig window;
  // The label keeps its default, and the lookup of "main" below relies on that.
  window.url = config::WebviewUrl::from_text("https://app.example/");
  build(Builder("macos"), testing::test_context({window}));
  facility.loop().set_return_when_idle(true);
  app->run_return([](const AppHandle&, RunEvent&) {});  // set-up creates the window and its web view
  // Registered after the run, so the load of the start page cannot leave entries in the list.
  ASSERT_TRUE(handle().plugin(plugin("a", true)));
  ASSERT_TRUE(handle().plugin(plugin("b", false)));
  ASSERT_TRUE(handle().plugin(plugin("c", true)));
  auto webview = manager().get_webview("main");
  ASSERT_TRUE(webview.has_value());
  EXPECT_FALSE(manager().plugins().on_navigation(*webview, "https://example.com/"));
  // The consent of "a" lets the question pass on, the refusal of "b" settles it, and "c" is not
  // asked.
  EXPECT_EQ(asked, (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace veyra
