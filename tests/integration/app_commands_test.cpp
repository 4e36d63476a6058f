// The app, image and resources commands as pages call them: over the scheme,
// through dispatch and the access check, from a local page in "main" that may
// call every row of the three tables.

#include "bridge_fixture.hpp"
#include "veyra/app/app_commands.hpp"
#include "veyra/app/bridge/command_table.hpp"
#include "veyra/app/image.hpp"

#include <gmock/gmock.h>

#include <chrono>
#include <thread>

namespace veyra::testing {
namespace {

using ::testing::StartsWith;

// Every row of the app, image and resources tables, granted to local pages in "main".
RuntimeAuthority every_app_image_and_resources_command() {
  acl::ResolvedTables tables;
  const std::pair<std::string_view, const CommandTable*> sets[] = {
      {"app", &app_command_table()}, {"image", &image_command_table()}, {"resources", &resources_command_table()}};
  // Keys take the form "plugin:app|name". They are built from the tables themselves, so a row
  // added to one of them is granted here without a change to the test.
  for (const auto& [plugin, table] : sets) {
    for (const auto& row : table->rows()) {
      tables.allowed["plugin:" + std::string(plugin) + "|" + std::string(row.name)].push_back(
          acl::ResolvedCommand{acl::ExecutionContext::local(), {"main"}, {}, {}});
    }
  }
  return RuntimeAuthority({}, std::move(tables));
}

class AppCommandsTest : public BridgeTest {
 protected:
  // Stands in for the base SetUp without calling it, so the test plugin is not registered and the
  // authority holds just the three tables' rows.
  void SetUp() override {
    auto context = tovenmark::make_context(tovenmark::assets());
    context.config.app.windows.clear();
    context.runtime_authority = every_app_image_and_resources_command();
    auto built = Builder("macos").build(std::move(context), facility);
    ASSERT_TRUE(built.has_value()) << built.error().text();
    app.emplace(std::move(*built));
    // Needs the app in place, since opening a page goes through its handle and manager.
    page = open("main");
  }

  // "ok <answer>" or "error <answer>" of one call, "plugin:<set>|<command>".
  std::string call(std::string_view command, std::string_view args = "{}") {
    auto exchange = send(page, post_keyed(command, std::string(args)));
    drain();
    // An answer may come after the first drain, so the loop is run again every 5 ms, up to 400
    // times, which is about two seconds before the call counts as pending.
    for (int i = 0; i < 400 && !exchange->response && !exchange->failed; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      drain();
    }
    if (!exchange->response) return exchange->failed ? "<failed>" : "<pending>";
    return header(*exchange->response, "Veyra-Response") + " " + body_text(*exchange->response);
  }
  // The resource id in an "ok <id>" answer.
  static ResourceId id_of(const std::string& answer) {
    // The expectation does not stop the function: for "ok 7" the text from position 3 is "7",
    // while for an "error ..." answer it starts with "or" and std::stoul throws, which ends the
    // test as well.
    EXPECT_THAT(answer, StartsWith("ok "));
    return static_cast<ResourceId>(std::stoul(answer.substr(3)));
  }
  Webview caller() { return *manager().get_webview("main"); }

  Page page;
};

TEST_F(AppCommandsTest, AppCommandsAnswerTheProductsValues) {
  struct Case {
    const char* command;
    const char* answer;
  };
  // Answers are compared as serialized JSON, so strings keep their quotes and the boolean has
  // none.
  const Case cases[] = {
      {"plugin:app|name", R"(ok "Tovenmark Dev")"},
      {"plugin:app|version", R"(ok "1.0.0")"},
      {"plugin:app|veyra_version", R"(ok "2.11.5")"},
      {"plugin:app|identifier", R"(ok "com.varnholt.quillet.desktop.dev")"},
      {"plugin:app|bundle_type", R"(ok "app")"},
      {"plugin:app|supports_multiple_windows", "ok true"},
      {"plugin:app|register_listener", R"(error "Command register_listener not found")"},
  };
  for (const auto& c : cases) EXPECT_EQ(call(c.command), c.answer) << c.command;
}

TEST_F(AppCommandsTest, EachDefaultWindowIconIsANewOwnedImageInTheCallersTable) {
  const auto first = id_of(call("plugin:app|default_window_icon"));
  const auto second = id_of(call("plugin:app|default_window_icon"));
  EXPECT_NE(first, second);
  // The first image is looked up directly in the web view's resource table and the second through
  // a command, which shows that both ids are live at the same time.
  auto icon = caller().resources().get<Image>(first);
  ASSERT_TRUE(icon.has_value());
  EXPECT_TRUE((*icon)->owned());
  EXPECT_EQ(call("plugin:image|size", R"({"rid":)" + std::to_string(second) + "}"), R"(ok {"width":32,"height":32})");
}

TEST_F(AppCommandsTest, ImagesLiveInTheCallersTableUntilTheyAreClosed) {
  // Four bytes are given where a 2x2 RGBA image would take 16. The answers below expect the size
  // and the bytes back as they were passed, so the test also pins that a mismatch is accepted.
  const auto rid = std::to_string(id_of(call("plugin:image|new", R"({"rgba":[1,2,3,4],"width":2,"height":2})")));
  const auto by_rid = R"({"rid":)" + rid + "}";
  EXPECT_EQ(call("plugin:image|size", by_rid), R"(ok {"width":2,"height":2})");
  EXPECT_EQ(call("plugin:image|rgba", by_rid), "ok [1,2,3,4]");
  EXPECT_EQ(call("plugin:resources|close", by_rid), "ok null");
  // Once closed, the id gives this same text from every command that takes it, a second close
  // included.
  const auto gone = R"(error "The resource id )" + rid + R"( is invalid.")";
  EXPECT_EQ(call("plugin:resources|close", by_rid), gone);
  EXPECT_EQ(call("plugin:image|size", by_rid), gone);
  EXPECT_EQ(call("plugin:image|rgba", by_rid), gone);
}

TEST_F(AppCommandsTest, ImageArgumentsAreReadWithTheirTexts) {
  struct Case {
    const char* command;
    const char* args;
    const char* answer;  // a prefix where it ends in ": "
  };
  // The cases cover a value too large for a byte (256), a negative id, an id given as a string,
  // missing keys, and the two decoding commands, which answer with a fixed error even for
  // well-formed arguments.
  const Case cases[] = {
      {"plugin:image|new", R"({"rgba":[256],"width":1,"height":1})", R"(error "invalid args `rgba` for command `new`: )"},
      {"plugin:image|new", R"({"rgba":[1,2,3,4],"height":1})", R"(error "command new missing required key width")"},
      {"plugin:image|size", R"({"rid":-1})", R"(error "invalid args `rid` for command `size`: )"},
      {"plugin:image|rgba", "{}", R"(error "command rgba missing required key rid")"},
      {"plugin:resources|close", R"({"rid":"1"})", R"(error "invalid args `rid` for command `close`: )"},
      {"plugin:image|from_bytes", R"({"bytes":[1]})",
       R"(error "image decoding is not part of this build: from_bytes needs an image format")"},
      {"plugin:image|from_path", R"({"path":"/x.png"})",
       R"(error "image decoding is not part of this build: from_path needs an image format")"},
  };
  for (const auto& c : cases) {
    const std::string answer = c.answer;
    // These texts go on with the detail of the failed conversion, which the test leaves open by
    // comparing just the part up to the colon.
    if (answer.ends_with(": ")) {
      EXPECT_THAT(call(c.command, c.args), StartsWith(answer)) << c.command << " " << c.args;
    } else {
      EXPECT_EQ(call(c.command, c.args), answer) << c.command << " " << c.args;
    }
  }
  // Built with post because post_keyed has no parameter for the content type; the invoke key must
  // then be passed by hand. The octet-stream type makes the body a bytes payload, in which no key
  // can be looked up.
  auto raw = post("plugin:image|size", "xyz", key(), "veyra://localhost", "application/octet-stream");
  auto exchange = send(page, std::move(raw));
  drain();
  ASSERT_TRUE(exchange->response);
  EXPECT_EQ(body_text(*exchange->response),
            R"("command size expected a value for key rid but the IPC call used a bytes payload")");
}

}  // namespace
}  // namespace veyra::testing
