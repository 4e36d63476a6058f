// Events reaching pages through the in-memory desktop: emits, window events,
// close prevention, and listeners that follow their document.
#include "../app/app_fixture.hpp"
#include "veyra/app/event_bus.hpp"
#include "veyra/app/window_page_events.hpp"
#include "veyra/event/page_scripts.hpp"
#include "veyra/runtime/main_thread_context.hpp"

#include <gtest/gtest.h>
#include <boost/json/parse.hpp>

namespace veyra {
namespace {

using event::EventTarget;
namespace we = runtime::window_event;

// Runs an application with one window, "main", on the in-memory desktop and checks what its page
// receives. Tests register page listeners, then emit events or act on the native window, and read
// the scripts evaluated in the page. Native actions need a run of the loop before the application
// has handled them, while emits and listens show up in the script list at once.
class PageEventsTest : public testing::AppTest {
 protected:
  void SetUp() override {
    config::WindowConfig main;
    main.label = "main";
    main.url = config::WebviewUrl::from_text("https://app.example/");
    build(Builder("macos"), testing::test_context({main}));
    // Without this the loop would not come back once it has no work, and the first run would hang
    // the test.
    facility.loop().set_return_when_idle(true);
    run();
    // Later helpers look the web view up by this id, so setup stops here unless exactly one
    // exists.
    ASSERT_EQ(facility.webviews().size(), 1u);
    page_id = facility.webviews().front();
    commit();
  }

  void run() {
    app->run_return([](const AppHandle&, RunEvent&) {});
  }

  // The page's main frame commits a document (a load, a reload, a navigation).
  void commit() {
    // The load only tells the engine side; the run after it lets the application hear of the
    // commit and drop the old document's records. Tests can therefore check the registry as soon
    // as this returns.
    facility.load(page_id, facility::LoadEvent::Committed, "https://app.example/");
    run();
  }

  facility::NativeWindowId native_window() {
    for (auto& [id, wrapper] : handle().runtime().context().main_thread().windows()) {
      if (wrapper.label == "main" && wrapper.inner) return wrapper.inner->id();
    }
    // The fatal assertions of the test library need a void function, so this records the failure
    // and returns 0 instead.
    ADD_FAILURE() << "no open window";
    return 0;
  }

  // This is the live list, which grows with each script, so a reference to its last element should
  // not be kept across another emit or run.
  const std::vector<std::string>& evaluated() { return facility.webview(page_id)->evaluated; }
  Webview webview() { return *manager().get_webview("main"); }

  // Zero is also a real id, since ids count up from zero; a failed listen is told by the recorded
  // failure and not by the returned value.
  event::EventId listen(std::string_view name, EventTarget target, std::uint32_t handler = 9) {
    auto id = listen_js(webview(), name, target, handler);
    EXPECT_TRUE(id.has_value());
    return id.value_or(0);
  }

  // Builds the expected script whole, so tests compare name, payload and id list in one step; the
  // literal text of the wrapper is checked in the script tests.
  std::string emit_script(std::string_view name, std::string_view payload, std::string_view ids) {
    return event::emit_js_script(event::kListenersFunction, name, payload, ids);
  }

  facility::memory::NativeWebviewId page_id = 0;
};

TEST_F(PageEventsTest, AListenDefinesTheListenerInThePageAndEmitsReachItByTarget) {
  const auto id = listen("ping", EventTarget::webview_window("main"), 41);
  EXPECT_NE(evaluated().back().find("handlerId: 41"), std::string::npos);
  // The id becomes the property key of the listener in the page. Being configurable, the property
  // can be deleted again later.
  EXPECT_NE(evaluated().back().find("'" + std::to_string(id) + "', { value: listener, configurable: true }"),
            std::string::npos);
  const auto ids = "[" + std::to_string(id) + "]";

  // A label-only target matches every labeled kind, so it reaches this WebviewWindow listener.
  ASSERT_TRUE(emit_to(handle(), EventTarget::labeled("main"), "ping", boost::json::parse(R"({"n":1})")));
  EXPECT_EQ(evaluated().back(), emit_script("ping", R"({"n":1})", ids));
  // Window("main") does not reach a WebviewWindow("main") listener, yet the
  // page still gets one script, with an empty id list.
  const auto before = evaluated().size();
  ASSERT_TRUE(emit_to(handle(), EventTarget::window("main"), "ping", nullptr));
  ASSERT_EQ(evaluated().size(), before + 1);
  EXPECT_EQ(evaluated().back(), emit_script("ping", "null", "[]"));
  // An emit without a target applies no filter, so the id is back in the list.
  ASSERT_TRUE(emit(handle(), "ping", boost::json::parse("[1,2]")));
  EXPECT_EQ(evaluated().back(), emit_script("ping", "[1,2]", ids));
  // Events nobody listens to cost the page nothing.
  ASSERT_TRUE(emit(handle(), "unheard", nullptr));
  // Two scripts since the count was taken: the one with the empty list and the unfiltered one. The
  // unheard event added none.
  EXPECT_EQ(evaluated().size(), before + 2);
}

// Names are pasted between single quotes in the scripts, so a quote in one would end the string
// early. Emitting, emitting to a target, emitting to a window and listening must each refuse the
// name.
TEST_F(PageEventsTest, InvalidNamesAreRefusedOnEveryPathBeforeAnyScript) {
  const auto before = evaluated().size();
  for (std::string_view name : {"a b", "x'y", "a.b", "');alert(1);('"}) {
    auto emitted = emit(handle(), name, nullptr);
    ASSERT_FALSE(emitted.has_value());
    EXPECT_EQ(emitted.error().text(),
              "only alphanumeric, '-', '/', ':', '_' permitted for event names: " + std::string(name));
    EXPECT_FALSE(emit_to(handle(), EventTarget::app(), name, nullptr).has_value());
    EXPECT_FALSE(emit_to_window(*manager().get_window("main"), name, nullptr).has_value());
    EXPECT_FALSE(listen_js(webview(), name, EventTarget::any(), 1).has_value());
  }
  // An unchanged count shows that the refused listens defined nothing in the page either.
  EXPECT_EQ(evaluated().size(), before);
}

TEST_F(PageEventsTest, ResizingTheWindowDeliversItsPhysicalSizeToTheWindowsListeners) {
  const auto id = listen("veyra://resize", EventTarget::window("main"));
  facility.resize(native_window(), {640, 480});
  run();
  const auto& last = evaluated().back();
  // Only the start of the payload is matched here; exact sizes are compared in the table of window
  // events below.
  EXPECT_NE(last.find("event: 'veyra://resize', payload: {\"width\":"), std::string::npos) << last;
  EXPECT_NE(last.find("}, [" + std::to_string(id) + "]"), std::string::npos) << last;
}

// Holding a window open takes a listener of kind Window or WebviewWindow with that window's label.
// Listeners for Any or for the bare label may hear the event but do not count.
TEST_F(PageEventsTest, OnlyWindowListenersForCloseRequestedHoldTheWindowOpen) {
  struct Case {
    EventTarget target;
    bool prevents;
  };
  const Case cases[] = {
      {EventTarget::window("main"), true},   {EventTarget::webview_window("main"), true}, {EventTarget::any(), false},
      {EventTarget::labeled("main"), false}, {EventTarget::webview("main"), false},       {EventTarget::app(), false},
      {EventTarget::window("other"), false},
  };
  for (const auto& c : cases) {
    const auto id = listen(kCloseRequestedEvent, c.target);
    // Asking the question directly leaves the window open, so one fixture serves all the cases.
    EXPECT_EQ(page_prevents_close(manager(), "main"), c.prevents) << event::to_json(c.target);
    // Left in place, the record of the first case would make every later case report true.
    manager().listeners.unlisten_js(kCloseRequestedEvent, id);
  }
}

TEST_F(PageEventsTest, AClosePreventedByAPageWorksAgainAfterThePageReloads) {
  listen(kCloseRequestedEvent, EventTarget::webview_window("main"));
  facility.press_close_button(native_window());
  run();
  // The window must still be there, because the next steps read its page's scripts and reload it.
  ASSERT_TRUE(manager().get_window("main").has_value());
  // The page is told of the request even though the close is held back.
  EXPECT_NE(evaluated().back().find("event: 'veyra://close-requested', payload: null}"), std::string::npos);

  commit();  // the page reloads: its listener is gone with it
  EXPECT_EQ(manager().listeners.page_record_count(), 0u);
  facility.press_close_button(native_window());
  run();
  EXPECT_FALSE(manager().get_window("main").has_value());
}

TEST_F(PageEventsTest, AListenerForAnyDoesNotHoldTheWindowOpen) {
  listen(kCloseRequestedEvent, EventTarget::any());
  facility.press_close_button(native_window());
  run();
  EXPECT_FALSE(manager().get_window("main").has_value());
  // The window's web view is gone, and so are its records.
  EXPECT_EQ(manager().listeners.page_record_count(), 0u);
}

// The mapping from window event to page event is a plain function, so it is tested without an
// application. Drag events go out by label, the others to the window.
TEST(WindowPageEvents, EachWindowEventHasItsNamePayloadAndDelivery) {
  using D = PageEvent::Delivery;
  namespace dd = runtime::drag_drop;
  struct Case {
    runtime::WindowEvent event;
    std::string_view name;
    std::string payload;
    D delivery;
  };
  // Focus is split into two names with a null payload, while a theme change keeps one name and
  // carries its value as the payload. Whole coordinates lose their decimal point: {1.5, 2} is
  // written as 1.5 and 2.
  const std::vector<Case> cases = {
      {we::Resized{{800, 600}}, "veyra://resize", R"({"width":800,"height":600})", D::Window},
      {we::Moved{{-5, 7}}, "veyra://move", R"({"x":-5,"y":7})", D::Window},
      {we::CloseRequested{}, "veyra://close-requested", "null", D::Window},
      {we::Destroyed{}, "veyra://destroyed", "null", D::Window},
      {we::Focused{true}, "veyra://focus", "null", D::Window},
      {we::Focused{false}, "veyra://blur", "null", D::Window},
      {we::ScaleFactorChanged{1.5, {300, 200}}, "veyra://scale-change",
       R"({"scaleFactor":1.5,"size":{"width":300,"height":200}})", D::Window},
      {we::DragDrop{dd::Enter{{"/tmp/a b.txt", "/x/\"q\""}, {1.5, 2}}}, "veyra://drag-enter",
       R"({"paths":["/tmp/a b.txt","/x/\"q\""],"position":{"x":1.5,"y":2}})", D::ByLabel},
      {we::DragDrop{dd::Over{{3, 4}}}, "veyra://drag-over", R"({"position":{"x":3,"y":4}})", D::ByLabel},
      {we::DragDrop{dd::Drop{{"/f"}, {0, 0}}}, "veyra://drag-drop", R"({"paths":["/f"],"position":{"x":0,"y":0}})",
       D::ByLabel},
      {we::DragDrop{dd::Leave{}}, "veyra://drag-leave", "null", D::ByLabel},
      {we::ThemeChanged{config::Theme::Dark}, "veyra://theme-changed", R"("dark")", D::Window},
      {we::ThemeChanged{config::Theme::Light}, "veyra://theme-changed", R"("light")", D::Window},
  };
  for (const auto& c : cases) {
    const auto page = page_event_for(c.event);
    EXPECT_EQ(page.name, c.name);
    EXPECT_EQ(page.payload, c.payload) << c.name;
    EXPECT_EQ(page.delivery, c.delivery) << c.name;
  }
  // A path that is not UTF-8 still makes valid JSON.
  const auto odd = page_event_for(we::DragDrop{dd::Drop{{"/bad\xFF"}, {0, 0}}});
  // The stray byte FF becomes U+FFFD, the replacement character, whose UTF-8 form is EF BF BD.
  EXPECT_EQ(odd.payload, "{\"paths\":[\"/bad\xEF\xBF\xBD\"],\"position\":{\"x\":0,\"y\":0}}");
}

}  // namespace
}  // namespace veyra
