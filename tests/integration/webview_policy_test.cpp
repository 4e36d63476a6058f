// The webview commands behind the product's compiled-in access policy: a
// local page in "main" may list web views and read one's position and size;
// every other webview command is refused to every page and changes nothing.

#include "bridge_fixture.hpp"

#include <fmt/format.h>


namespace veyra::testing {
namespace {

class WebviewPolicyTest : public BridgeTest {
 protected:
  // The product's own context and policy, without its configured window.
  void SetUp() override {
    auto context = tovenmark::make_context(tovenmark::assets());
    context.config.app.windows.clear();
    auto built = Builder("macos").build(std::move(context), facility);
    ASSERT_TRUE(built.has_value()) << built.error().text();
    app.emplace(std::move(*built));
  }

  // "ok <body>" or "error <body>".
  std::string over_scheme(const Page& page, std::string_view command, std::string body = "{}",
                          std::string origin = "veyra://localhost") {
    auto exchange = send(page, post_keyed(command, std::move(body), std::move(origin)));
    drain();
    if (!exchange->response) return exchange->failed ? "<failed>" : "<pending>";
    return header(*exchange->response, "Veyra-Response") + " " + body_text(*exchange->response);
  }

  // Everything a webview command could change, as text.
  std::string observable(const Page& page) {
    const auto& v = view(page);
    std::string out = fmt::format("{},{} {}x{} zoom {} visible {} focused {} colour {} prints {} clears {} alive {};",
                                  v.bounds.position.x, v.bounds.position.y, v.bounds.size.width, v.bounds.size.height,
                                  v.zoom, v.visible, v.focused, v.background_color.has_value(), v.prints,
                                  v.data_clears, v.alive);
    for (const auto& webview : manager().webviews().all()) out += " " + webview.label() + "@" + webview.window_label();
    out += fmt::format(" windows {}", facility.webviews().size());
    return out;
  }
};

TEST_F(WebviewPolicyTest, ALocalPageInMainMayOnlyReadAndEveryOtherPageNothing) {
  const auto main = open("main");
  const auto other = open("other");
  EXPECT_EQ(over_scheme(main, "plugin:webview|get_all_webviews"),
            R"(ok [{"window_label":"main","label":"main"},{"window_label":"other","label":"other"}])");
  EXPECT_EQ(over_scheme(main, "plugin:webview|webview_size", R"({"label":"other"})"),
            R"(ok {"width":1600,"height":1200})");
  EXPECT_EQ(over_scheme(main, "plugin:webview|webview_position"), R"(ok {"x":0,"y":0})");
  // Granted, but not built here.
  EXPECT_EQ(over_scheme(main, "plugin:webview|internal_toggle_devtools"),
            R"(error "Command internal_toggle_devtools not found")");

  const auto refusal = [](std::string_view command) {
    return fmt::format(R"(error "Command plugin:webview|{} not allowed by ACL")", command);
  };
  const std::pair<const char*, const char*> refused[] = {
      {"create_webview_window", R"({"options":{"label":"extra"}})"},
      {"create_webview", "{}"},
      {"reparent", R"({"window":"other"})"},
      {"set_webview_position", R"({"value":{"Physical":{"x":5,"y":5}}})"},
      {"set_webview_size", R"({"value":{"Physical":{"width":5,"height":5}}})"},
      {"set_webview_auto_resize", R"({"value":true})"},
      {"set_webview_zoom", R"({"value":3})"},
      {"set_webview_background_color", R"({"value":[1,2,3]})"},
      {"set_webview_focus", "{}"},
      {"webview_show", "{}"},
      {"webview_hide", "{}"},
      {"webview_close", "{}"},
      {"print", "{}"},
      {"clear_all_browsing_data", "{}"},
  };
  const auto before = observable(main);
  for (const auto& [command, args] : refused) {
    const std::string full = std::string("plugin:webview|") + command;
    EXPECT_EQ(over_scheme(main, full, args), refusal(command));
    EXPECT_EQ(observable(main), before) << command;
  }
  // The same reads from a local page in another window, and from a remote page in main.
  for (const char* command : {"get_all_webviews", "webview_position", "webview_size"}) {
    const std::string full = std::string("plugin:webview|") + command;
    EXPECT_EQ(over_scheme(other, full), refusal(command));
    EXPECT_EQ(over_scheme(main, full, "{}", "https://dev.tovenmark.app"), refusal(command));
  }
}

}  // namespace
}  // namespace veyra::testing
