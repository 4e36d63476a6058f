/*
 * Plays the browser engine against the runtime's web view callbacks, using the in-memory facility,
 * and checks what is answered, queued or dropped. A test fills in a pending web view, builds it
 * into a window and then calls the facility with the native id, as an engine would. Decisions and
 * scheme requests are handled inside that call, while notifications are posted and arrive in
 * engine order once the loop runs, so a test queues an exit and calls run() before it compares its
 * record. Download naming and crash counting are tested as plain logic, with the taken paths and
 * the times passed in.
 */
#include "runtime_fixture.hpp"

#include "veyra/runtime/content_process_crashes.hpp"
#include "veyra/runtime/download_path.hpp"
#include "veyra/runtime/scheme_rules.hpp"

#include <map>

#include <set>
#include <thread>

namespace veyra::runtime {
namespace {

using testing::RuntimeTest;

// A window with one web view built from `pending`, and the in-memory view.
class BridgeTest : public RuntimeTest {
 protected:
  // Goes the way an application does, through a pending window, and then looks up the native id
  // behind it. A second call overwrites detached and native while the first window stays open, so
  // a test that still needs the first view must save its id beforehand.
  facility::memory::WebviewState* build(PendingWebview pending) {
    auto window = PendingWindow::create(WindowBuilderWrapper{}, pending.label).value();
    window.webview = std::move(pending);
    detached = runtime.create_window(std::move(window)).value();
    native = facility.window(native_window(detached->id))->webviews.at(0);
    return facility.webview(native);
  }
  // Empty until build() has run. Handlers that read it are reached from the loop, by which time it
  // is set.
  std::optional<DetachedWindow> detached;
  // The id the facility calls take to say which web view the engine is speaking for; it names the
  // view built last.
  facility::memory::NativeWebviewId native = 0;
};

// With an address that cannot be parsed there is no Url to hand to a handler, so the bridge
// decides alone: the navigation goes ahead, the new window and the download are refused, and load
// or download news is dropped.
TEST_F(BridgeTest, EachCallbackHasItsRuleForAnUnparsableUrl) {
  std::vector<std::string> seen;
  auto pending = pending_webview("main", "https://example.com/");
  pending.navigation_handler = [&](const NavigationRequest& request) {
    seen.push_back("navigation " + std::string(request.url.href()));
    // Refuses whatever it is asked, so the navigation to the bad address can succeed only by not
    // reaching this handler.
    return false;
  };
  pending.new_window_handler = [&](const url::Url& url, const facility::NewWindowFeatures&) -> NewWindowResponse {
    seen.push_back("new window " + std::string(url.href()));
    return new_window_response::Allow{};
  };
  pending.on_page_load_handler = [&](const url::Url& url, PageLoadEvent event) {
    seen.push_back(std::string(event == PageLoadEvent::Started ? "started " : "finished ") + std::string(url.href()));
  };
  pending.download_handler = std::make_shared<std::function<bool(const DownloadEvent&)>>([&](const DownloadEvent& e) {
    // One function serves both download events. Requested is a question whose answer lets the
    // download start; Finished is news.
    if (const auto* r = std::get_if<download_event::Requested>(&e)) {
      seen.push_back("download " + std::string(r->url.href()));
    } else {
      seen.push_back("download finished " + std::string(std::get<download_event::Finished>(e).url.href()));
    }
    return true;
  });
  // Nothing exists under this directory, so the suggested name is free and is proposed without a
  // number.
  facility.set_downloads_directory("/nonexistent-downloads");
  build(std::move(pending));

  // The space in the host makes it unparsable.
  const std::string bad = "http://exa mple.com/";
  EXPECT_TRUE(facility.navigate(native, bad));  // allowed without asking
  EXPECT_FALSE(facility.navigate(native, "https://example.com/next"));
  EXPECT_TRUE(std::holds_alternative<facility::new_window::Deny>(facility.open_new_window(native, bad)));
  EXPECT_TRUE(std::holds_alternative<facility::new_window::Allow>(facility.open_new_window(native, "https://a.example/")));
  EXPECT_EQ(facility.start_download(native, bad, "file.txt"), std::nullopt);
  EXPECT_EQ(facility.start_download(native, "https://example.com/f", "file.txt"),
            std::filesystem::path("/nonexistent-downloads/file.txt"));
  // This pair and the loads below alternate a bad and a good address, so one entry per pair in the
  // final list shows that the bad ones were dropped.
  facility.finish_download(native, bad, std::nullopt, true);
  facility.finish_download(native, "https://example.com/f", std::nullopt, true);
  facility.load(native, facility::LoadEvent::Committed, bad);
  facility.load(native, facility::LoadEvent::Committed, "https://example.com/");
  facility.load(native, facility::LoadEvent::Finished, bad);
  facility.load(native, facility::LoadEvent::Finished, "https://example.com/");
  // The decisions were answered inside the engine's calls; the notifications wait for the loop.
  EXPECT_EQ(seen, (std::vector<std::string>{"navigation https://example.com/next", "new window https://a.example/",
                                            "download https://example.com/f"}));
  exit_after_queued_work();
  ASSERT_EQ(run(), 0);

  // The first three entries were there before the loop ran. The rest came from the queue, in the
  // order of the engine's calls.
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "navigation https://example.com/next", "new window https://a.example/",
                      "download https://example.com/f", "download finished https://example.com/f",
                      "started https://example.com/", "finished https://example.com/"}));
}

// A view without handlers still gets a definite answer to each question: navigation is allowed,
// while new windows and downloads are refused.
TEST_F(BridgeTest, WithoutHandlersTheEngineDefaultsApply) {
  build(pending_webview("main", "https://example.com/"));
  EXPECT_TRUE(facility.navigate(native, "https://example.com/next"));
  EXPECT_TRUE(std::holds_alternative<facility::new_window::Deny>(facility.open_new_window(native, "https://a.example/")));
  EXPECT_EQ(facility.start_download(native, "https://example.com/f", "f.txt"), std::nullopt);
}

TEST_F(BridgeTest, TheIpcBridgeDropsWhatIsNotAStringFromAValidUrl) {
  std::vector<std::pair<std::string, std::string>> received;
  std::optional<std::string> label;
  auto pending = pending_webview("main", "https://example.com/");
  pending.ipc_handler = [&](DetachedWebview webview, IpcRequest request) {
    label = webview.label;
    // The handler is given a handle to the web view that sent the message, so it can answer
    // without looking the view up by label.
    EXPECT_EQ(webview.dispatcher.webview_id(), detached->webview->webview.dispatcher.webview_id());
    received.emplace_back(std::move(request.uri), std::string(request.body.view()));
  };
  build(std::move(pending));
  // An empty optional is how the facility tells of a message whose body was not a string.
  facility.post_message(native, "https://example.com/page", std::nullopt);  // not a string
  facility.post_message(native, "not a url", "{\"cmd\":1}");
  facility.post_message(native, "https://example.com/page", "{\"cmd\":1}");
  exit_after_queued_work();
  ASSERT_EQ(run(), 0);
  // One of the three posts arrives: the first has no string body and the second has no valid
  // address.
  EXPECT_EQ(received, (std::vector<std::pair<std::string, std::string>>{{"https://example.com/page", "{\"cmd\":1}"}}));
  EXPECT_EQ(label, "main");
}

// The origin is derived from the address the engine reports, not from the message body. It keeps
// scheme, host and a port that is not the default, and loses the path. A data address has an
// opaque origin, which is written as "null".
TEST_F(BridgeTest, TheIpcBridgeCarriesTheEnginesOriginStampAndMainFrameFlag) {
  std::vector<std::pair<std::string, bool>> stamps;
  auto pending = pending_webview("main", "https://example.com/");
  pending.ipc_handler = [&](DetachedWebview, IpcRequest request) { stamps.emplace_back(request.origin, request.main_frame); };
  build(std::move(pending));
  facility.post_message(native, "https://example.com:8443/page", "{}", true);
  facility.post_message(native, "veyra://localhost/index.html", "{}", false);
  facility.post_message(native, "data:text/html,x", "{}", false);
  exit_after_queued_work();
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(stamps, (std::vector<std::pair<std::string, bool>>{
                        {"https://example.com:8443", true}, {"veyra://localhost", false}, {"null", false}}));
}

// A commit moves the web view to a new document stamp inside the engine's
// call, while its news waits in the loop's queue. A scheme request is stamped
// and handled as it arrives; a posted message is stamped as it arrives and
// handled from the queue, in the engine's order.
TEST_F(BridgeTest, RequestsCarryTheDocumentTheirWebViewShowedWhenTheyArrived) {
  std::vector<std::pair<std::string, DocumentStamp>> heard;
  auto pending = pending_webview("main", "https://example.com/");
  pending.ipc_handler = [&](DetachedWebview, IpcRequest request) {
    heard.emplace_back("message " + std::string(request.body.view()), request.document);
  };
  pending.register_uri_scheme_protocol("app", [&](std::string_view, facility::HttpRequest request, UriSchemeResponder) {
    heard.emplace_back("scheme " + request.uri, request.document);
  });
  pending.on_document_commit_handler = [&](DocumentStamp document) { heard.emplace_back("commit", document); };
  pending.on_page_load_handler = [&](const url::Url&, PageLoadEvent event) {
    // Load events carry no stamp, so 0 fills the place; what matters for this entry is its
    // position in the list.
    if (event == PageLoadEvent::Started) heard.emplace_back("started", 0);
  };
  build(std::move(pending));
  // Saved because building the second view below overwrites native.
  const auto page = native;
  facility.send_scheme_request(page, "app", {.method = "GET", .uri = "app://localhost/before"});
  facility.post_message(page, "https://example.com/", "old");
  // The stamp moves during this call, so the next scheme request already carries the new one,
  // although the handler hears of the commit only when the loop runs.
  facility.load(page, facility::LoadEvent::Committed, "https://example.com/next");
  facility.send_scheme_request(page, "app", {.method = "GET", .uri = "app://localhost/after"});
  facility.post_message(page, "https://example.com/next", "new");
  // Two messages, the commit and the load event are still queued at this point.
  ASSERT_EQ(heard.size(), 2u);  // the scheme requests, at once
  const auto before = heard[0].second;
  const auto after = heard[1].second;
  EXPECT_GT(after, before);

  // A web view built later starts above every document before it.
  std::optional<DocumentStamp> later;
  auto second = pending_webview("second", "https://example.com/");
  second.register_uri_scheme_protocol(
      "app", [&](std::string_view, facility::HttpRequest request, UriSchemeResponder) { later = request.document; });
  build(std::move(second));
  // Stamps are drawn from one rising sequence across web views, so a stamp cannot stand for a
  // document in one view and another document elsewhere.
  facility.send_scheme_request(native, "app", {.method = "GET", .uri = "app://localhost/"});
  ASSERT_TRUE(later.has_value());
  EXPECT_GT(*later, after);

  exit_after_queued_work();
  ASSERT_EQ(run(), 0);
  // "message old" is handled after the view has moved on, yet keeps the stamp it was given on
  // arrival. Stamping when it is handled would credit the old page's message to the new document.
  // The commit comes before the new document's first message, so a handler can drop its old state
  // in time.
  EXPECT_EQ(heard, (std::vector<std::pair<std::string, DocumentStamp>>{{"scheme app://localhost/before", before},
                                                                       {"scheme app://localhost/after", after},
                                                                       {"message old", before},
                                                                       {"commit", after},
                                                                       {"started", 0},
                                                                       {"message new", after}}));
}

// Before the first commit there is no page to run a script in, so eval_script succeeds and the
// script is held back until there is one.
TEST_F(BridgeTest, ScriptsEvaluatedBeforeTheFirstCommitRunAfterItInOrder) {
  std::vector<std::string> order;
  auto pending = pending_webview("main", "https://example.com/");
  pending.on_page_load_handler = [&](const url::Url&, PageLoadEvent event) {
    if (event == PageLoadEvent::Started) order.push_back("started");
  };
  auto* view = build(std::move(pending));
  auto webview = detached->webview->webview.dispatcher;
  ASSERT_TRUE(webview.eval_script("one()"));
  ASSERT_TRUE(webview.eval_script("two()"));
  EXPECT_TRUE(view->evaluated.empty());
  // The start of a load is not enough: the document it leads to is not there yet.
  facility.load(native, facility::LoadEvent::Started, "https://example.com/");
  EXPECT_TRUE(view->evaluated.empty());
  facility.load(native, facility::LoadEvent::Committed, "https://example.com/");
  EXPECT_EQ(view->evaluated, (std::vector<std::string>{"one()", "two()"}));
  // After the first commit scripts run at once. The second commit must not run the held ones
  // again, or the list would contain one() and two() twice.
  ASSERT_TRUE(webview.eval_script("three()"));
  facility.load(native, facility::LoadEvent::Committed, "https://example.com/again");
  EXPECT_EQ(view->evaluated, (std::vector<std::string>{"one()", "two()", "three()"}));
  exit_after_queued_work();
  ASSERT_EQ(run(), 0);
  // Two entries for two commits. The engine's own Started event adds none, since the application's
  // Started is raised at commit.
  EXPECT_EQ(order, (std::vector<std::string>{"started", "started"}));
}

// Three equal requests take three ways: answered from a worker, dropped without an answer, and
// answered after the web view has been closed.
TEST_F(BridgeTest, SchemeResponsesCrossThreadsAndLateAnswersAreHarmless) {
  std::vector<UriSchemeResponder> held;
  auto pending = pending_webview("main", "https://example.com/");
  // Registered first and then replaced by the next registration of the same name, which is why the
  // view ends up with one scheme and this empty handler is not called.
  pending.register_uri_scheme_protocol("app", [](std::string_view, facility::HttpRequest, UriSchemeResponder) {});
  pending.register_uri_scheme_protocol(
      "app", [&](std::string_view label, facility::HttpRequest request, UriSchemeResponder responder) {
        EXPECT_EQ(label, "main");
        EXPECT_EQ(request.uri, "app://localhost/x");
        // Keeping the responder keeps the request open after the handler has returned.
        held.push_back(std::move(responder));
      });
  auto* view = build(std::move(pending));
  ASSERT_EQ(view->description.schemes.size(), 1u);

  auto answered = facility.send_scheme_request(native, "app", {.method = "GET", .uri = "app://localhost/x"});
  auto dropped = facility.send_scheme_request(native, "app", {.method = "GET", .uri = "app://localhost/x"});
  auto late = facility.send_scheme_request(native, "app", {.method = "GET", .uri = "app://localhost/x"});
  ASSERT_EQ(held.size(), 3u);

  std::thread worker;
  ASSERT_TRUE(runtime.context().post(message::Task{[&] {
    worker = std::thread([&] {
      // Responding consumes the responder, hence the move. The answer comes from a worker and
      // still has to reach the engine on the main thread.
      std::move(held[0]).respond({.status = 201, .headers = {}, .body = {'o', 'k'}});
      { auto gone = std::move(held[1]); }
      // Sent after the two answers above, so they are ahead of it in the queue and are delivered
      // before the loop can end.
      ASSERT_TRUE(runtime.handle().run_on_main_thread([&] {
        // The web view goes before the last answer arrives: its close is
        // queued, and the answer is queued behind it.
        ASSERT_TRUE(detached->webview->webview.dispatcher.close());
        ASSERT_TRUE(runtime.context().post(message::Task{[&] {
          std::move(held[2]).respond({.status = 200, .headers = {}, .body = {}});
          facility.loop().exit(0);
        }}));
      }));
    });
  }}));
  EXPECT_EQ(run(), 0);
  worker.join();
  ASSERT_TRUE(answered->response.has_value());
  EXPECT_EQ(answered->response->status, 201);
  // Dropping a responder counts as a failure, so the page's request ends instead of staying open.
  EXPECT_TRUE(dropped->failed);
  // The answer came after the view had closed and was discarded: the request has neither a
  // response nor a failure.
  EXPECT_FALSE(late->response.has_value());
  EXPECT_FALSE(late->failed);
}

TEST_F(BridgeTest, ABodyOverTheCapIsAnswered413WithoutReachingTheHandlerAndNoSchemeIsLocal) {
  std::vector<std::size_t> handled;
  auto pending = pending_webview("main", "https://example.com/");
  // Three schemes share one handler, so the cap and the local flag are checked on whatever the
  // application registers, not on one special name.
  for (const char* scheme : {"ipc", "veyra", "app"}) {
    pending.register_uri_scheme_protocol(
        scheme, [&](std::string_view, facility::HttpRequest request, UriSchemeResponder responder) {
          handled.push_back(request.body.size());
          std::move(responder).respond({.status = 200, .headers = {}, .body = {}});
        });
  }
  auto* view = build(std::move(pending));
  std::map<std::string, bool> local;
  for (const auto& handler : view->description.schemes) {
    local[handler.scheme] = handler.local;
    EXPECT_EQ(handler.max_body, kMaxRequestBody) << handler.scheme;
  }
  EXPECT_EQ(local, (std::map<std::string, bool>{{"app", false}, {"ipc", false}, {"veyra", false}}));

  // The cap is inclusive: a body of exactly kMaxRequestBody bytes is handled, and one byte more is
  // refused.
  auto at_cap = facility.send_scheme_request(
      native, "ipc", {.method = "POST", .uri = "ipc://localhost/x", .headers = {}, .body = std::vector<std::uint8_t>(kMaxRequestBody)});
  auto over = facility.send_scheme_request(
      native, "ipc", {.method = "POST", .uri = "ipc://localhost/x", .headers = {}, .body = std::vector<std::uint8_t>(kMaxRequestBody + 1)});
  ASSERT_TRUE(at_cap->response.has_value());
  // A single entry shows that the larger body was answered by the bridge and did not get to the
  // handler.
  EXPECT_EQ(handled, std::vector<std::size_t>{kMaxRequestBody});
  ASSERT_TRUE(over->response.has_value());
  EXPECT_EQ(over->response->status, 413);
  // Pages call these schemes from another origin. A browser hides the status and headers of such a
  // response unless it allows the origin and names the headers that scripts may read.
  EXPECT_EQ(over->response->headers, (facility::HttpHeaders{{"Content-Type", "text/plain"},
                                                            {"Veyra-Response", "error"},
                                                            {"Access-Control-Allow-Origin", "*"},
                                                            {"Access-Control-Expose-Headers", "Veyra-Response"}}));
}

TEST_F(BridgeTest, APostOverTheCapIsRefusedInThePageAndNeverReachesTheHost) {
  std::vector<std::size_t> heard;
  auto pending = pending_webview("main", "https://example.com/");
  pending.ipc_handler = [&](DetachedWebview, IpcRequest request) { heard.push_back(request.body.view().size()); };
  auto* view = build(std::move(pending));
  // The limit is handed to the engine with the view's description, so an oversized post can be
  // turned away before it is copied to the host.
  EXPECT_EQ(view->description.max_message, kMaxRequestBody);
  EXPECT_TRUE(facility.post_message(native, "https://example.com/page", std::string(kMaxRequestBody, ' ')));
  // False is the page's side of the refusal; the list below shows that the host heard one message,
  // the one of exactly the cap's size.
  EXPECT_FALSE(facility.post_message(native, "https://example.com/page", std::string(kMaxRequestBody + 1, ' ')));
  exit_after_queued_work();
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(heard, std::vector<std::size_t>{kMaxRequestBody});
}

TEST_F(BridgeTest, DroppedFilesGoToTheLoopAndTheEngineNeverOpensThem) {
  std::vector<std::string> heard;
  on_event = [&](RunEvent& event) {
    if (auto* e = std::get_if<run_event::WindowEvent>(&event)) {
      if (auto* drop = std::get_if<window_event::DragDrop>(&e->event)) {
        if (auto* d = std::get_if<drag_drop::Drop>(&drop->event)) {
          // The position is a pair of doubles and std::to_string prints six decimals, so 12
          // becomes "12.000000" in the expected text.
          heard.push_back("window " + e->label + " " + d->paths.at(0).string() + " at " +
                          std::to_string(d->position.x) + "," + std::to_string(d->position.y));
        }
      }
    }
  };
  auto* view = build(pending_webview("main", "https://example.com/"));
  const facility::DragEvent drop = facility::drag::Drop{{"/tmp/report.pdf"}, {12, 34}};
  // True tells the engine that the drop has been taken. Otherwise it would open the file in place
  // of the page, as the second half of the test shows.
  EXPECT_TRUE(facility.drag(native, drop));
  exit_after_queued_work();
  ASSERT_EQ(run(), 0);
  EXPECT_TRUE(view->opened_files.empty());
  EXPECT_EQ(heard, (std::vector<std::string>{"window main /tmp/report.pdf at 12.000000,34.000000"}));

  // Without the bridge the engine handles the drop itself.
  auto pending = pending_webview("plain", "https://example.com/");
  // Leaves drops to the engine, which suits pages that handle them in script. The facility then
  // gets false and opens the file itself.
  pending.webview_attributes.drag_drop_handler_enabled = false;
  auto* plain = build(std::move(pending));
  EXPECT_FALSE(facility.drag(native, drop));
  EXPECT_EQ(plain->opened_files, (std::vector<std::string>{"/tmp/report.pdf"}));
}

TEST_F(BridgeTest, AChildWebviewReportsDropsAsItsOwnEvents) {
  std::vector<std::string> heard;
  on_event = [&](RunEvent& event) {
    if (auto* e = std::get_if<run_event::WebviewEvent>(&event)) heard.push_back("webview " + e->label);
    if (auto* e = std::get_if<run_event::WindowEvent>(&event)) {
      if (std::holds_alternative<window_event::DragDrop>(e->event)) heard.push_back("window " + e->label);
    }
  };
  // Created without an address, so the window has no web view of its own and the child below is
  // the first in its list.
  auto window = create_window({.label = "main"});
  auto child = pending_webview("child", "https://example.com/");
  child.webview_attributes.bounds = Rect{LogicalPosition<double>{0, 0}, LogicalSize<double>{10, 10}};
  ASSERT_TRUE(runtime.handle().create_webview(window.id, std::move(child)));
  native = facility.window(native_window(window.id))->webviews.at(0);
  // Leave carries no paths or position, which is enough to see where an event is sent.
  EXPECT_TRUE(facility.drag(native, facility::drag::Leave{}));
  exit_after_queued_work();
  ASSERT_EQ(run(), 0);
  // One entry: a child's drag is not reported a second time as an event of its window, unlike the
  // drag on a window's main view in the test above.
  EXPECT_EQ(heard, (std::vector<std::string>{"webview child"}));
}

TEST_F(BridgeTest, TheDefaultTerminationHandlerReloadsThePage) {
  auto* view = build(pending_webview("main", "https://example.com/"));
  facility.terminate_content_process(native);
  // The default reload happens inside the engine's call and needs no turn of the loop.
  EXPECT_EQ(view->reloads, 1);

  bool custom = false;
  auto pending = pending_webview("custom", "https://example.com/");
  pending.on_web_content_process_terminate_handler = [&] { custom = true; };
  auto* other = build(std::move(pending));
  facility.terminate_content_process(native);
  EXPECT_FALSE(custom);  // a user handler is a notification: it runs from the loop
  exit_after_queued_work();
  ASSERT_EQ(run(), 0);
  EXPECT_TRUE(custom);
  // A handler of the application replaces the reload instead of adding to it, so bringing the page
  // back is then up to the application.
  EXPECT_EQ(other->reloads, 0);
}

// Handlers run from the queue so that application code, which may close the view or wait for
// something, does not run in the middle of an engine call.
TEST_F(BridgeTest, NotificationsRunFromTheLoopInTheOrderTheEngineGaveThem) {
  std::vector<std::string> heard;
  auto pending = pending_webview("main", "https://example.com/");
  pending.ipc_handler = [&](DetachedWebview, IpcRequest request) { heard.push_back("message " + std::string(request.body.view())); };
  pending.on_page_load_handler = [&](const url::Url& url, PageLoadEvent event) {
    heard.push_back(std::string(event == PageLoadEvent::Started ? "started " : "finished ") + std::string(url.href()));
  };
  pending.document_title_changed_handler = [&](std::string_view title) { heard.push_back("title " + std::string(title)); };
  pending.download_handler = std::make_shared<std::function<bool(const DownloadEvent&)>>([&](const DownloadEvent& e) {
    // The path is optional in the event. It can be read here without a check because the one
    // download finished below has one.
    if (const auto* f = std::get_if<download_event::Finished>(&e)) heard.push_back("download " + f->path->string());
    return true;
  });
  pending.on_web_content_process_terminate_handler = [&] { heard.push_back("terminated"); };
  on_event = [&](RunEvent& event) {
    if (auto* e = std::get_if<run_event::WindowEvent>(&event)) {
      if (std::holds_alternative<window_event::DragDrop>(e->event)) heard.push_back("drop");
    }
  };
  build(std::move(pending));

  // Eight engine calls of seven sorts, with the two messages set apart by others. Separate queues
  // for messages, load events and window events would still pass if similar calls stood together.
  facility.load(native, facility::LoadEvent::Committed, "https://example.com/");
  facility.post_message(native, "https://example.com/", "one");
  facility.change_title(native, "Report");
  EXPECT_TRUE(facility.drag(native, facility::drag::Drop{{"/tmp/a.txt"}, {1, 2}}));
  facility.post_message(native, "https://example.com/", "two");
  facility.finish_download(native, "https://example.com/f", "/dl/f.txt", true);
  facility.load(native, facility::LoadEvent::Finished, "https://example.com/");
  facility.terminate_content_process(native);
  EXPECT_TRUE(heard.empty()) << "a handler ran inside the engine's call";

  exit_after_queued_work();
  ASSERT_EQ(run(), 0);
  // The drop is a run event and the others are handlers of the view, yet it keeps its place
  // between the messages, as both kinds wait in one queue.
  EXPECT_EQ(heard, (std::vector<std::string>{"started https://example.com/", "message one", "title Report", "drop",
                                             "message two", "download /dl/f.txt", "finished https://example.com/",
                                             "terminated"}));
}

TEST_F(BridgeTest, AMessageStillQueuedWhenItsWebviewClosesIsHarmless) {
  int messages = 0;
  auto pending = pending_webview("main", "https://example.com/");
  pending.ipc_handler = [&](DetachedWebview webview, IpcRequest) {
    ++messages;
    // The web view is gone by now: the handler still gets its message, and using the web view is harmless.
    EXPECT_EQ(webview.label, "main");
    (void)webview.dispatcher.eval_script("late()");
  };
  build(std::move(pending));
  facility.post_message(native, "https://example.com/", "one");
  // Asked for after the post, so the message is already in the queue and must not be lost or left
  // with a dangling view.
  ASSERT_TRUE(detached->webview->webview.dispatcher.close());
  exit_after_queued_work();
  ASSERT_EQ(run(), 0);
  // Exactly once: closing the view neither swallows the queued message nor delivers it again.
  EXPECT_EQ(messages, 1);
}

// The suggestion comes from a server, so its last path component alone is used. The extension
// starts at the first dot, which keeps .tar.gz whole: with the plain name and (1) taken, the
// result is "report (2).tar.gz".
TEST(DownloadPath, TakenNamesGetANumberBeforeTheExtension) {
  struct Case {
    const char* suggested;
    std::set<std::string> taken;
    const char* expected;
  };
  // A name with nothing usable left becomes "download": that holds for "..", for control
  // characters alone, and for an escape character behind "../". Some literals are split because b
  // and c are hex digits and would otherwise be read as part of the escape before them.
  const Case cases[] = {
      {"report.tar.gz", {}, "/dl/report.tar.gz"},
      {"report.tar.gz", {"/dl/report.tar.gz", "/dl/report (1).tar.gz"}, "/dl/report (2).tar.gz"},
      {"README", {"/dl/README"}, "/dl/README (1)"},
      {"../../etc/passwd", {}, "/dl/passwd"},
      {"..", {}, "/dl/download"},
      // control characters are dropped, whatever their encoding
      {"in\x01voice\n.pdf\x7f", {}, "/dl/invoice.pdf"},
      {"a\xc2\x85" "b\xc2\xa0" "c.txt", {}, "/dl/ab\xc2\xa0" "c.txt"},  // C1 NEL dropped, no-break space kept
      {"\t\r\n", {}, "/dl/download"},
      {"../\x1b", {}, "/dl/download"},
  };
  for (const auto& c : cases) {
    // Stands in for the disk. It is asked about full paths, which is why the taken names include
    // the directory.
    auto exists = [&](const std::filesystem::path& p) { return c.taken.contains(p.string()); };
    EXPECT_EQ(propose_download_path("/dl", c.suggested, exists), std::filesystem::path(c.expected)) << c.suggested;
  }
}

// The limit counts bytes of the whole name, with number and extension included, so the stem gives
// way and the file keeps its type.
TEST(DownloadPath, NamesLongerThanTheFileSystemTakesAreShortenedBeforeTheExtension) {
  auto name_of = [](const std::filesystem::path& p) { return p.filename().string(); };
  auto none = [](const std::filesystem::path&) { return false; };
  const std::string long_stem(300, 'a');
  // The 300-byte stem is cut to 251 bytes, which with the 4 bytes of ".pdf" makes 255.
  EXPECT_EQ(name_of(propose_download_path("/dl", long_stem + ".pdf", none)), std::string(251, 'a') + ".pdf");
  // Numbered names fit too.
  const std::set<std::string> taken = {"/dl/" + std::string(251, 'a') + ".pdf"};
  auto taken_once = [&](const std::filesystem::path& p) { return taken.contains(p.string()); };
  // The number needs 4 bytes more, so the stem shrinks again: 247 + 4 + 4 = 255. Adding the number
  // after the cut would go over the limit.
  EXPECT_EQ(name_of(propose_download_path("/dl", long_stem + ".pdf", taken_once)), std::string(247, 'a') + " (1).pdf");
  // A multi-byte character is never cut in two.
  std::string accents;
  // Each character here takes two bytes in UTF-8, so the string is 400 bytes long.
  for (int i = 0; i < 200; ++i) accents += "\xc3\xa9";
  const auto cut = name_of(propose_download_path("/dl", accents + ".txt", none));
  // The extension leaves 251 bytes, an odd count. The cut steps back to 250, or 125 whole
  // characters, as byte 251 would be half of one.
  EXPECT_EQ(cut, accents.substr(0, 250) + ".txt");
  // An extension that leaves no room is shortened with the rest.
  const std::string long_extension = "x." + std::string(400, 'b');
  const auto whole = name_of(propose_download_path("/dl", long_extension, none));
  // The extension alone is longer than the limit, so nothing can be saved for it and the name is
  // cut as one piece.
  EXPECT_EQ(whole, long_extension.substr(0, kMaxDownloadNameBytes));
  for (const auto& suggested : {long_stem, long_stem + ".pdf", accents + ".txt", long_extension}) {
    // The second function calls its first twelve candidates taken, which drives the number to two
    // digits and makes the suffix a byte longer. The list is built anew for each suggestion, so
    // the counter starts from zero each time.
    for (auto exists : {std::function<bool(const std::filesystem::path&)>(none),
                        std::function<bool(const std::filesystem::path&)>([n = 0](const std::filesystem::path&) mutable {
                          return n++ < 12;
                        })}) {
      EXPECT_LE(name_of(propose_download_path("/dl", suggested, exists)).size(), kMaxDownloadNameBytes);
    }
  }
}

// The cap limits one body; this budget limits the sum of those a view has open, so many requests
// just under the cap cannot pile up in memory.
TEST_F(BridgeTest, AWebviewHoldsNoMoreThanItsBudgetOfBodiesInFlightAndAnswersTheRest503) {
  std::vector<UriSchemeResponder> held;
  auto pending = pending_webview("main", "https://example.com/");
  for (const char* scheme : {"ipc", "veyra"}) {
    pending.register_uri_scheme_protocol(scheme, [&](std::string_view, facility::HttpRequest, UriSchemeResponder r) {
      // Nothing is answered yet, so the body goes on counting against the budget.
      held.push_back(std::move(r));  // in flight until answered
    });
  }
  build(std::move(pending));
  auto post = [&](const char* scheme, std::size_t size) {
    return facility.send_scheme_request(
        native, scheme, {.method = "POST", .uri = "x", .headers = {}, .body = std::vector<std::uint8_t>(size)});
  };
  // With a cap of M, two such bodies take 2M - 2 bytes and fit, and a third would bring the sum to
  // 3M - 3, which is over the budget.
  const std::size_t body = kMaxRequestBody - 1;  // each under the cap
  auto first = post("ipc", body);
  auto second = post("veyra", body);  // the budget is the web view's, over all its schemes
  auto third = post("ipc", body);
  EXPECT_EQ(held.size(), 2u);
  // No response yet means that both were accepted and are waiting for the handler.
  EXPECT_FALSE(first->response || second->response);
  ASSERT_TRUE(third->response.has_value());
  EXPECT_EQ(third->response->status, 503);
  EXPECT_EQ(third->response->headers, (facility::HttpHeaders{{"Content-Type", "text/plain"},
                                                             {"Veyra-Response", "error"},
                                                             {"Access-Control-Allow-Origin", "*"},
                                                             {"Access-Control-Expose-Headers", "Veyra-Response"}}));
  EXPECT_EQ(std::string(third->response->body.begin(), third->response->body.end()),
            "more than " + std::to_string(kMaxBodiesInFlight) + " bytes of request bodies in flight");
  // Small bodies still fit beside them; one answered request makes room again.
  auto small = post("ipc", 2);
  // The two bytes bring the sum to 2M, which still fits. The refused third body was not counted,
  // or this one would be turned away as well.
  EXPECT_EQ(held.size(), 3u);
  // Answering gives M - 1 bytes back, which is just what the fourth request takes. The spent
  // responder stays in the vector, so the size below still grows to four.
  std::move(held.front()).respond({.status = 200, .headers = {}, .body = {}});
  auto fourth = post("ipc", body);
  EXPECT_FALSE(fourth->response.has_value());
  EXPECT_EQ(held.size(), 4u);
  // A body over the cap is still 413, whatever the budget.
  EXPECT_EQ(post("ipc", kMaxRequestBody + 1)->response->status, 413);
}

// The rule is a sliding window: a crash gives up when it is the third counted one within thirty
// seconds.
TEST(CrashHistory, ThreeCrashesWithinThirtySecondsGiveUpAndTerminationsTheShellAskedForDoNotCount) {
  using enum facility::ContentProcessEnd;
  using namespace std::chrono_literals;
  // Times are passed in, so the test covers more than a minute without sleeping.
  const auto t0 = CrashHistory::Clock::time_point{} + 1h;
  CrashHistory history;
  EXPECT_FALSE(history.gives_up(Crashed, t0));
  // Ended at the shell's request, so it is not counted. The memory limit on the next line is, as
  // that is the page's own doing.
  EXPECT_FALSE(history.gives_up(TerminatedByApplication, t0 + 1s));
  EXPECT_FALSE(history.gives_up(ExceededMemoryLimit, t0 + 2s));
  // The crashes at 0, 2 and 29 seconds are the three that count. With the requested end included,
  // the call before this one would already have given up.
  EXPECT_TRUE(history.gives_up(Crashed, t0 + 29s));
  // The user reloads and it crashes again while two crashes are still within
  // the window: given up at once.
  EXPECT_TRUE(history.gives_up(Crashed, t0 + 31s));
  // Later than that, the page gets its reloads again.
  EXPECT_FALSE(history.gives_up(Crashed, t0 + 70s));
  // Spread out over more than the window, crashes are reloaded each time.
  CrashHistory spread;
  // At 16-second steps the crash before last is 32 seconds old when a new one comes, so the window
  // holds two at most.
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(spread.gives_up(Crashed, t0 + i * 16s)) << i;
  EXPECT_FALSE(spread.gives_up(TerminatedByApplication, t0 + 161s));
}

// Uses the real clock; the crashes follow each other at once and so fall well inside the window.
TEST_F(BridgeTest, APageThatKeepsCrashingShowsTheCrashPageOnItsThirdCrashInsteadOfReloading) {
  auto pending = pending_webview("main", "https://app.example/");
  // Puts the address it is given into the html, so the test can tell which page the view believes
  // has crashed.
  pending.crash_page = [](const url::Url& page) { return "crashing " + std::string(page.href()); };
  auto* view = build(std::move(pending));
  facility.load(native, facility::LoadEvent::Committed, "https://app.example/list");
  // Five ends that the shell asked for are reloaded each time and leave the history empty, so the
  // crashes after them start counting from one.
  for (int i = 0; i < 5; ++i) facility.terminate_content_process(native, facility::ContentProcessEnd::TerminatedByApplication);
  EXPECT_EQ(view->reloads, 5);
  EXPECT_TRUE(view->alternate_pages.empty());
  facility.terminate_content_process(native);
  facility.terminate_content_process(native);
  // Five reloads from before plus two for the first two crashes. The third crash leaves the count
  // at 7 and shows the page instead.
  EXPECT_EQ(view->reloads, 7);
  facility.terminate_content_process(native);
  EXPECT_EQ(view->reloads, 7);
  ASSERT_EQ(view->alternate_pages.size(), 1u);
  // The address is that of the last commit, /list, not the one the view was created with, so a
  // reload from the crash page leads back to where the user was.
  EXPECT_EQ(view->alternate_pages[0].html, "crashing https://app.example/list");
  EXPECT_EQ(view->alternate_pages[0].url, "https://app.example/list");
}

TEST_F(BridgeTest, AnAnswerForAnEarlierDocumentNeverReachesTheOneShownNow) {
  auto* view = build(pending_webview("main", "https://example.com/"));
  // A reference to the runtime's own record of the view, so the stamp read through it below is the
  // current one after each commit.
  const auto& wrapper = runtime.context().main_thread().windows().at(detached->id).webviews.at(0);
  const auto& dispatcher = detached->webview->webview.dispatcher;
  facility.load(native, facility::LoadEvent::Committed, "https://example.com/one");
  // Copied, because the record moves on to a new stamp with the next commit.
  const DocumentStamp one = wrapper.document->stamp;
  ASSERT_TRUE(dispatcher.eval_script_in(one, "answer while one is shown"));
  facility.load(native, facility::LoadEvent::Committed, "https://example.com/two");
  const DocumentStamp two = wrapper.document->stamp;
  EXPECT_GT(two, one);
  // The call still succeeds: a stale stamp is no error for the caller, and the script is dropped
  // without a word. Running it would give the second page an answer meant for the first.
  ASSERT_TRUE(dispatcher.eval_script_in(one, "answer after two committed"));
  // A crash ends the document too.
  facility.terminate_content_process(native);
  // No commit has followed, yet stamp two is already stale, since the document it stood for ended
  // with its process.
  ASSERT_TRUE(dispatcher.eval_script_in(two, "answer after the crash"));
  // One of three scripts ran, the one whose stamp matched the document shown at that moment.
  EXPECT_EQ(view->evaluated, (std::vector<std::string>{"answer while one is shown"}));
}

// A handler can treat the application's own navigations differently from those a page starts, and
// can judge the latter by the page they come from.
TEST_F(BridgeTest, NavigationHandlersHearWhoStartedTheNavigationAndWhichDocumentIsShown) {
  std::vector<std::string> heard;
  auto pending = pending_webview("main", "https://example.com/");
  pending.navigation_handler = [&](const NavigationRequest& request) {
    heard.push_back(std::string(request.url.href()) + (request.by_application ? " app" : " page") +
                    (request.user_gesture ? " gesture" : "") + " from [" + std::string(request.document_url) + "]");
    return true;
  };
  build(std::move(pending));
  // Started by the application before anything was committed, so the document address is empty.
  EXPECT_TRUE(facility.navigate(native, "https://example.com/", true));
  facility.load(native, facility::LoadEvent::Committed, "https://example.com/");
  // The last two arguments say that the page started it, not the application, and that a user
  // gesture was behind it. The document address is now the one committed on the line above.
  EXPECT_TRUE(facility.navigate(native, "veyra://localhost/", false, true));
  EXPECT_EQ(heard, (std::vector<std::string>{"https://example.com/ app from []",
                                             "veyra://localhost/ page gesture from [https://example.com/]"}));
}

}  // namespace
}  // namespace veyra::runtime
