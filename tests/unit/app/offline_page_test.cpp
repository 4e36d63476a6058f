// The configured windows whose start page is remote get the product's offline
// page; a window on the application's own scheme does not.

#include "app_fixture.hpp"
#include "veyra/runtime/main_thread_context.hpp"

namespace veyra {
namespace {

using testing::AppTest;

TEST_F(AppTest, AConfiguredRemoteStartPageGetsTheOfflinePageAndAnAppPageDoesNot) {
  config::WindowConfig remote;
  remote.label = "main";
  remote.url = config::WebviewUrl::from_text("https://app.example/");
  config::WindowConfig local;
  local.label = "local";
  local.url = config::WebviewUrl::from_text("index.html");
  build(Builder("macos"), testing::test_context({remote, local}));
  facility.loop().set_return_when_idle(true);
  // Set-up creates the windows inside the loop, so it has to run until idle before there are web
  // views to look up.
  EXPECT_EQ(app->run_return([](const AppHandle&, RunEvent&) {}), facility::memory::MemoryEventLoop::kIdle);

  std::map<std::string, facility::memory::NativeWebviewId> views;
  for (const auto& [id, wrapper] : handle().runtime().context().main_thread().windows()) {
    views[wrapper.label] = facility.window(wrapper.inner->id())->webviews.at(0);
  }
  // Fatal, because the lookups by label below would otherwise add a missing entry with a default
  // id.
  ASSERT_EQ(views.size(), 2u);
  const facility::LoadFailed failure{"https://app.example/", facility::LoadFailure::NameNotResolved, ""};
  EXPECT_TRUE(facility.fail_load(views["main"], failure));
  // Both views get the same failure, so the different results come from the windows' start pages
  // alone.
  EXPECT_FALSE(facility.fail_load(views["local"], failure));
  const auto& shown = facility.webview(views["main"])->alternate_pages;
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].url, "https://app.example/");
  EXPECT_NE(shown[0].html.find("<h1>Tovenmark Dev</h1>"), std::string::npos);
  EXPECT_NE(shown[0].html.find("The server app.example could not be found."), std::string::npos);
}

}  // namespace
}  // namespace veyra
