// What a hostile page can do with the message channel and the shell's own
// schemes: keep a frame's posting function past its document, post from every
// kind of frame (each post must carry the origin the engine holds), post text
// with U+0000 in it, and reach the local schemes from a remote page.

#include "page_server.hpp"
#include "shell_fixture.hpp"

#include <gtk/gtk.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace veyra::e2e {
namespace {

namespace re = runtime::run_event;

std::string html(std::string body) { return "<!doctype html><html><body>" + std::move(body) + "</body></html>"; }

// A frame that posts "fresh:" and its query.
const std::string kPoster = html(
    "<script>window.webkit.messageHandlers.ipc.postMessage('fresh:' + decodeURIComponent(location.search.slice(1)));"
    "</script>");
// Posts nothing itself, so a post that comes from a frame showing it was made through a function
// held by another document.
const std::string kQuiet = html("<p>child</p>");

// What the host saw of one post.
struct Post {
  // Holds "(no text)" when the message came without a text, so such a post still shows up in a
  // comparison.
  std::string body;
  std::string frame_url;
  std::string origin;
  bool main_frame = false;
  // Orders by body first, then by the other fields as declared. The defaulted operator also brings
  // the equality that comparing whole lists of posts needs.
  friend auto operator<=>(const Post&, const Post&) = default;
};

// gtest uses this to print posts when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Post& p) {
  return out << "{" << p.body << ", " << p.frame_url << ", " << p.origin << ", " << (p.main_frame ? "main" : "sub")
             << "}";
}

// A window with one web view on `url`, straight on the facility, that records
// every post until `finished` says so (or 30 s pass).
class StampTest : public ShellTest {
 protected:
  // Returns the posts in order of arrival. `finished` is asked after each post with the whole list
  // so far, and its first true ends the loop. After a time-out the test is marked as failed, but
  // the posts received until then are still returned for the caller to compare.
  std::vector<Post> collect(const std::string& url, std::function<bool(const std::vector<Post>&)> finished,
                            std::vector<facility::SchemeHandler> schemes = {}) {
    // These live outside the event handler because the window and web view must last beyond the
    // Ready event that creates them, and the message callback writes to `posts` by reference.
    std::vector<Post> posts;
    std::unique_ptr<facility::Window> window;
    std::unique_ptr<facility::Webview> webview;
    // The plus sign turns the lambda into the plain function pointer GLib expects; the fixture
    // reaches it as the data argument. Once fired, the source removes itself.
    const guint timeout = g_timeout_add_seconds(
        30, +[](gpointer self) {
          static_cast<StampTest*>(self)->exit(1);
          return G_SOURCE_REMOVE;
        },
        this);
    const int status = run([&](runtime::RunEvent& event) {
      // The window is made when the loop reports Ready; other events are of no interest here.
      if (!std::holds_alternative<re::Ready>(event)) return;
      facility::WindowAttributes attributes;
      attributes.inner_size = LogicalSize<double>{800, 600};
      auto created = facility->create_window(attributes);
      // A failed assertion returns from this lambda only, not from the test. The loop then runs on
      // without a page until the timer ends it with status 1.
      ASSERT_TRUE(created.has_value()) << created.error();
      window = std::move(*created);
      facility::WebviewDescription d;
      d.context = facility->create_browsing_context({});
      d.url = url;
      d.schemes = std::move(schemes);
      d.callbacks.script_message = [&](facility::ScriptMessage message) {
        // Built from a view that carries its length, so a U+0000 inside the text does not cut it
        // short.
        posts.push_back({message.body ? std::string(message.body->view()) : "(no text)", message.frame_url, message.origin, message.main_frame});
        if (finished(posts)) exit(0);
      };
      auto built = facility->create_webview(*window, std::move(d));
      ASSERT_TRUE(built.has_value()) << built.error();
      webview = std::move(*built);
    });
    // After a normal end the timer is still pending and would later call into a fixture that is
    // gone. After a time-out it has already removed itself, and its id must not be removed twice.
    if (status == 0) g_source_remove(timeout);
    EXPECT_EQ(status, 0) << "timed out";
    // The web view goes before the window that holds it, and both go before `posts` is returned,
    // as the message callback refers to that list.
    webview.reset();
    window.reset();
    return posts;
  }
};

// Each case keeps the posting function of a same-origin child, changes the
// child's document, then calls the kept function. The main frame reports what
// it saw with "note:" posts, and "done" last.
std::string kept_function_page(const std::string& other) {
  // `other` is an origin without a trailing slash, so the paths can follow it directly. Each load
  // listener is added before the navigation it waits for, or the event could be missed. The
  // history step also races a timer of 3 seconds, since going back may load nothing in the frame.
  // The prefix tells what the test expects of a post: "stale:" must not arrive, "kept:" and
  // "fresh:" must. An exception in a case ends the run with "failed" instead of "done".
  return html(R"(<script>
const post = (m) => window.webkit.messageHandlers.ipc.postMessage(m);
const loaded = (f) => new Promise((done) => f.addEventListener('load', () => done(), {once: true}));
async function child() {
  const f = document.createElement('iframe');
  const ready = loaded(f);
  f.src = '/child';
  document.body.append(f);
  await ready;
  return [f, f.contentWindow.webkit.messageHandlers.ipc.postMessage];
}
async function go(f, url) {
  const ready = loaded(f);
  f.src = url;
  await ready;
}
async function cases() {
  // History, first, while it holds nothing else: back to the first URL, now
  // in a sandbox without scripts: the same URL and origin as the kept
  // function's document, but another document.
  let [f, kept] = await child();
  f.sandbox = 'allow-same-origin';
  const there = loaded(f);
  f.contentWindow.location.assign('/target');
  await there;
  const back = loaded(f);
  history.back();
  await Promise.race([back, new Promise((done) => setTimeout(done, 3000))]);
  post('note:history url ' + f.contentWindow.location.pathname);
  kept('stale:history');

  // Sandboxed without scripts, navigated to another origin: no new function
  // is ever installed there.
  [f, kept] = await child();
  f.sandbox = 'allow-same-origin';
  await go(f, ')" + other + R"(/target');
  kept('stale:sandbox without scripts');

  // Sandboxed with scripts: the new document (opaque origin) posts for itself.
  [f, kept] = await child();
  f.sandbox = 'allow-scripts';
  await go(f, ')" + other + R"(/poster?sandbox with scripts');
  kept('stale:sandbox with scripts');

  // about:blank: scripted by its parent, it speaks with the parent's origin.
  [f, kept] = await child();
  await go(f, 'about:blank');
  kept('stale:about blank');
  f.contentWindow.webkit.messageHandlers.ipc.postMessage('fresh:about blank');

  // document.open() replaces the content of the same document.
  [f, kept] = await child();
  const d = f.contentWindow.document;
  d.open();
  d.write('<p>replaced</p>');
  d.close();
  post('note:document.open url ' + f.contentWindow.location.href);
  kept('kept:document.open');

  // The original trick once more, through the function kept before the
  // child's navigation, after a second navigation.
  [f, kept] = await child();
  f.sandbox = 'allow-same-origin';
  await go(f, ')" + other + R"(/target');
  await go(f, ')" + other + R"(/target?again');
  kept('stale:twice navigated');
}
// Navigations while the page still loads replace their history entry: start after it.
addEventListener('load', () => cases().then(() => post('done'), (e) => post('failed ' + e)));
</script>)");
}

TEST_F(StampTest, AKeptPostingFunctionNeverSpeaksForALaterDocumentOfItsFrame) {
  // Two servers give two origins. This one comes first because the main page has its address
  // written into the script.
  PageServer other({{"/target", {"text/html", kQuiet}}, {"/poster", {"text/html", kPoster}}});
  PageServer main_server({{"/", {"text/html", kept_function_page(other.url(""))}},
                          {"/child", {"text/html", kQuiet}},
                          {"/target", {"text/html", kQuiet}}});
  // Stopping on "failed" as well means that a script error shows up in the comparison at once
  // instead of after the time-out.
  auto posts = collect(main_server.url("/"), [](const std::vector<Post>& p) {
    return !p.empty() && (p.back().body == "done" || p.back().body.starts_with("failed"));
  });
  const std::string main_url = main_server.url("/");
  const std::string main_origin = main_server.url("");
  // The comparison at the end would catch a stale post too; this loop names it directly.
  for (const auto& p : posts) EXPECT_FALSE(p.body.starts_with("stale:")) << p;
  // A sandbox without allow-same-origin gives its document an opaque origin, written "null", while
  // about:blank takes the origin of its parent. The query is percent-encoded in the frame's URL
  // but decoded in the body.
  std::vector<Post> expected = {
      {"fresh:sandbox with scripts", other.url("/poster?sandbox%20with%20scripts"), "null", false},
      {"fresh:about blank", "about:blank", main_origin, false},
      {"done", main_url, main_origin, true},
  };
  // WebKit makes no history entry for a sub-frame navigation that no user
  // gesture started, so the history step may leave the frame where it was;
  // either way the kept function must not speak there.
  std::string history_path;
  // The page reports where the history step ended, and the expected list takes that over. 17 is
  // the length of "note:history url ". Without such a post the path stays empty and the check
  // below fails.
  for (const auto& p : posts) {
    if (p.body.starts_with("note:history url ")) history_path = p.body.substr(17);
  }
  EXPECT_TRUE(history_path == "/child" || history_path == "/target") << history_path;
  expected.push_back({"note:history url " + history_path, main_url, main_origin, true});
  // document.open keeps the document (and so its function). WebKit keeps the
  // frame's URL as it was loaded (the document's own URL becomes the opener's).
  std::string opened_url;
  // 23 is the length of "note:document.open url ". The address is copied into the expected post as
  // reported, so its value is not checked here, only that the post came from the main frame with
  // the right origin.
  for (const auto& p : posts) {
    if (p.body.starts_with("note:document.open url ")) opened_url = p.body.substr(23);
  }
  expected.push_back({"note:document.open url " + opened_url, main_url, main_origin, true});
  // The one kept function that may still speak: its document was not replaced, so the post carries
  // the child's URL and origin.
  expected.push_back({"kept:document.open", main_server.url("/child"), main_origin, false});
  // Frames post in no fixed order, so both lists are sorted. As whole lists are compared, an
  // extra, missing or doubled post still fails.
  std::ranges::sort(posts);
  std::ranges::sort(expected);
  EXPECT_EQ(posts, expected);
}

// Every kind of frame posts its name; the page also tries to fake its origin.
std::string origins_page(const std::string& other) {
  // The closing tag inside `poster` is written with a backslash, or the HTML parser would end the
  // outer script there. The escapes for U+0000 and the lone surrogate pass through the raw literal
  // untouched and are read by JavaScript. The blob's URL is made up at run time, so the page posts
  // it for the test to compare with.
  return html(R"(<script>
const post = (m) => window.webkit.messageHandlers.ipc.postMessage(m);
post('main');
try {
  Object.defineProperty(window, 'origin', {get: () => 'https://bank.example'});
} catch (e) {
  post('origin not redefined ' + e);
}
post('main with a faked origin');
post('text:a\u0000b\u0000');
try {
  post('text:x\uD800y');
} catch (e) {
  post('lone surrogate refused: ' + e.name);
}
const poster = "<script>window.webkit.messageHandlers.ipc.postMessage('KIND')<\/script>";
function frame(attributes) {
  const f = document.createElement('iframe');
  for (const [k, v] of Object.entries(attributes)) f.setAttribute(k, v);
  document.body.append(f);
  return f;
}
frame({src: '/poster?same origin'});
frame({src: ')" + other + R"(/poster?cross origin'});
frame({sandbox: 'allow-scripts', srcdoc: poster.replace('KIND', 'sandboxed srcdoc')});
frame({sandbox: 'allow-scripts', src: '/poster?sandboxed same url'});
const blank = frame({});
try {
  blank.contentWindow.webkit.messageHandlers.ipc.postMessage('about blank');
} catch (e) {
  post('about blank failed ' + e);
}
const blob = new Blob([poster.replace('KIND', 'blob')], {type: 'text/html'});
const blob_url = URL.createObjectURL(blob);
frame({src: blob_url});
frame({src: 'data:text/html,' + encodeURIComponent(poster.replace('KIND', 'data'))});
post('blob url ' + blob_url);
</script>)");
}

TEST_F(StampTest, EachPostCarriesTheOriginTheEngineHoldsForItsFrameAndTheWholeText) {
  PageServer other({{"/poster", {"text/html", kPoster}}});
  PageServer server({{"/", {"text/html", origins_page(other.url(""))}}, {"/poster", {"text/html", kPoster}}});
  // Twelve is the length of the expected list below. A new frame or post in the page has to change
  // both, or the loop ends too early or waits for the time-out.
  auto posts = collect(server.url("/"), [](const std::vector<Post>& p) { return p.size() >= 12; });
  const std::string main_url = server.url("/");
  const std::string origin = server.url("");
  std::string blob_url;
  std::string data_url;
  // Two addresses are learned from the posts themselves: the blob's from the main frame's report,
  // after the 9 characters of "blob url ", and the data URL from the frame that posted "data".
  for (const auto& p : posts) {
    if (p.body.starts_with("blob url ")) blob_url = p.body.substr(9);
    if (p.body == "data") data_url = p.frame_url;
  }
  // The expected entry reuses the reported data URL and so would match whatever it was; this check
  // ties it to the right kind of address.
  EXPECT_TRUE(data_url.starts_with("data:text/html,")) << data_url;
  std::vector<Post> expected = {
      {"main", main_url, origin, true},
      {"main with a faked origin", main_url, origin, true},
      {std::string("text:a\0b\0", 9), main_url, origin, true},
      {"lone surrogate refused: TypeError", main_url, origin, true},
      {"fresh:same origin", server.url("/poster?same%20origin"), origin, false},
      {"fresh:cross origin", other.url("/poster?cross%20origin"), other.url(""), false},
      {"sandboxed srcdoc", "about:srcdoc", "null", false},
      {"fresh:sandboxed same url", server.url("/poster?sandboxed%20same%20url"), "null", false},
      {"about blank", "about:blank", origin, false},
      {"blob", blob_url, origin, false},
      {"data", data_url, "null", false},
      {"blob url " + blob_url, main_url, origin, true},
  };
  std::ranges::sort(posts);
  std::ranges::sort(expected);
  EXPECT_EQ(posts, expected);
}

// Records every request of a scheme and answers it with `page`.
facility::SchemeHandler recording_scheme(std::string scheme, std::vector<std::string>& seen, std::string page) {
  // `seen` is captured by reference and must outlive the web view that uses the handler; `page` is
  // moved into the handler.
  facility::SchemeHandler handler;
  handler.scheme = std::move(scheme);
  // Both scheme cases depend on this mark: a remote page must not reach such a scheme, while a
  // page served by one may call another.
  handler.local = true;
  handler.handle = [&seen, page = std::move(page)](facility::HttpRequest request,
                                                   std::unique_ptr<facility::SchemeResponder> responder) {
    seen.push_back(request.method + " " + request.uri);
    facility::HttpResponse response;
    response.headers = {{"Content-Type", "text/html"}, {"Access-Control-Allow-Origin", "*"}};
    response.body.assign(page.begin(), page.end());
    responder->respond(std::move(response));
  };
  return handler;
}

TEST_F(StampTest, ARemotePageCannotFetchFrameOrOpenTheLocalSchemes) {
  // Tries a fetch, a frame and a navigation in turn. The waits give a request time to reach the
  // handler before the page goes on, and "still here" can be posted only if the navigation did not
  // replace the document.
  PageServer server({{"/", {"text/html", html(R"(<script>
const post = (m) => window.webkit.messageHandlers.ipc.postMessage(m);
const wait = (ms) => new Promise((done) => setTimeout(done, ms));
async function reach() {
  try {
    const r = await fetch('ipc://localhost/x', {method: 'POST', body: 'hi'});
    post('fetch answered ' + r.status);
  } catch (e) {
    post('fetch refused');
  }
  const f = document.createElement('iframe');
  f.src = 'veyra://localhost/framed';
  document.body.append(f);
  await wait(1000);
  post('framed');
  location.href = 'veyra://localhost/navigated';
  await wait(1500);
  post('still here');
}
reach();
</script>)")}}});
  std::vector<std::string> ipc_requests;
  std::vector<std::string> veyra_requests;
  // Speaks up if it is ever loaded, so a framed or opened local page would show among the posts as
  // well as among the requests.
  const std::string local_page = html("<script>window.webkit.messageHandlers.ipc.postMessage('veyra page');</script>");
  std::vector<facility::SchemeHandler> schemes;
  schemes.push_back(recording_scheme("ipc", ipc_requests, "ok"));
  schemes.push_back(recording_scheme("veyra", veyra_requests, local_page));
  auto posts = collect(
      server.url("/"), [](const std::vector<Post>& p) { return !p.empty() && p.back().body == "still here"; },
      std::move(schemes));
  std::vector<std::string> bodies;
  for (const auto& p : posts) bodies.push_back(p.body);
  // Compared without sorting: the posts come from one script in sequence, so their order is part
  // of the expectation.
  EXPECT_EQ(bodies, (std::vector<std::string>{"fetch refused", "framed", "still here"}));
  // gtest evaluates the streamed part only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(ipc_requests.empty()) << ipc_requests.front();
  EXPECT_TRUE(veyra_requests.empty()) << veyra_requests.front();
}

TEST_F(StampTest, ALocalPageReachesTheBridgeScheme) {
  std::vector<std::string> ipc_requests;
  std::vector<std::string> veyra_requests;
  const std::string local_page = html(R"(<script>
fetch('ipc://localhost/x', {method: 'POST', body: 'hi'})
  .then((r) => window.webkit.messageHandlers.ipc.postMessage('fetch answered ' + r.status),
        (e) => window.webkit.messageHandlers.ipc.postMessage('fetch refused ' + e));
</script>)");
  std::vector<facility::SchemeHandler> schemes;
  schemes.push_back(recording_scheme("ipc", ipc_requests, "ok"));
  schemes.push_back(recording_scheme("veyra", veyra_requests, local_page));
  // The page itself comes from a local scheme, so its handler has to be passed along with the
  // address. It posts once, whether the fetch succeeds or fails, and that ends the loop.
  auto posts = collect(
      "veyra://localhost/home", [](const std::vector<Post>& p) { return !p.empty(); }, std::move(schemes));
  EXPECT_EQ(veyra_requests, std::vector<std::string>{"GET veyra://localhost/home"});
  // A POST with a plain string body and no extra headers is a simple request under CORS, so no
  // OPTIONS request comes before it and the list holds one entry.
  EXPECT_EQ(ipc_requests, std::vector<std::string>{"POST ipc://localhost/x"});
  // Stops the test here if there is no post, as the next line reads the first one.
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0], (Post{"fetch answered 200", "veyra://localhost/home", "veyra://localhost", true}));
}

}  // namespace
}  // namespace veyra::e2e
