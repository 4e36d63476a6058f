// The offline page: which load failures get it, what the web view is shown,
// and the page loaded again when the network is back.

#include "runtime_fixture.hpp"

#include <string>
#include <vector>

namespace veyra::runtime {
namespace {

using facility::LoadFailure;
using testing::RuntimeTest;

// Builds a window with one web view and keeps the handles a test needs to play the engine against
// it.
class OfflinePageTest : public RuntimeTest {
 protected:
  // A window whose web view renders "offline <href> <reason>" as its offline page.
  facility::memory::WebviewState* build(PendingWebview pending) {
    pending.offline_page = [](const url::Url& failed, LoadFailure reason) {
      return "offline " + std::string(failed.href()) + " " + std::to_string(static_cast<int>(reason));
    };
    // The label has to be read here, before the next line moves pending away.
    auto window = PendingWindow::create(WindowBuilderWrapper{}, pending.label).value();
    window.webview = std::move(pending);
    detached = runtime.create_window(std::move(window)).value();
    // Takes the first web view of the window; at() throws if creation left the window without one.
    native = facility.window(native_window(detached->id))->webviews.at(0);
    return facility.webview(native);
  }
  // Empty until build() has run.
  std::optional<DetachedWindow> detached;
  facility::memory::NativeWebviewId native = 0;
};

TEST_F(OfflinePageTest, OnlyNetworkFailuresOfAnAddressOfTheAppsOriginGetThePage) {
  struct Row {
    LoadFailure reason;
    std::string url;
    bool shown;
  };
  // The last four rows fail for a network reason and still get no page, because an origin is
  // scheme, host and port together: one row has another host, one another scheme, one another port
  // and one a subdomain. The address with a space in its host cannot be parsed, so it has no
  // origin to compare.
  const std::vector<Row> rows{
      {LoadFailure::NameNotResolved, "https://app.example/", true},
      {LoadFailure::ConnectionRefused, "https://app.example/lists/42?q=1", true},
      {LoadFailure::Unreachable, "https://app.example/", true},
      {LoadFailure::ConnectionLost, "https://app.example/", true},
      {LoadFailure::SecureConnectionFailed, "https://app.example/", true},
      {LoadFailure::TimedOut, "https://app.example/", true},
      {LoadFailure::Cancelled, "https://app.example/", false},
      {LoadFailure::PolicyRefused, "https://app.example/", false},
      {LoadFailure::Other, "https://app.example/", false},
      {LoadFailure::NameNotResolved, "http://exa mple.com/", false},
      // Only the app's own origin: a page may lead the view anywhere.
      {LoadFailure::NameNotResolved, "https://elsewhere.example/", false},
      {LoadFailure::ConnectionRefused, "http://app.example/", false},
      {LoadFailure::ConnectionRefused, "https://app.example:8443/", false},
      {LoadFailure::ConnectionRefused, "https://sub.app.example/", false},
  };
  // The address given here sets the origin that the rows are measured against.
  auto* view = build(pending_webview("main", "https://app.example/"));
  for (const auto& row : rows) {
    // The count is taken before each row, so a shown row must add exactly one page and a refused
    // row none, whatever earlier rows added.
    const auto before = view->alternate_pages.size();
    EXPECT_EQ(facility.fail_load(native, {row.url, row.reason, "engine text"}), row.shown)
        << row.url << " " << static_cast<int>(row.reason);
    EXPECT_EQ(view->alternate_pages.size(), before + (row.shown ? 1 : 0));
  }
  ASSERT_FALSE(view->alternate_pages.empty());
  // The first row produced this page, hence reason 0. The page is shown under the address that
  // failed, not under one of its own.
  EXPECT_EQ(view->alternate_pages.front().html, "offline https://app.example/ 0");
  EXPECT_EQ(view->alternate_pages.front().url, "https://app.example/");
}

// Walks through three states: nothing has failed, the offline page is up, and the real page is
// back. A network report reloads in the second state alone.
TEST_F(OfflinePageTest, TheNetworkComingBackLoadsTheFailedAddressAgainOnlyWhileThePageIsShown) {
  auto* view = build(pending_webview("main", "https://app.example/"));
  facility.report_network_available();
  EXPECT_EQ(view->reloads, 0);  // nothing failed

  ASSERT_TRUE(facility.fail_load(native, {"https://app.example/", LoadFailure::NameNotResolved, ""}));
  // The reload is asked for inside this call, so the count can be read without running the loop.
  facility.report_network_available();
  EXPECT_EQ(view->reloads, 1);

  // The page came back: a later report changes nothing.
  facility.load(native, facility::LoadEvent::Committed, "https://app.example/");
  facility.report_network_available();
  EXPECT_EQ(view->reloads, 1);
}

// The offline page has to notice commits to know when it is no longer shown. This view has both
// that page and a load handler of the application, which must still hear its events.
TEST_F(OfflinePageTest, PageLoadsStillReachTheApplicationAndAViewWithoutThePageLeavesFailuresToTheEngine) {
  std::vector<std::string> heard;
  auto pending = pending_webview("main", "https://app.example/");
  pending.on_page_load_handler = [&](const url::Url& url, PageLoadEvent event) {
    heard.push_back(std::string(event == PageLoadEvent::Started ? "started " : "finished ") + std::string(url.href()));
  };
  build(std::move(pending));
  facility.load(native, facility::LoadEvent::Committed, "https://app.example/");
  facility.load(native, facility::LoadEvent::Finished, "https://app.example/");

  // Built by hand instead of through build(), which would give it an offline page.
  auto plain = PendingWindow::create(WindowBuilderWrapper{}, "plain").value();
  plain.webview = pending_webview("plain", "https://app.example/");
  auto other = runtime.create_window(std::move(plain)).value();
  const auto plain_view = facility.window(native_window(other.id))->webviews.at(0);
  // False tells the engine that nobody took the failure, so it goes on with its own error display.
  EXPECT_FALSE(facility.fail_load(plain_view, {"https://app.example/", LoadFailure::NameNotResolved, ""}));
  EXPECT_TRUE(facility.webview(plain_view)->alternate_pages.empty());

  // Load news is posted to the loop, so the handler has heard nothing until run() has worked
  // through the queue.
  exit_after_queued_work();
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(heard, (std::vector<std::string>{"started https://app.example/", "finished https://app.example/"}));
}

}  // namespace
}  // namespace veyra::runtime
