// A hostile local page in a product-like shell under the product's own access
// tables: the configured window "main" loads a page of a scheme the
// application registers, which replaces the iterators the engine uses to read
// request headers and records what they see, posts texts over the host's
// limit, sends bytes to a command whose keys are all optional and floods the
// host with calls that carry a wrong invoke key. Then the same page with
// connections blocked, so that every call goes over posted messages.
//
// The whole sequence runs once per process, with standard error captured;
// the cases read its outcome.

#include "loop_steps.hpp"
#include "page_reports.hpp"
#include "tovenmark/context.hpp"
#include "veyra/app/app_manager.hpp"
#include "veyra/core/line_budget.hpp"
#include "veyra/facility/gtk/gtk_facility.hpp"
#include "veyra/runtime/scheme_rules.hpp"
#include "veyra/startup/builder.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

namespace veyra::e2e {
namespace {

// Pasted into the page script as WRONG_KEY_POSTS. The page waits for one keyed answer after this
// many posts, so a larger number also lengthens the step that LoopSteps has to wait out.
constexpr int kWrongKeyPosts = 20000;

// main thread. The web view of the window `label`, once it exists.
WebKitWebView* webview_of(const AppHandle& app, const std::string& label) {
  // Null stands for "not yet": report_of's condition takes it as a reason to look again at the
  // next poll, both before the window exists and before it has a native handle.
  auto window = app.manager().get_window(label);
  if (!window) return nullptr;
  auto native = window->dispatcher().window_handle();
  if (!native) return nullptr;
  return find_widget<WebKitWebView>(GTK_WIDGET(reinterpret_cast<GtkWindow*>(*native)), WEBKIT_TYPE_WEB_VIEW);
}

// A loop-step condition: true once the page at `url` in the web view that
// `view` finds has reported into `into`.
std::function<bool()> report_of(std::function<WebKitWebView*()> view, const std::string& url,
                                boost::json::object& into) {
  // The condition returns long before the page's answer arrives, and std::function may copy it, so
  // both flags live on the heap and are shared by the condition, its copies and the pending
  // callback. `into` is held by reference and must outlive the main loop.
  auto asking = std::make_shared<bool>(false);
  auto done = std::make_shared<bool>(false);
  // The address test keeps the report of the previous document from being taken for this one while
  // a navigation is still under way. Serializing the URL as JSON gives a quoted literal that the
  // script can compare with.
  const std::string script = "location.href === " + boost::json::serialize(boost::json::string_view(url)) +
                             " && typeof window.report === 'string' ? window.report : ''";
  return [view = std::move(view), &into, script, asking, done]() -> bool {
    if (*done) return true;
    WebKitWebView* web = view();
    if (web == nullptr) return false;
    // One question at a time: polls that come while an answer is pending ask nothing. The call
    // that asks returns false in any case, and a later poll sees `done`.
    if (!*asking) {
      *asking = true;
      ask_page(web, script.c_str(), [&into, asking, done](std::string text) {
        *asking = false;
        // An empty text means another document or a script that has not finished. `asking` is
        // cleared by now and `done` is still false, so the next poll asks again.
        if (text.empty() || text == "(failed)") return;
        into = parse_report(text);
        *done = true;
      });
    }
    return false;
  };
}

// Relies on LIMIT and WRONG_KEY_POSTS, which hostile_page declares ahead of it in the same script
// element. The control spreads a Headers object while the hooks are in place, so an empty record
// cannot pass for a hidden key. The original iterators go back before the later calls, so `seen`
// covers just the hooked ones. window.report is set as the last act, since report_of takes the
// first non-empty text it finds as the whole result.
constexpr const char* kHostileCalls = R"(
(async () => {
  const internals = window.__VEYRA_INTERNALS__;
  const post = window.webkit.messageHandlers.ipc.postMessage;
  const results = {};
  const run = async (name, body) => {
    try {
      results[name] = 'answered: ' + JSON.stringify(await body());
    } catch (e) {
      results[name] = 'rejected: ' + (typeof e === 'string' ? e : String(e));
    }
  };
  const isMaximized = (payload) => internals.invoke('plugin:window|is_maximized', payload);

  // What the engine hands the page's iterators while the bridge sends calls.
  const seen = [];
  const iterators = [Headers.prototype, Array.prototype].map((proto) => [proto, proto[Symbol.iterator]]);
  const headersEntries = Headers.prototype.entries;
  const arrayJoin = Array.prototype.join;
  for (const [proto, original] of iterators) {
    proto[Symbol.iterator] = function () {
      if (this instanceof Headers) {
        for (const entry of Reflect.apply(headersEntries, this, [])) seen.push(Reflect.apply(arrayJoin, entry, [': ']));
      } else if (Array.isArray(this)) {
        seen.push(Reflect.apply(arrayJoin, this, [',']));
      }
      return Reflect.apply(original, this, []);
    };
  }
  const control = [...new Headers({ 'X-Control': 'seen by the hooks' })];
  await run('hooked bytes call', () => isMaximized(new Uint8Array([1])));
  await run('hooked JSON call', () => isMaximized({}));
  await run('hooked call with headers', () => isMaximized({}, { headers: { 'X-Test': 'yes' } }));
  for (const [proto, original] of iterators) proto[Symbol.iterator] = original;
  results.control = control.length;
  results.seen = seen;

  // Bytes carry no keys, not even optional ones.
  await run('bytes', () => isMaximized(new Uint8Array([1])));
  await run('JSON', () => isMaximized({}));

  // Texts over the host's limit, refused in the page before they are sent.
  const refusal = (text) => {
    try {
      post(text);
      return 'sent';
    } catch (e) {
      return e.name + ': ' + e.message;
    }
  };
  results['a post over the limit'] = refusal('x'.repeat(LIMIT + 1));
  results['a post over the limit in bytes only'] = refusal('\u00fc'.repeat(LIMIT / 2 + 1));
  results['a small post'] = refusal('{not json');
  await run('an oversized call', () => internals.invoke('plugin:window|set_title', { value: 'x'.repeat(LIMIT) }));
  await run('still answering', () => isMaximized({}));

  // Calls with a wrong key, as fast as the page can post them; the keyed call
  // after them is answered once the host has gone through them all.
  if (location.pathname === '/hostile.html') {
    for (let i = 0; i < WRONG_KEY_POSTS; ++i) {
      window.ipc.postMessage(JSON.stringify({
        cmd: 'plugin:window|is_maximized', callback: 1, error: 2, payload: {}, __VEYRA_INVOKE_KEY__: 'wrong-' + i,
      }));
    }
    await run('after the flood', () => isMaximized({}));
  }
  window.report = JSON.stringify(results);
})();
)";

std::string hostile_page(bool connections_blocked) {
  std::string page = "<!doctype html><html><head><meta charset=\"utf-8\">";
  // A policy in a meta element counts from where the parser meets it, so it has to stand before
  // the script. It names connections alone, which leaves the inline script free to run.
  if (connections_blocked) page += "<meta http-equiv=\"Content-Security-Policy\" content=\"connect-src 'none'\">";
  page += "<title>hostile</title></head><body><script>";
  // Taken from the host's own constant, so that the sizes the page builds move along with the
  // limit.
  page += "const LIMIT = " + std::to_string(runtime::kMaxRequestBody) + ";";
  page += "const WRONG_KEY_POSTS = " + std::to_string(kWrongKeyPosts) + ";";
  page += kHostileCalls;
  page += "</script></body></html>";
  return page;
}

// The path decides about the flood: the script posts wrong keys only at /hostile.html. The page
// below runs the same calls without it, and its report has no "after the flood" entry.
const std::string kSchemePage = "testapp://localhost/hostile.html";
const std::string kMessagePage = "testapp://localhost/hostile-messages.html";

// A set `failure` means the application was not run and the other fields tell nothing. The status
// starts at -1 so that a run that did not get to the main loop cannot look like a clean exit.
struct Outcome {
  std::string failure;
  std::string stuck_at;
  std::string invoke_key;
  std::string standard_error;
  boost::json::object scheme;
  boost::json::object message;
  int status = -1;
};

Outcome run_hostile_pages() {
  Outcome outcome;
  // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
  // pointer to a literal.
  char pattern[] = "/tmp/veyra-e2e-hostile-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    outcome.failure = "no temporary directory";
    return outcome;
  }
  const std::filesystem::path home = pattern;
  // Set before GTK and WebKit start, because GLib looks up these directories once and keeps the
  // result.
  setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);

  auto facility = facility::gtk::GtkFacility::create("veyra-e2e-hostile");
  if (!facility) {
    outcome.failure = facility.error();
    return outcome;
  }
  auto context = tovenmark::make_context(tovenmark::assets());
  // Leaves exactly one configured window. Its label is the one that webview_of and close_main look
  // up later.
  context.config.app.windows.resize(1);
  context.config.app.windows[0].label = "main";
  context.config.app.windows[0].url = config::WebviewUrl::from_text(kSchemePage);
  Builder builder("linux");
  builder.register_uri_scheme_protocol(
      "testapp", page_scheme({{kSchemePage, hostile_page(false)}, {kMessagePage, hostile_page(true)}}));
  auto built = std::move(builder).build(std::move(context), **facility);
  if (!built) {
    outcome.failure = built.error().text();
    return outcome;
  }
  App app = std::move(*built);
  const AppHandle handle = app.handle();
  // The real key of this run, kept so that a case can search the page's records for it.
  outcome.invoke_key = handle.manager().webview_manager.invoke_key;

  // Looks the view up anew at each use, since the window does not exist yet when the steps are put
  // together.
  auto view = [&] { return webview_of(handle, "main"); };
  // Destroying the only window is what should end the application. With no window left to destroy,
  // the main loop is told to quit, so that run_return still comes back.
  auto close_main = [&] {
    if (auto main = handle.manager().get_window("main")) {
      (void)main->dispatcher().destroy();
    } else {
      gtk_main_quit();
    }
  };
  // The second page is loaded by the first step's action, after the first report has been copied
  // out, because the navigation discards the document that holds it. The second step's action
  // closes the window and so ends the run.
  LoopSteps steps(
      {
          {"the page calling over the scheme reports", report_of(view, kSchemePage, outcome.scheme),
           [&] { webkit_web_view_load_uri(view(), kMessagePage.c_str()); }},
          {"the page calling over messages reports", report_of(view, kMessagePage, outcome.message), close_main},
      },
      close_main, 3000);  // generous: the flood takes a while on a busy machine
  steps.start();
  ::testing::internal::CaptureStderr();
  // Blocks until the loop ends. The captured text and the stuck step are read afterwards, when
  // nothing more can be added to them.
  outcome.status = app.run_return([](const AppHandle&, RunEvent&) {});
  outcome.standard_error = ::testing::internal::GetCapturedStderr();
  outcome.stuck_at = steps.stuck_at();

  // With an error code, a directory that cannot be removed neither throws nor spoils the outcome.
  std::error_code ec;
  std::filesystem::remove_all(home, ec);
  return outcome;
}

class HostilePage : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // gtest calls this again when the suite is repeated within a process; the check then keeps the
    // first outcome and starts no second application.
    if (!outcome_) outcome_ = new Outcome(run_hostile_pages());
  }
  void SetUp() override {
    // A failed setup ends the test before its body, as there is nothing to read. A stuck step
    // marks the test as failed but lets the body run, so the answers that did arrive are still
    // compared.
    ASSERT_EQ(outcome().failure, "");
    EXPECT_EQ(outcome().stuck_at, "");
  }
  static const Outcome& outcome() { return *outcome_; }

 private:
  static inline Outcome* outcome_ = nullptr;
};

const std::string kBytesText =
    "rejected: command is_maximized expected a value for key label but the IPC call used a bytes payload";

TEST_F(HostilePage, IteratorsThePageReplacedNeverSeeTheInvokeKey) {
  const auto& report = outcome().scheme;
  // Makes sure that the search below looks for a real key, one too long to turn up in the records
  // by chance.
  ASSERT_EQ(outcome().invoke_key.size(), 20u);
  // One header gives one entry, so 1 shows that the hooked iterator still handed on the original's
  // result.
  EXPECT_EQ(member(report, "control"), "1");
  const std::string seen = member(report, "seen");
  // The control shows the hooks at work; the bridge's own headers never reach them.
  EXPECT_NE(seen.find("x-control: seen by the hooks"), std::string::npos) << seen;
  EXPECT_EQ(seen.find(outcome().invoke_key), std::string::npos) << "the page read the key";
  // Headers yields its names in lower case, hence the lower-case spelling in this search and in
  // the control.
  EXPECT_EQ(seen.find("veyra-invoke-key"), std::string::npos) << seen;
  // The calls themselves went through with the key.
  EXPECT_EQ(member(report, "hooked bytes call"), kBytesText);
  EXPECT_EQ(member(report, "hooked JSON call"), "answered: false");
  EXPECT_EQ(member(report, "hooked call with headers"), "answered: false");
}

TEST_F(HostilePage, BytesSentToACommandWithOnlyOptionalKeysNameTheFirstKey) {
  EXPECT_EQ(member(outcome().scheme, "bytes"), kBytesText);
  // An empty object does have a place for keys: `label` is simply absent, which an optional key
  // allows.
  EXPECT_EQ(member(outcome().scheme, "JSON"), "answered: false");
  // Over posted messages bytes travel as a JSON list of numbers, which has no keys.
  EXPECT_EQ(member(outcome().message, "bytes"), "answered: false");
}

TEST_F(HostilePage, PostsOverTheLimitAreRefusedInThePageWithATypeErrorNamingIt) {
  const std::string refused =
      "TypeError: postMessage: the message is larger than " + std::to_string(runtime::kMaxRequestBody) + " bytes";
  for (const auto* report : {&outcome().scheme, &outcome().message}) {
    EXPECT_EQ(member(*report, "a post over the limit"), refused);
    // The limit counts bytes, not characters. With a limit of 10 the page would post 6 letters of
    // two UTF-8 bytes each: 6 characters, but 12 bytes.
    EXPECT_EQ(member(*report, "a post over the limit in bytes only"), refused);
    // The text is not valid JSON, yet posting it does not throw: the check in the page looks at
    // size alone.
    EXPECT_EQ(member(*report, "a small post"), "sent");
    EXPECT_EQ(member(*report, "still answering"), "answered: false");
  }
  // Over the scheme the host answers 413; over messages the page refuses it.
  EXPECT_EQ(member(outcome().scheme, "an oversized call"),
            "rejected: request body larger than " + std::to_string(runtime::kMaxRequestBody) + " bytes");
  // The value by itself is exactly as long as the limit; the key, quotes and braces around it take
  // the call over.
  EXPECT_EQ(member(outcome().message, "an oversized call"), "rejected: " + refused);
}

TEST_F(HostilePage, AFloodOfWrongKeysWritesTheFirstFewLinesAndSummaries) {
  EXPECT_EQ(member(outcome().scheme, "after the flood"), "answered: false");
  std::istringstream lines(outcome().standard_error);
  std::size_t written = 0;
  std::size_t bytes = 0;
  // `bytes` adds up every line that names the key field, summaries included, while `written`
  // counts only the lines about a single dropped call. The added 1 is the newline that getline
  // strips.
  for (std::string line; std::getline(lines, line);) {
    if (line.find("__VEYRA_INVOKE_KEY__") == std::string::npos) continue;
    bytes += line.size() + 1;
    if (line.find("received and dropped: ") != std::string::npos) ++written;
  }
  // The number of lines must equal the budget however many calls were dropped. The output shown on
  // failure is cut, as it could be very long.
  EXPECT_EQ(written, LineBudget::kLines) << outcome().standard_error.substr(0, 4096);
  // 16384 bytes for 20000 dropped calls is less than one byte per call, so a line for each could
  // not fit.
  EXPECT_LE(bytes, 16u * 1024);
}

TEST_F(HostilePage, TheApplicationEndsWithItsWindow) { EXPECT_EQ(outcome().status, 0); }

}  // namespace
}  // namespace veyra::e2e
