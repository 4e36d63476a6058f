// Calls through both transports into dispatch, on the in-memory facility.

#include "bridge_fixture.hpp"
#include "veyra/app/bridge/dispatch.hpp"
#include "veyra/core/line_budget.hpp"

#include <gmock/gmock.h>

#include <thread>

namespace veyra::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// Builds the exact script text that a posted call's answer has to equal. The json is spliced in as
// it stands, so a string answer must bring its own quotes. The tests below expect id 11 for a
// success and id 22 for an error.
std::string callback_script(CallbackFn id, std::string_view json) {
  return "window.__VEYRA_INTERNALS__.runCallback(" + std::to_string(id) + ", " + std::string(json) + ")";
}

class DispatchTest : public BridgeTest {
 protected:
  // A call to plugin:test|hold leaves its resolver waiting until release_held_resolvers() runs.
  // GoogleTest calls TearDown before it destroys the fixture, so a resolver left over from a test
  // is let go while the fixture still exists and does not reach the next test.
  void TearDown() override { release_held_resolvers(); }

  // The answer of one scheme call: "ok <body>" or "error <body>".
  std::string over_scheme(const Page& page, facility::HttpRequest request) {
    auto exchange = send(page, std::move(request));
    drain();
    // Neither marker starts with "ok" or "error", so a comparison that fails tells a refused
    // request from one that is still waiting.
    if (!exchange->response) return exchange->failed ? "<failed>" : "<pending>";
    // A response without the header reads as "<absent>" here, which shows that the scheme itself
    // gave the answer and not a command.
    return header(*exchange->response, "Veyra-Response") + " " + body_text(*exchange->response);
  }
  // The scripts one posted message caused.
  std::vector<std::string> over_messages(const Page& page, std::string text,
                                         std::string frame_url = "veyra://localhost/") {
    // The recorded scripts pile up for as long as the page lives, so the count taken before
    // posting marks where this message's own scripts begin.
    const auto before = view(page).evaluated.size();
    post_message(page, std::move(text), std::move(frame_url));
    drain();
    const auto& all = view(page).evaluated;
    return {all.begin() + static_cast<std::ptrdiff_t>(before), all.end()};
  }
};

TEST_F(DispatchTest, ALocalPageInMainReachesTheTestPluginOverBothTransports) {
  const auto page = open("main");
  const std::string args = R"({"value":{"a":[1,"two",null]}})";
  // The echo command hands back what stands under "value", so the outer object is gone from the
  // answer.
  EXPECT_EQ(over_scheme(page, post_keyed("plugin:test|echo", args)), R"(ok {"a":[1,"two",null]})");
  EXPECT_EQ(over_messages(page, message("plugin:test|echo", boost::json::parse(args))),
            std::vector<std::string>{callback_script(11, R"({"a":[1,"two",null]})")});
}

TEST_F(DispatchTest, RawBytesTravelAsBytesOnTheSchemeAndAsNumbersInMessages) {
  const auto page = open("main");
  auto request = post("plugin:test|bytes", std::string("\x01\x02\xff", 3), key(), "veyra://localhost",
                      "application/octet-stream");
  auto exchange = send(page, std::move(request));
  drain();
  ASSERT_TRUE(exchange->response);
  EXPECT_EQ(header(*exchange->response, "Content-Type"), "application/octet-stream");
  // A raw request body comes back reversed: 01 02 ff turns into ff 02 01. That proves the bytes
  // reached the command, while the posted call below sends null and gets the fixed list 0, 1, 2,
  // 255.
  EXPECT_EQ(exchange->response->body, (Bytes{0xff, 0x02, 0x01}));
  EXPECT_EQ(over_messages(page, message("plugin:test|bytes", nullptr)),
            std::vector<std::string>{callback_script(11, "[0,1,2,255]")});
  // A call posted while the page's scheme works is answered as the scheme answers.
  auto posted = boost::json::parse(message("plugin:test|bytes", nullptr)).as_object();
  // With this option set to false the answer is a script expression that makes an ArrayBuffer,
  // where the plain message above got a JSON array of numbers.
  posted["options"] = boost::json::object{{"customProtocolIpcBlocked", false}};
  EXPECT_EQ(over_messages(page, boost::json::serialize(posted)),
            std::vector<std::string>{callback_script(11, "new Uint8Array([0,1,2,255]).buffer")});
}

TEST_F(DispatchTest, EveryRoutingOutcomeHasItsText) {
  const auto page = open("main");
  struct Case {
    const char* command;
    const char* answer;
  };
  // The rows tell three refusals apart: an unknown plugin, an unknown command of a known plugin,
  // and a command the ACL does not allow. Without a "|" the command name is empty, hence the two
  // spaces in the text. "hello" has no plugin prefix and gets past the ACL on a local page, so it
  // ends as not found.
  const Case cases[] = {
      {"plugin:nowhere|x", R"(error "plugin nowhere not found")"},
      {"plugin:test|unknown", R"(error "Command unknown not found")"},
      {"plugin:test|planned", R"(error "Command planned not found")"},
      {"plugin:test", R"(error "Command  not found")"},
      {"plugin:test|fail", R"(error "window not found")"},
      {"plugin:test|throws", R"(error "thrown inside")"},
      {"plugin:window|is_maximized", R"(error "Command plugin:window|is_maximized not allowed by ACL")"},
      {"plugin:test|echo|more", R"(error "Command plugin:test|echo|more not allowed by ACL")"},
      {"hello", R"(error "Command hello not found")"},
      {"plugin:__VEYRA_CHANNEL__|fetch", R"(error "missing channel id header")"},
      {"plugin:__VEYRA_CHANNEL__|other", R"(error "Command plugin:__VEYRA_CHANNEL__|other not allowed by ACL")"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(over_scheme(page, post_keyed(c.command)), c.answer) << c.command;
    // Drops the six characters of "error " and keeps the JSON string, quotes included, which is
    // what the error callback receives.
    const std::string error = std::string(c.answer).substr(6);
    EXPECT_EQ(over_messages(page, message(c.command, boost::json::object())),
              std::vector<std::string>{callback_script(22, error)})
        << c.command;
  }
}

TEST_F(DispatchTest, RemotePagesAndOtherWindowsAreRefusedTheSameWayOverBothTransports) {
  const auto main = open("main");
  const auto other = open("other");
  // The quotes belong to the text because it serves both as the scheme's JSON body and as the
  // callback's argument.
  const std::string refusal = R"("Command plugin:test|echo not allowed by ACL")";
  const std::string args = R"({"value":1})";
  // A page from 127.0.0.1 in "main": its origin is remote on both transports.
  EXPECT_EQ(over_scheme(main, post_keyed("plugin:test|echo", args, "http://127.0.0.1:8123")), "error " + refusal);
  // A posted message is judged by the address of the frame that sent it, path included, while the
  // scheme request above carries a bare origin.
  EXPECT_EQ(over_messages(main, message("plugin:test|echo", boost::json::parse(args)), "http://127.0.0.1:8123/app"),
            std::vector<std::string>{callback_script(22, refusal)});
  // A sandboxed document's opaque origin is never local.
  EXPECT_EQ(over_scheme(main, post_keyed("plugin:test|echo", args, "null")), "error " + refusal);
  // A local page in another window.
  EXPECT_EQ(over_scheme(other, post_keyed("plugin:test|echo", args)), "error " + refusal);
  // Application commands are checked for remote pages.
  EXPECT_EQ(over_scheme(main, post_keyed("hello", "{}", "https://a.example")),
            R"(error "Command hello not allowed by ACL")");
  // The channel fetch is exempt.
  EXPECT_EQ(over_scheme(main, post_keyed("plugin:__VEYRA_CHANNEL__|fetch", "{}", "https://a.example")),
            R"(error "missing channel id header")");
}

TEST_F(DispatchTest, AWrongKeyGetsNoAnswerAndOneLineThatShowsOnlyTheReceivedKey) {
  const auto page = open("main");
  // The quote and the newline test the escaping, the length tests the cut: 10 bytes of "wrong",
  // quote, "key" and newline plus 100 times k make the 110 bytes expected below.
  const std::string sent = "wrong\"key\n" + std::string(100, 'k');
  ::testing::internal::CaptureStderr();
  auto exchange = send(page, post("plugin:test|echo", R"({"value":1})", key() + "x"));
  // over_messages() drains, so the work of the scheme request above also runs while stderr is
  // still captured.
  const auto scripts = over_messages(page, message("plugin:test|echo", boost::json::object{{"value", 1}}, sent));
  const std::string err = ::testing::internal::GetCapturedStderr();
  drain();
  EXPECT_FALSE(exchange->response.has_value());  // the request fails, as an unanswered one does
  EXPECT_THAT(err, HasSubstr("\"" + key() + "x\""));
  EXPECT_TRUE(scripts.empty());
  EXPECT_THAT(err, HasSubstr("__VEYRA_INVOKE_KEY__"));
  EXPECT_THAT(err, HasSubstr(R"("wrong\"key\x0akkk)"));
  EXPECT_THAT(err, HasSubstr("(110 bytes)"));
  // The first line has to contain the real key, since the key sent there was the real one plus
  // "x". The search therefore starts at the first newline, and nothing after it may show the real
  // key.
  EXPECT_THAT(err.substr(err.find('\n')), Not(HasSubstr(key())));
  // Exactly one line for each transport. The newline inside the sent key was written as \x0a, so
  // it cannot start a third.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2);
}

TEST_F(DispatchTest, AFloodOfWrongKeysWritesOnlyTheFirstFewLines) {
  const auto page = open("main");
  ::testing::internal::CaptureStderr();
  // Each round sends a different key, so a limit that merely merged repeated keys would not pass.
  for (int i = 0; i < 1000; ++i) {
    (void)over_messages(page, message("plugin:test|echo", boost::json::object{{"value", i}}, "wrong-" + std::to_string(i)));
  }
  const std::string err = ::testing::internal::GetCapturedStderr();
  // At most the budget (a case before it in the same process may have used
  // some); the rest is summed up once the interval is over, or at the end.
  const auto lines = std::count(err.begin(), err.end(), '\n');
  EXPECT_GE(lines, 1) << err;
  EXPECT_LE(lines, LineBudget::kLines) << err;
  // By the last of the 1000 calls the budget has run out, so its key must not show up.
  EXPECT_THAT(err, Not(HasSubstr("\"wrong-999\"")));
}

TEST_F(DispatchTest, AnswersFromWorkerThreadsArriveAndADroppedResolverRejectsOnce) {
  const auto page = open("main");
  // The answer comes from another thread, so drain() has to last until it has arrived; otherwise
  // this would read "<pending>".
  EXPECT_EQ(over_scheme(page, post_keyed("plugin:test|later")), R"(ok "from a worker")");
  // The command lets go of its resolver without using it, and that alone rejects the call with
  // this text.
  EXPECT_EQ(over_scheme(page, post_keyed("plugin:test|silent")), R"(error "Command plugin:test|silent did not answer")");
  post_message(page, message("plugin:test|silent", nullptr));
  post_message(page, message("plugin:test|later", nullptr));
  drain();
  // The worker's answer may come before or after the rejection, so the order is left open. The
  // match covers the page's whole list, which also shows that the two scheme calls above ran no
  // script in the page.
  EXPECT_THAT(view(page).evaluated,
              ::testing::UnorderedElementsAre(callback_script(22, R"("Command plugin:test|silent did not answer")"),
                                              callback_script(11, R"("from a worker")")));
}

// A call is held while the page's web view, its window, both or nothing are
// deleted; then its answer comes. Only a page still there receives it, and a
// call that arrives once the web view has left the registry is refused with
// the same text by both transports.
TEST_F(DispatchTest, DeletionDuringACallTakesTheLateAnswerHarmlessly) {
  // webview and window choose which deletions take place while the calls are held; deleted is just
  // the label for the trace.
  struct Case {
    const char* deleted;
    bool webview;
    bool window;
  };
  const Case cases[] = {
      {"nothing", false, false},
      {"the web view", true, false},
      {"the window", false, true},
      {"both", true, true},
  };
  const std::string unanswered = R"("Command plugin:test|hold did not answer")";
  (void)open("keep");  // so that destroying "main" never destroys the last window
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("deleted: ") + c.deleted);
    const auto page = open("main");
    // One held call on each transport, so that the late answer is tested on both.
    auto exchange = send(page, post_keyed("plugin:test|hold"));
    post_message(page, message("plugin:test|hold", nullptr));
    drain();
    ASSERT_FALSE(exchange->response.has_value());
    auto evaluated = view(page).evaluated.size();
    // Taken before anything is deleted: after remove() the manager can no longer look it up, yet
    // close() and the window's destroy() are still needed.
    const auto webview = manager().get_webview("main");
    ASSERT_TRUE(webview);
    const Window window = webview->window();

    if (c.webview) {
      ASSERT_TRUE(manager().webviews().remove("main"));
      // The transports find no web view any more.
      auto late = send(page, post_keyed("plugin:test|echo", R"({"value":1})"));
      post_message(page, message("plugin:test|echo", boost::json::object{{"value", 1}}));
      drain();
      ASSERT_TRUE(late->response.has_value());
      EXPECT_EQ(body_text(*late->response), "failed to acquire webview reference");
      ASSERT_EQ(view(page).evaluated.size(), evaluated + 1);
      EXPECT_EQ(view(page).evaluated.back(), callback_script(22, R"("failed to acquire webview reference")"));
      // Counts again, because the refusal just added a script. The check at the end must see what
      // the held call adds and nothing else.
      evaluated = view(page).evaluated.size();
      ASSERT_TRUE(webview->dispatcher().close());
    }
    if (c.window) {
      ASSERT_TRUE(window.dispatcher().destroy());
    }
    drain();
    // The resolvers are dropped on another thread, as a slow command might do it. join() makes
    // sure that this is over before drain() runs what it queued.
    std::thread([] { release_held_resolvers(); }).join();
    drain();

    if (!c.webview && !c.window) {
      ASSERT_TRUE(exchange->response.has_value());
      EXPECT_EQ(header(*exchange->response, "Veyra-Response") + " " + body_text(*exchange->response),
                "error " + unanswered);
      ASSERT_EQ(view(page).evaluated.size(), evaluated + 1);
      EXPECT_EQ(view(page).evaluated.back(), callback_script(22, unanswered));
    } else {
      // Any one of the deletions is enough: the scheme request stays unanswered and the page gets
      // no further script.
      EXPECT_FALSE(exchange->response.has_value());
      EXPECT_EQ(view(page).evaluated.size(), evaluated);
    }

    // The next case opens "main" anew.
    (void)manager().webviews().remove("main");
    if (!c.window) (void)window.dispatcher().destroy();
    drain();
  }
}

TEST_F(DispatchTest, ArgumentsAreReadWithTheirTexts) {
  const auto page = open("main");
  struct Case {
    const char* body;
    const char* answer;
  };
  // A missing note and a null note both become "-". An empty body and an array hold no key at all,
  // so both fail on the first required one, count.
  const Case cases[] = {
      {R"({"count":3})", R"(ok {"count":3,"note":"-"})"},
      {R"({"count":3,"note":null})", R"(ok {"count":3,"note":"-"})"},
      {"", R"(error "command args missing required key count")"},
      {"[]", R"(error "command args missing required key count")"},
  };
  for (const auto& c : cases) EXPECT_EQ(over_scheme(page, post_keyed("plugin:test|args", c.body)), c.answer) << c.body;
  // Only the beginning is compared; the reason after the colon is left open.
  EXPECT_THAT(over_scheme(page, post_keyed("plugin:test|args", R"({"count":-1})")),
              StartsWith("error \"invalid args `count` for command `args`: "));
  // Raw bytes have no keys to look in, so the text names the payload kind and does not call count
  // missing.
  auto raw = post("plugin:test|args", "xyz", key(), "veyra://localhost", "application/octet-stream");
  EXPECT_EQ(over_scheme(page, std::move(raw)),
            R"(error "command args expected a value for key count but the IPC call used a bytes payload")");
}

TEST_F(DispatchTest, ArgumentsWithoutANameChannelsAndStateAnswerTheirTexts) {
  const auto page = open("main");
  struct Case {
    const char* command;
    const char* body;
    const char* answer;
  };
  // An optional argument without a name is left empty even when the body has an entry under "", so
  // that row succeeds with null. The channel rows fail on a negative id, on a number in place of a
  // string, and on a missing key, each with its own text.
  const Case cases[] = {
      {"plugin:test|unnamed", "{}",
       R"(error "command unnamed has an argument with no name with a non-optional value")"},
      {"plugin:test|unnamed_optional", R"({"":7})", "ok null"},
      {"plugin:test|stream", R"({"onMessage":"__CHANNEL__:-7","jsonSizes":[],"rawSizes":[]})",
       R"(error "invalid channel value `__CHANNEL__:-7`, expected a string in the `__CHANNEL__:ID` format")"},
      {"plugin:test|stream", R"({"onMessage":7,"jsonSizes":[],"rawSizes":[]})",
       R"(error "invalid channel value `7`, expected a string in the `__CHANNEL__:ID` format")"},
      {"plugin:test|stream", R"({"jsonSizes":[],"rawSizes":[]})", R"(error "command stream missing required key onMessage")"},
      {"plugin:test|kept", "{}",
       R"(error "state not managed for field `never` on command `kept`. You must call `.manage()` before using this command")"},
  };
  for (const auto& c : cases) EXPECT_EQ(over_scheme(page, post_keyed(c.command, c.body)), c.answer) << c.command << " " << c.body;
}

TEST_F(DispatchTest, APostedMessageThatIsNotJsonOnlyLogsInThePage) {
  const auto page = open("main");
  const auto scripts = over_messages(page, "{not json");
  ASSERT_EQ(scripts.size(), 1u);
  EXPECT_THAT(scripts[0], StartsWith(R"(console.error("JSON error: )"));
  // This is valid JSON, but -1 is no usable callback id. There is nothing to answer to, so the
  // page gets the same console line as for broken text.
  EXPECT_THAT(over_messages(page, R"({"cmd":"plugin:test|echo","callback":-1})"),
              ::testing::ElementsAre(StartsWith(R"(console.error("JSON error: )")));
  // The page still hears of it when the manager no longer knows its web view.
  (void)manager().webviews().remove("main");
  EXPECT_THAT(over_messages(page, "{not json"), ::testing::ElementsAre(StartsWith(R"(console.error("JSON error: )")));
}

TEST_F(DispatchTest, APostedCallWhoseWebviewIsGoneSettlesAsTheSchemeSettlesIt) {
  const auto page = open("main");
  (void)manager().webviews().remove("main");
  // The lookup fails before any command runs, so the response has no Veyra-Response header.
  EXPECT_EQ(over_scheme(page, post_keyed("plugin:test|echo", R"({"value":1})")),
            "<absent> failed to acquire webview reference");
  EXPECT_EQ(over_messages(page, message("plugin:test|echo", boost::json::parse(R"({"value":1})"))),
            std::vector<std::string>{callback_script(22, R"("failed to acquire webview reference")")});
}

TEST_F(DispatchTest, AnAnswerForAnEarlierDocumentOfTheWebviewIsDropped) {
  const auto page = open("main");
  // A slow call; the page navigates before it answers.
  post_message(page, message("plugin:test|hold", nullptr));
  drain();
  // The commit tells the app that another document is now shown in the same web view. The drain()
  // before it makes sure that the call is already held by then.
  facility.load(page.native, facility::LoadEvent::Committed, "veyra://localhost/next.html");
  std::thread([] { release_held_resolvers(); }).join();
  drain();
  // Without the drop, the rejection would call id 22 in a document that never made the call.
  EXPECT_TRUE(view(page).evaluated.empty());
  // The same call from the document shown now is answered.
  post_message(page, message("plugin:test|hold", nullptr), "veyra://localhost/next.html");
  drain();
  std::thread([] { release_held_resolvers(); }).join();
  drain();
  EXPECT_EQ(view(page).evaluated,
            std::vector<std::string>{callback_script(22, R"("Command plugin:test|hold did not answer")")});
}

TEST_F(DispatchTest, TheSchemeAnswersItsOwnRequestChecks) {
  const auto page = open("main");
  facility::HttpRequest options;
  options.method = "OPTIONS";
  options.uri = "ipc://localhost/anything";
  auto exchange = send(page, options);
  drain();
  ASSERT_TRUE(exchange->response);
  EXPECT_EQ(exchange->response->status, 200);
  EXPECT_TRUE(exchange->response->body.empty());
  EXPECT_EQ(header(*exchange->response, "Access-Control-Allow-Headers"), "*");
  EXPECT_EQ(header(*exchange->response, "Access-Control-Allow-Origin"), "*");
  EXPECT_EQ(header(*exchange->response, "Access-Control-Expose-Headers"), "Veyra-Response");

  auto get = post_keyed("plugin:test|echo");
  get.method = "GET";
  exchange = send(page, get);
  drain();
  ASSERT_TRUE(exchange->response);
  EXPECT_EQ(exchange->response->status, 405);
  EXPECT_EQ(body_text(*exchange->response), "only POST and OPTIONS are allowed");
  EXPECT_EQ(header(*exchange->response, "Access-Control-Allow-Origin"), "*");

  auto missing = post_keyed("plugin:test|echo");
  // Relies on the order in which post_keyed() lists its headers. If a header is added before the
  // key there, this index has to move too.
  missing.headers.erase(missing.headers.begin() + 3);  // the key
  exchange = send(page, missing);
  drain();
  ASSERT_TRUE(exchange->response);
  EXPECT_EQ(exchange->response->status, 500);
  // A missing key is answered with a status and a text, unlike a wrong key, which gets no answer.
  EXPECT_EQ(body_text(*exchange->response), "missing Veyra-Invoke-Key header");
  EXPECT_EQ(header(*exchange->response, "Access-Control-Expose-Headers"), "Veyra-Response");

  (void)manager().webviews().remove("main");
  exchange = send(page, post_keyed("plugin:test|echo"));
  drain();
  ASSERT_TRUE(exchange->response);
  EXPECT_EQ(exchange->response->status, 500);
  EXPECT_EQ(body_text(*exchange->response), "failed to acquire webview reference");
}

TEST(ShownKey, EscapesAndTruncates) {
  EXPECT_EQ(shown_key("abc"), "abc");
  // Quote and backslash get a backslash in front; bytes outside printable ASCII, low or high,
  // become \x and two hex digits.
  EXPECT_EQ(shown_key("a\"b\\c\x01\xff"), "a\\\"b\\\\c\\x01\\xff");
  // One byte over the limit of 64: the cut adds the full length, so a shortened key cannot pass
  // for a whole one.
  EXPECT_EQ(shown_key(std::string(65, 'z')), std::string(64, 'z') + "... (65 bytes)");
}

}  // namespace
}  // namespace veyra::testing
