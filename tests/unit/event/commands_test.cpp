// The event command bodies, called as a page in "main" would call them. (The
// app, image and resources sets are called through the bridge, in
// tests/integration/app_commands_test.cpp.)
#include "../app/app_fixture.hpp"
#include "veyra/app/event_commands.hpp"

#include <gtest/gtest.h>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

namespace veyra {
namespace {

namespace json = boost::json;

// Builds an app with a single window, "main", and commits a page in it, so that the command bodies
// can be called directly with a real webview and document generation. The tests pump the event
// loop themselves through run().
class CommandsTest : public testing::AppTest {
 protected:
  void SetUp() override {
    config::WindowConfig main;
    main.label = "main";
    main.url = config::WebviewUrl::from_text("https://app.example/");
    build(Builder("macos"), testing::test_context({main}));
    // Makes run_return come back once no work is left; run() relies on this, as its callback never
    // asks the app to exit.
    facility.loop().set_return_when_idle(true);
    // The page's native webview has to exist before its id can be read from front(), so the loop
    // runs once before the load and again after it.
    run();
    page_id = facility.webviews().front();
    facility.load(page_id, facility::LoadEvent::Committed, "https://app.example/");
    run();
  }
  void run() {
    app->run_return([](const AppHandle&, RunEvent&) {});
  }
  // The lookup is dereferenced unchecked, so call this only while "main" exists, as it does after
  // SetUp.
  Webview caller() { return *manager().get_webview("main"); }
  // Asks anew on each call. A value kept across a page load goes on naming the replaced document,
  // which the last test uses.
  event::DocumentGeneration generation() { return manager().listeners.generation("main"); }

  // The answer as JSON text, or the error's text.
  static std::string text(const std::expected<json::value, Error>& answer) {
    return answer ? json::serialize(*answer) : "error: " + answer.error().text();
  }

  facility::memory::NativeWebviewId page_id = 0;
};

TEST_F(CommandsTest, EventCommandsCheckTheirArgumentsAndAnswerAsPagesExpect) {
  const std::string rule = "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.";
  struct Row {
    const char* command;
    const char* args;
    std::string answer;  // JSON text or "error: " + text; "<id>" for a fresh id
  };
  // Rows worth noting: an empty event name is accepted, while a space, quote or dot is not. The
  // handler must fit 32 unsigned bits, so 4294967295 passes and 4294967296 fails. Removing an id
  // that was never given out answers null rather than an error, and so does an emit without a
  // payload.
  const Row rows[] = {
      {"listen", R"({"event":"tick","target":{"kind":"Any"},"handler":1})", "<id>"},
      {"listen", R"({"event":"","target":{"kind":"App"},"handler":4294967295})", "<id>"},
      {"listen", R"({"event":"a b","target":{"kind":"Any"},"handler":1})",
       "error: invalid args `event` for command `listen`: " + rule},
      {"listen", R"({"event":"x'y","target":{"kind":"Any"},"handler":1})",
       "error: invalid args `event` for command `listen`: " + rule},
      {"listen", R"({"event":"tick","target":{"kind":"Window"},"handler":1})",
       "error: invalid args `target` for command `listen`: missing field `label`"},
      {"listen", R"({"event":"tick","target":"Any","handler":1})",
       "error: invalid args `target` for command `listen`: invalid type: expected an event target object"},
      {"listen", R"({"event":"tick","target":{"kind":"Any"},"handler":4294967296})",
       "error: invalid args `handler` for command `listen`: "},
      {"listen", R"({"target":{"kind":"Any"},"handler":1})", "error: command listen missing required key event"},
      {"unlisten", R"({"event":"tick","eventId":123456})", "null"},
      {"unlisten", R"({"event":"a.b","eventId":1})", "error: invalid args `event` for command `unlisten`: " + rule},
      {"emit", R"({"event":"tick"})", "null"},
      {"emit", R"({"event":"tick","payload":{"deep":[1,[2,[3]]]}})", "null"},
      {"emit", R"({"event":"tick tock"})", "error: invalid args `event` for command `emit`: " + rule},
      {"emit_to", R"({"target":{"kind":"App"},"event":"tick","payload":1})", "null"},
      {"emit_to", R"({"target":{"kind":"Nobody"},"event":"tick"})",
       "error: invalid args `target` for command `emit_to`: unknown variant `Nobody`, expected one of `Any`, "
       "`AnyLabel`, `App`, `Window`, `Webview`, `WebviewWindow`"},
  };
  for (const auto& row : rows) {
    const auto args = json::parse(row.args);
    const std::string command = row.command;
    // Starts out as JSON null and stays so if no line below matches the row's command, so a new
    // command needs its own line here.
    std::expected<json::value, Error> answer;
    // Only listen takes the generation, because it leaves a record that belongs to one document.
    if (command == "listen") answer = event_commands::listen(caller(), args, generation());
    if (command == "unlisten") answer = event_commands::unlisten(caller(), args);
    if (command == "emit") answer = event_commands::emit(caller(), args);
    if (command == "emit_to") answer = event_commands::emit_to(caller(), args);
    // Answers are compared in three ways. A fresh id only has to be a number, since its value
    // depends on earlier listens. An expected text ending in ": " is a prefix, leaving the wording
    // of the detail after it open. Anything else must match exactly.
    if (row.answer == "<id>") {
      EXPECT_TRUE(answer && answer->is_number()) << row.args << " " << text(answer);
    } else if (row.answer.ends_with(": ")) {
      EXPECT_TRUE(text(answer).starts_with(row.answer)) << row.args << " " << text(answer);
    } else {
      EXPECT_EQ(text(answer), row.answer) << row.args;
    }
  }
}

TEST_F(CommandsTest, TwoListensAnswerConsecutiveIdsAndAnUnlistenDropsTheRecord) {
  const auto args = json::parse(R"({"event":"tick","target":{"kind":"Any"},"handler":7})");
  // value() throws if the listen was refused, which fails the test here instead of comparing a
  // meaningless id.
  const auto first = event_commands::listen(caller(), args, generation()).value().to_number<std::uint64_t>();
  const auto second = event_commands::listen(caller(), args, generation()).value().to_number<std::uint64_t>();
  EXPECT_EQ(second, first + 1);
  EXPECT_EQ(manager().listeners.page_record_count(), 2u);
  ASSERT_TRUE(
      event_commands::unlisten(caller(), json::parse(R"({"event":"tick","eventId":)" + std::to_string(first) + "}")));
  // Both listens had the same event, target and handler, so the record must have been picked by
  // its id.
  EXPECT_EQ(manager().listeners.page_record_count(), 1u);
  // An emit without payload reaches the page with payload null.
  ASSERT_TRUE(event_commands::emit(caller(), json::parse(R"({"event":"tick"})")));
  // Looks at the last script run in the page. If second is 5, it must contain "payload: null},
  // [5]": the bracket closes right after that id and opens right before it, so the dropped
  // listener is no longer called.
  EXPECT_NE(facility.webview(page_id)->evaluated.back().find("payload: null}, [" + std::to_string(second) + "]"),
            std::string::npos);
}

// A listen can arrive after its page has been replaced. It still gets an answer, but a record
// would tie the new document to a handler it never registered, so the count stays 0 until a listen
// comes with the current generation.
TEST_F(CommandsTest, AListenFromAReplacedDocumentIsAnsweredButNotRecorded) {
  // Has to be read before the load below, since committing a new document moves the generation on.
  const auto before = generation();
  facility.load(page_id, facility::LoadEvent::Committed, "https://app.example/next");
  run();
  const auto args =
      json::parse(R"({"event":"veyra://close-requested","target":{"kind":"Window","label":"main"},"handler":1})");
  EXPECT_TRUE(event_commands::listen(caller(), args, before).has_value());
  EXPECT_EQ(manager().listeners.page_record_count(), 0u);
  EXPECT_TRUE(event_commands::listen(caller(), args, generation()).has_value());
  EXPECT_EQ(manager().listeners.page_record_count(), 1u);
}

}  // namespace
}  // namespace veyra
