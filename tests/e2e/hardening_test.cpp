// Hostile and unlucky pages in a product-like shell: an application built and
// run as the product runs it, whose configured window "main" loads either a
// local page of a test scheme (with a test plugin allowed to local pages in
// "main") or a remote page served from 127.0.0.1. Each case is driven by its
// page; the test only reads what the page reports and what the window shows.
//
// - Bodies in flight: two held 31 MiB calls fill the web view's budget, a
//   third is answered 503 at once, small calls still answer, and a body over
//   the cap is answered 413.
// - The shell's own pages: a remote page cannot navigate the window or a
//   frame to them, and is refused the assets; the application's own load
//   still goes there; a stranger's unreachable address gets the engine's
//   error page, not ours.
// - A page that keeps crashing: terminations the shell asks for reload it; the
//   third crash within 30 s shows the page of ours with its Reload button.
// - Late answers: a slow call's answer never reaches the document loaded
//   after it; a posted call whose web view the application no longer knows is
//   settled as the scheme settles it.

#include "loop_steps.hpp"
#include "page_reports.hpp"
#include "page_server.hpp"
#include "shell_fixture.hpp"
#include "tovenmark/context.hpp"
#include "veyra/app/app_manager.hpp"
#include "veyra/app/bridge/command_table.hpp"
#include "veyra/facility/gtk/gtk_facility.hpp"
#include "veyra/runtime/scheme_rules.hpp"
#include "veyra/startup/builder.hpp"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace veyra::e2e {
namespace {

// ---------------------------------------------------------------------------
// The test plugin: calls held until the page releases them, and a slow call.

struct Held {
  // Guards both members below: the slow command's threads write here while the commands and the
  // tests read.
  std::mutex mutex;
  // One entry for each unanswered "hold" call. Its promise in the page stays pending until
  // "release" resolves it.
  std::vector<InvokeResolver> resolvers;
  // Counts slow calls whose wait is over, whether or not a document is still there to take the
  // answer.
  int slow_answered = 0;
};
// One instance serves the whole process, so state passes from test to test. TearDown empties the
// resolvers but leaves slow_answered as it is.
Held& held() {
  static Held h;
  return h;
}

// kSlowArgs ties the key "ms" of the call's payload to this field, so { ms: 1500 } arrives as ms =
// 1500.
struct SlowArgs {
  std::uint32_t ms = 0;
};
constexpr std::array kSlowArgs{config::argument<&SlowArgs::ms>("ms")};

// The commands the pages steer the test with. "hold" and "slow" return `deferred` and are answered
// later through a copy of their resolver; "held", "release" and "echo" answer on return. A command
// added here also needs its name in test_authority.
const CommandTable& test_commands() {
  static const CommandTable table{
      command("hold",
              [](Invoke& invoke) -> CommandResult {
                std::lock_guard lock(held().mutex);
                held().resolvers.push_back(invoke.resolver);
                return deferred;
              }),
      command("held",
              [](Invoke&) -> CommandResult {
                // The number of calls still waiting. Pages poll it to learn that their bodies have
                // arrived, since a held call itself tells them nothing.
                std::lock_guard lock(held().mutex);
                return boost::json::value(held().resolvers.size());
              }),
      command("release",
              [](Invoke&) -> CommandResult {
                // The list is swapped out under the lock and resolved after it. The mutex is not
                // recursive, so resolving under it would deadlock if an answer led back into one
                // of these commands on the same thread. The swap also leaves the shared list
                // empty, so no call is resolved twice.
                std::vector<InvokeResolver> resolvers;
                {
                  std::lock_guard lock(held().mutex);
                  resolvers.swap(held().resolvers);
                }
                for (const auto& r : resolvers) r.resolve(boost::json::value("released"));
                // The number of calls just answered: 2 when two bodies were held, 0 when none
                // were.
                return boost::json::value(resolvers.size());
              }),
      command<kSlowArgs>("slow",
                         [](Invoke& invoke, SlowArgs args) -> CommandResult {
                           // The resolver and the time are captured by value because the invoke
                           // and its arguments may be gone once the handler returns. The thread is
                           // detached so that the handler need not wait, which lets the answer
                           // come after the page has moved on.
                           std::thread([resolver = invoke.resolver, ms = args.ms] {
                             std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                             {
                               // Counted before the answer is sent, so a test that has seen the
                               // answer also sees it in the count. The lock ends before resolve
                               // for the same reason as in "release".
                               std::lock_guard lock(held().mutex);
                               ++held().slow_answered;
                             }
                             resolver.resolve(boost::json::value("slow " + std::to_string(ms)));
                           }).detach();
                           return deferred;
                         }),
      command("echo", [](Invoke&) -> CommandResult { return boost::json::value("echo"); }),
  };
  return table;
}

// Lets local pages in "main" call the test plugin. The keys must match what the pages invoke, for
// example "plugin:test|hold", where "test" is the plugin name given in run_app.
RuntimeAuthority test_authority() {
  acl::ResolvedTables tables;
  for (const char* name : {"hold", "held", "release", "slow", "echo"}) {
    tables.allowed[std::string("plugin:test|") + name].push_back(
        acl::ResolvedCommand{acl::ExecutionContext::local(), {"main"}, {}, {}});
  }
  return RuntimeAuthority({}, std::move(tables));
}

// ---------------------------------------------------------------------------
// The pages.

constexpr const char* kBudgetPage = R"(
(async () => {
  const r = {};
  const call = (cmd, payload) => window.__VEYRA_INTERNALS__.invoke('plugin:test|' + cmd, payload);
  const settle = (p) => p.then((v) => 'answered ' + v, (e) => 'rejected: ' + e);
  const MiB = 1024 * 1024;
  const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
  // Bytes go over the scheme; each body is under the cap.
  const first = settle(call('hold', new Uint8Array(31 * MiB)));
  const second = settle(call('hold', new Uint8Array(31 * MiB)));
  for (let i = 0; i < 1500 && (await call('held')) < 2; ++i) await sleep(20);
  r.held = await call('held');
  r.third = await settle(call('hold', new Uint8Array(31 * MiB)));
  // A small call (posted) meanwhile.
  r.small = await settle(call('held'));
  r.released = await call('release');
  r.first = await first;
  r.second = await second;
  // Once they are answered there is room again.
  const fourth = settle(call('hold', new Uint8Array(31 * MiB)));
  for (let i = 0; i < 1500 && (await call('held')) < 1; ++i) await sleep(20);
  await call('release');
  r.fourth = await fourth;
  r.over_cap = await settle(call('hold', new Uint8Array(33 * MiB)));
  window.report = JSON.stringify(r);
})();
)";

// Tries to reach the shell's pages by fetch, by a frame and by navigating itself, and then the ipc
// scheme by navigation. The pauses give each attempt time to take effect. window.report is set
// last, so if a navigation did go through, this script would end with its document and the report
// step would find nothing to read.
constexpr const char* kParkPage = R"(
(async () => {
  const r = {};
  const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
  r.fetch_asset = await fetch('veyra://localhost/index.html').then((x) => String(x.status), (e) => 'failed');
  const frame = document.createElement('iframe');
  frame.src = 'veyra://localhost/';
  document.body.appendChild(frame);
  await sleep(800);
  // Refused, the frame stays on its first, same-origin document.
  try { r.frame = frame.contentWindow.location.href; } catch (e) { r.frame = 'a page of another origin'; }
  sessionStorage.setItem('report', JSON.stringify(r));
  location.href = 'veyra://localhost/';
  await sleep(1000);
  location.href = 'ipc://localhost/plugin%3Aapp%7Cversion';
  await sleep(1000);
  r.still_here = location.href;
  window.report = JSON.stringify(r);
})();
)";

constexpr const char* kLatePage = R"(
(async () => {
  const call = (cmd, payload) => window.__VEYRA_INTERNALS__.invoke('plugin:test|' + cmd, payload);
  if (location.pathname === '/late.html') {
    call('slow', { ms: 1500 });
    setTimeout(() => { location.href = 'testapp://localhost/after.html'; }, 50);
    return;
  }
  // The next document: the core script warns of an answer with no callback.
  const warnings = [];
  const warn = console.warn;
  console.warn = (...args) => { warnings.push(args.map(String).join(' ')); warn(...args); };
  const own = await call('slow', { ms: 10 });
  await new Promise((done) => setTimeout(done, 3000));
  window.report = JSON.stringify({ own, warnings });
})();
)";

// Does nothing until the test calls go(), because the test must first take the web view out of the
// manager. The same command is then called twice: the object payload is posted, while the bytes go
// over the scheme, so both paths meet the missing web view.
constexpr const char* kGonePage = R"(
window.ready = true;
window.go = async () => {
  const r = {};
  const call = (cmd, payload) => window.__VEYRA_INTERNALS__.invoke('plugin:test|' + cmd, payload);
  const settle = (p) => p.then((v) => 'answered ' + v, (e) => 'rejected: ' + e);
  r.posted = await settle(call('echo', {}));
  r.scheme = await settle(call('echo', new Uint8Array([1])));
  window.report = JSON.stringify(r);
};
)";

// The tests tell pages apart by their title, so pages a test must distinguish need different ones.
std::string html(const char* script, const char* title = "page") {
  return std::string("<!doctype html><html><head><meta charset=\"utf-8\"><title>") + title +
         "</title></head><body><script>" + script + "</script></body></html>";
}

UriSchemeProtocolHandler test_scheme() {
  return std::make_shared<UriSchemeProtocol>(
      [](const UriSchemeContext&, facility::HttpRequest request, runtime::UriSchemeResponder responder) {
        // Built at the first request and then kept. Pages are looked up by their whole URI, so an
        // address with a query would get the 404. late.html and after.html share one script.
        static const std::map<std::string, std::string> pages{
            {"testapp://localhost/budget.html", html(kBudgetPage)},
            {"testapp://localhost/late.html", html(kLatePage)},
            {"testapp://localhost/after.html", html(kLatePage)},
            {"testapp://localhost/gone.html", html(kGonePage)},
        };
        facility::HttpResponse response;
        response.headers = {{"Content-Type", "text/html; charset=utf-8"}};
        if (auto page = pages.find(request.uri); page != pages.end()) {
          response.body.assign(page->second.begin(), page->second.end());
        } else {
          // An unknown address is still answered, with an empty body, so that the request does not
          // hang.
          response.status = 404;
        }
        std::move(responder).respond(std::move(response));
      });
}

// ---------------------------------------------------------------------------
// The shell.

// The web content processes this process started.
std::vector<pid_t> web_processes() {
  // Walks /proc for direct children of this process, so the web processes of other programs on the
  // machine are left alone.
  std::vector<pid_t> found;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    // Only names made of digits alone are process directories; this skips entries such as "self"
    // and "meminfo".
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    // A process may end between the listing and this read; it is then passed over.
    if (!std::getline(stat, line)) continue;
    // The name stands in parentheses and may itself hold spaces or parentheses, so it runs from
    // the first '(' to the last ')'. In "812 (a) b) S 700" the name is "a) b".
    const auto open = line.find('(');
    const auto close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    // The kernel keeps the first 15 characters of the name.
    if (!line.substr(open + 1, close - open - 1).starts_with("WebKitWebProces")) continue;
    int ppid = 0;
    char state = 0;
    // Two characters past the ')' comes the state and then the parent's id: "4242
    // (WebKitWebProces) S 4100" gives 'S' and 4100, and the process counts if 4100 is this one.
    if (std::sscanf(line.c_str() + close + 2, "%c %d", &state, &ppid) != 2 || ppid != getpid()) continue;
    found.push_back(static_cast<pid_t>(std::stoi(name)));
  }
  return found;
}

// Runs one application per test. run_app fills handle_ and view, the steps use both while the loop
// runs, and run_app clears them again before it returns.
class Hardening : public ::testing::Test {
 protected:
  void SetUp() override {
    // An array, not a pointer to a literal, because mkdtemp writes the chosen name over the X's.
    char pattern[] = "/tmp/veyra-e2e-hardening-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    home_ = pattern;
    // Each test its own stores, so that runs never share ~/.local/share.
    setenv("XDG_DATA_HOME", (home_ / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home_ / "cache").c_str(), 1);
  }
  void TearDown() override {
    {
      // A test that failed halfway may leave held calls behind. Dropping them lets the next test's
      // "held" start from 0.
      std::lock_guard lock(held().mutex);
      held().resolvers.clear();
    }
    // With an error code remove_all does not throw, so a folder that cannot be removed does not
    // fail the test.
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
  }

  // Builds the application with "main" loading `url`; `steps` are given the
  // window's WebKit view once it is there.
  int run_app(const std::string& url, std::function<std::vector<LoopSteps::Step>()> steps) {
    // Declared before the application, which is built on it, so that it is destroyed after it.
    auto gtk = facility::gtk::GtkFacility::create("veyra-e2e-hardening");
    // The -1 also fails the caller's comparison with 0.
    if (!gtk) {
      ADD_FAILURE() << gtk.error();
      return -1;
    }
    auto context = tovenmark::make_context(tovenmark::assets());
    // Exactly one window, whatever the context brought along. Its label is the one that find_view
    // and close_main look up and that test_authority allows.
    context.config.app.windows.resize(1);
    context.config.app.windows[0].label = "main";
    context.config.app.windows[0].url = config::WebviewUrl::from_text(url);
    // Replaces the authority the context came with, so the test plugin's commands are granted by
    // test_authority.
    context.runtime_authority = test_authority();
    Builder builder("linux");
    builder.plugin(PluginBuilder("test").invoke_handler(test_commands().handler()).build());
    builder.register_uri_scheme_protocol("testapp", test_scheme());
    auto built = std::move(builder).build(std::move(context), **gtk);
    if (!built) {
      ADD_FAILURE() << built.error().text();
      return -1;
    }
    App app = std::move(*built);
    // Set before the loop starts, because find_view and close_main reach the window through it.
    handle_.emplace(app.handle());
    std::vector<LoopSteps::Step> all{{"the window \"main\" is there", [this] { return find_view(); }, [] {}}};
    // steps() is called here, before the loop runs, when view is still null. The steps must
    // therefore read view inside their lambdas, as they run, and not while the list is being
    // built.
    for (auto& step : steps()) all.push_back(std::move(step));
    // The closing step comes after the caller's steps. Destroying the window is what lets
    // run_return come back once they have passed.
    all.push_back({"the window closes", [] { return true; }, [this] { close_main(); }});
    LoopSteps sequence(std::move(all), [this] { close_main(); }, 3000);
    sequence.start();
    // Blocks until the application ends; the steps do their work from inside this loop.
    const int status = app.run_return([](const AppHandle&, RunEvent&) {});
    // Names the step that did not pass, if there is one, so a hang shows up as a failure that says
    // where.
    EXPECT_EQ(sequence.stuck_at(), "");
    // The window is gone by now, so neither the handle nor the borrowed view pointer may outlast
    // this run.
    handle_.reset();
    view = nullptr;
    return status;
  }

  bool find_view() {
    // The window, its native handle and the WebKit widget may not be there on the first try. A
    // missing one gives false, and the step is tried again.
    auto main = handle_->manager().get_window("main");
    if (!main) return false;
    auto native = main->dispatcher().window_handle();
    if (!native) return false;
    view = find_widget<WebKitWebView>(GTK_WIDGET(reinterpret_cast<GtkWindow*>(*native)), WEBKIT_TYPE_WEB_VIEW);
    return view != nullptr;
  }
  void close_main() {
    // With no window left to destroy, the GTK loop is stopped directly, or run_return would not
    // come back.
    if (auto main = handle_->manager().get_window("main")) {
      (void)main->dispatcher().destroy();
    } else {
      gtk_main_quit();
    }
  }

  // A step that asks the page `script` again and again until `accept` takes its answer.
  LoopSteps::Step until_page(std::string name, std::string script, std::function<bool(const std::string&)> accept,
                             std::function<void()> then = [] {}) {
    // Shared pointers, because the answer comes after the condition has returned and the step's
    // function may have been copied by then. `asking` keeps it to one question at a time; `done`
    // carries the verdict to a later call of the condition.
    auto asking = std::make_shared<bool>(false);
    auto done = std::make_shared<bool>(false);
    return {std::move(name),
            [this, script, accept, asking, done]() -> bool {
              if (*done) return true;
              // Asking starts here but the answer comes later, so the condition returns false even
              // on the pass that asks.
              if (!*asking && view != nullptr) {
                *asking = true;
                ask_page(view, script.c_str(), [accept, asking, done](std::string text) {
                  *asking = false;
                  // A failed script is asked again instead of being offered to `accept`. The crash
                  // page step relies on this: it takes any other text, and its script throws on a
                  // page that has no element 'what'.
                  if (text != "(failed)" && accept(text)) *done = true;
                });
              }
              return false;
            },
            std::move(then)};
  }
  // A step that reads the page's report.
  LoopSteps::Step report_step(std::string name, boost::json::object& into, std::function<void()> then = [] {}) {
    // The script gives an empty text until the page has set its report, so the step waits for a
    // finished report. `into` is held by reference and must outlive run_app.
    return until_page(
        std::move(name), "typeof window.report === 'string' ? window.report : ''",
        [&into](const std::string& text) {
          if (text.empty()) return false;
          // With an error code the parser does not throw. A report that is no JSON object is kept
          // under "unreadable" and ends the step, so the test fails on its expectations instead of
          // asking on.
          boost::system::error_code ec;
          auto value = boost::json::parse(text, ec);
          into = !ec && value.is_object() ? value.as_object() : boost::json::object{{"unreadable", text}};
          return true;
        },
        std::move(then));
  }

  std::filesystem::path home_;
  std::optional<AppHandle> handle_;
  // Borrowed from the window; no reference is taken. Null before find_view succeeds and after
  // run_app.
  WebKitWebView* view = nullptr;
};

// ---------------------------------------------------------------------------

TEST_F(Hardening, BodiesInFlightAreBoundedPerWebviewAndTheRestAreAnswered503AtOnce) {
  // The page's sizes must fit the two limits: one 31 MiB body stays under the cap, two (62 MiB)
  // fit the budget, three (93 MiB) do not, and 33 MiB is over the cap. The expected messages
  // follow the constants, but the sizes in the page do not, so a changed limit may need new sizes
  // there.
  boost::json::object report;
  EXPECT_EQ(run_app("testapp://localhost/budget.html",
                    [&] { return std::vector<LoopSteps::Step>{report_step("the page reports", report)}; }),
            0);
  EXPECT_EQ(member(report, "held"), "2");
  EXPECT_EQ(member(report, "third"), "rejected: more than " + std::to_string(runtime::kMaxBodiesInFlight) +
                                         " bytes of request bodies in flight");
  // Still 2 after the third call: the refused body never reached the "hold" command. It also shows
  // that small calls are answered while the budget is used up.
  EXPECT_EQ(member(report, "small"), "answered 2");
  EXPECT_EQ(member(report, "released"), "2");
  EXPECT_EQ(member(report, "first"), "answered released");
  EXPECT_EQ(member(report, "second"), "answered released");
  // Shows that answering the held calls gives their bytes back to the budget; otherwise this one
  // would be refused like the third.
  EXPECT_EQ(member(report, "fourth"), "answered released");
  EXPECT_EQ(member(report, "over_cap"),
            "rejected: request body larger than " + std::to_string(runtime::kMaxRequestBody) + " bytes");
}

TEST_F(Hardening, ARemotePageCannotParkTheWindowOnTheShellsOwnPages) {
  PageServer server({{"/park.html", Page{"text/html; charset=utf-8", html(kParkPage, "remote")}},
                     {"/back.html", Page{"text/html; charset=utf-8", html("", "back")}}});
  // An address of another origin that nothing answers.
  std::uint16_t closed = 0;
  {
    PageServer probe({});
    closed = probe.port();
  }
  const std::string stranger = "http://127.0.0.1:" + std::to_string(closed) + "/";
  boost::json::object report;
  std::string placeholder;
  std::string stranger_page;
  EXPECT_EQ(run_app(server.url("/park.html"),
                    [&] {
                      return std::vector<LoopSteps::Step>{
                          report_step("the remote page reports", report,
                                      // The application's own load still goes there.
                                      [&] { webkit_web_view_load_uri(view, "veyra://localhost/"); }),
                          until_page("the application's own load shows the placeholder page",
                                     "location.href + '|' + document.title",
                                     [&](const std::string& text) {
                                       // Kept at each answer, not just the accepted one, so a
                                       // failed expectation prints the last thing the window
                                       // showed.
                                       placeholder = text;
                                       return text.starts_with("veyra://localhost/|Tovenmark");
                                     },
                                     [&] { webkit_web_view_load_uri(view, server.url("/back.html").c_str()); }),
                          until_page("the remote page is back", "document.title",
                                     [](const std::string& text) { return text == "back"; },
                                     [&] {
                                       // The page itself starts this navigation, unlike the loads
                                       // above that go through webkit_web_view_load_uri, so it is
                                       // judged as the remote page's own.
                                       const std::string go = "location.href = '" + stranger + "'; 0";
                                       ask_page(view, go.c_str(), [](std::string) {});
                                     }),
                          until_page("a stranger's unreachable address failed",
                                     "location.href + '|' + (document.title === 'Tovenmark Dev' && "
                                     "document.getElementById('what') ? 'offline page of ours' : 'not ours')",
                                     [&](const std::string& text) {
                                       // While the old page is still there the text starts with
                                       // its address, so the step waits until something else has
                                       // taken its place.
                                       stranger_page = text;
                                       return !text.starts_with(server.url("/back.html"));
                                     }),
                      };
                    }),
            0);
  // A 403 means the request was answered and refused; a network error would have been reported as
  // "failed".
  EXPECT_EQ(member(report, "fetch_asset"), "403");
  // The refused frame keeps its first, empty document, which the page may read. Had the shell's
  // page loaded, reading its address would throw and the report would say "a page of another
  // origin".
  EXPECT_EQ(member(report, "frame"), "about:blank");
  EXPECT_EQ(member(report, "still_here"), server.url("/park.html"));
  EXPECT_TRUE(placeholder.starts_with("veyra://localhost/|Tovenmark")) << placeholder;
  // The engine's page, not the product's offline page.
  // Whatever the engine shows there, it is not the product's offline page.
  EXPECT_TRUE(stranger_page.ends_with("|not ours")) << stranger_page;
}

// Two terminations asked for through WebKit's own call come first and must not count as crashes.
// If they did, the first SIGKILL would be the third crash, and the step "the first crash reloads
// it" would find the crash page instead of the title "crash me".
TEST_F(Hardening, APageThatKeepsCrashingEndsOnTheCrashPageAtTheThirdCrash) {
  PageServer server({{"/crash.html", Page{"text/html; charset=utf-8", html("", "crash me")}}});
  std::string crash_page;
  std::string after_reload;
  // SIGKILL from outside looks like a crash to WebKit, while webkit_web_view_terminate_web_process
  // is reported as a termination by the API.
  auto kill_web_process = [] {
    for (pid_t pid : web_processes()) ::kill(pid, SIGKILL);
  };
  auto loaded = [](const std::string& text) { return text == "crash me"; };
  EXPECT_EQ(run_app(server.url("/crash.html"),
                    [&] {
                      return std::vector<LoopSteps::Step>{
                          until_page("the page loaded", "document.title", loaded,
                                     [&] { webkit_web_view_terminate_web_process(view); }),
                          until_page("a termination the shell asked for reloads it", "document.title", loaded,
                                     [&] { webkit_web_view_terminate_web_process(view); }),
                          until_page("and again", "document.title", loaded, kill_web_process),
                          until_page("the first crash reloads it", "document.title", loaded, kill_web_process),
                          until_page("the second crash reloads it", "document.title", loaded, kill_web_process),
                          until_page("the third crash shows the crash page",
                                     "location.href + '|' + document.title + '|' + "
                                     "document.getElementById('what').textContent + '|' + "
                                     "document.getElementById('reload').textContent",
                                     [&](const std::string& text) {
                                       // Any text is taken here and compared after the run, so a
                                       // wrong crash page shows up as a readable difference and
                                       // not as a stuck step.
                                       crash_page = text;
                                       return true;
                                     },
                                     [&] { ask_page(view, "document.getElementById('reload').click(); 0", [](std::string) {}); }),
                          until_page("its Reload button loads the page again", "location.href + '|' + document.title",
                                     [&](const std::string& text) {
                                       after_reload = text;
                                       return text.ends_with("|crash me");
                                     }),
                      };
                    }),
            0);
  // The crash page appears under the address of the page that crashed, which is the address its
  // Reload button loads again.
  EXPECT_EQ(crash_page, server.url("/crash.html") +
                            "|Tovenmark Dev|The page from 127.0.0.1 keeps crashing.|Reload");
  EXPECT_EQ(after_reload, server.url("/crash.html") + "|crash me");
}

TEST_F(Hardening, ALateAnswerNeverReachesTheNextDocumentOfTheWebview) {
  boost::json::object report;
  EXPECT_EQ(run_app("testapp://localhost/late.html",
                    [&] { return std::vector<LoopSteps::Step>{report_step("the next document reports", report)}; }),
            0);
  // The new document's own call is answered, so an empty list of warnings is not just the sign of
  // a dead bridge.
  EXPECT_EQ(member(report, "own"), "slow 10");
  EXPECT_EQ(member(report, "warnings"), "[]");
  // The count is written by the slow command's threads, so it is read under their lock. The 2 is
  // one call from each document. The count is not reset between tests, so another test that used
  // "slow" in the same process would change it.
  std::lock_guard lock(held().mutex);
  EXPECT_EQ(held().slow_answered, 2);  // the first document's call was answered, and dropped
}

TEST_F(Hardening, APostedCallWhoseWebviewIsGoneSettlesAsTheSchemeSettlesIt) {
  boost::json::object report;
  // Holds the web view while the manager does not know it, so that it can be put back.
  std::optional<Webview> removed;
  EXPECT_EQ(run_app("testapp://localhost/gone.html",
                    [&] {
                      return std::vector<LoopSteps::Step>{
                          until_page("the page is ready", "String(window.ready === true)",
                                     [](const std::string& text) { return text == "true"; },
                                     [&] {
                                       // This takes away just the manager's entry. The WebKit view
                                       // lives on and its page still runs, so it can make calls
                                       // that no known web view stands behind. The entry must go
                                       // before go() is called, or "echo" would simply answer.
                                       removed = handle_->manager().webviews().remove("main");
                                       ask_page(view, "window.go(); 0", [](std::string) {});
                                     }),
                          report_step("the page reports", report,
                                      [&] {
                                        // Put back before the closing step, so the application
                                        // shuts down with its web view registered again.
                                        if (removed) handle_->manager().webviews().insert("main", *removed);
                                      }),
                      };
                    }),
            0);
  // The same text on both paths: a page cannot tell from the rejection which way its call
  // travelled.
  EXPECT_EQ(member(report, "posted"), "rejected: failed to acquire webview reference");
  EXPECT_EQ(member(report, "scheme"), "rejected: failed to acquire webview reference");
}

}  // namespace
}  // namespace veyra::e2e
