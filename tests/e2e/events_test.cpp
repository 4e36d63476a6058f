// The event bus in the product-like shell, with the product's access policy:
// one application, built and run as the product runs it, whose window "main"
// first loads a page served from 127.0.0.1 (a remote page) and then pages of
// a scheme the application registers (local pages). openbox manages the
// window on the test's display.
//
// The remote page is refused every event command. The local page listens
// through the page bridge and hears the host's emits, the emits aimed at its
// listeners' targets and its own emits; a listener for another target does
// not hear an emit aimed elsewhere. Resizes, from the host and from another X
// client, reach it as "veyra://resize" with the window's physical size. While
// it listens for "veyra://close-requested", neither the window manager nor the
// host can close the window; once a page that does not listen has replaced
// it, the window manager's close button closes the window and the application
// ends with status 0.
//
// The whole sequence runs once per process (AppRun); the cases read its outcome.

#include "app_run.hpp"
#include "page_server.hpp"
#include "veyra/app/app_manager.hpp"
#include "veyra/app/event_bus.hpp"
#include "x_frame.hpp"
#include "x_pointer.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gdk/gdkx.h>

namespace veyra::e2e {
namespace {

// ---------------------------------------------------------------------------
// The pages. Each sets `window.report` once it has done its part.

// The four event commands, each refused to a remote page.
constexpr const char* kRemoteCalls = R"(
(async () => {
  const internals = window.__VEYRA_INTERNALS__;
  const results = {};
  const calls = [
    ['plugin:event|listen', { event: 'greet', target: { kind: 'Any' }, handler: internals.transformCallback(() => {}) }],
    ['plugin:event|unlisten', { event: 'greet', eventId: 0 }],
    ['plugin:event|emit', { event: 'greet', payload: 'from afar' }],
    ['plugin:event|emit_to', { target: { kind: 'WebviewWindow', label: 'main' }, event: 'greet' }],
  ];
  for (const [cmd, payload] of calls) {
    try {
      results[cmd] = 'answered: ' + JSON.stringify(await internals.invoke(cmd, payload));
    } catch (e) {
      results[cmd] = 'rejected: ' + (typeof e === 'string' ? e : String(e));
    }
  }
  window.report = JSON.stringify(results);
})();
)";

// Listens, then emits to itself. `heard` holds "<listener> <event> <payload>"
// for every event the test emits.
constexpr const char* kListening = R"(
(async () => {
  const internals = window.__VEYRA_INTERNALS__;
  window.heard = [];
  window.closeRequests = 0;
  window.lastResize = null;
  const listen = (event, target, onEvent) =>
    internals.invoke('plugin:event|listen', { event, target, handler: internals.transformCallback(onEvent) });
  const note = (name) => (e) => heard.push(name + ' ' + e.event + ' ' + JSON.stringify(e.payload));
  try {
    const ids = [
      await listen('greet', { kind: 'Any' }, note('any')),
      await listen('aimed', { kind: 'WebviewWindow', label: 'main' }, note('main')),
      await listen('aimed', { kind: 'Webview', label: 'elsewhere' }, note('elsewhere')),
      await listen('own', { kind: 'Any' }, note('any')),
      await listen('veyra://resize', { kind: 'WebviewWindow', label: 'main' }, (e) => { lastResize = e.payload; }),
      await listen('veyra://close-requested', { kind: 'WebviewWindow', label: 'main' }, () => { closeRequests += 1; }),
    ];
    await internals.invoke('plugin:event|emit', { event: 'own', payload: { from: 'page' } });
    await internals.invoke('plugin:event|emit_to',
                           { target: { kind: 'WebviewWindow', label: 'main' }, event: 'aimed', payload: 'from the page' });
    window.report = JSON.stringify({ ids });
  } catch (e) {
    window.report = JSON.stringify({ error: typeof e === 'string' ? e : String(e) });
  }
})();
)";

std::string html(const char* script) {
  return std::string("<!doctype html><html><head><meta charset=\"utf-8\"><title>events</title></head><body><script>") +
         script + "</script></body></html>";
}

const std::string kListeningPage = "testapp://localhost/listening.html";
const std::string kQuietPage = "testapp://localhost/quiet.html";

UriSchemeProtocolHandler test_scheme() {
  return std::make_shared<UriSchemeProtocol>(
      [](const UriSchemeContext&, facility::HttpRequest request, runtime::UriSchemeResponder responder) {
        facility::HttpResponse response;
        std::string body;
        if (request.uri == kListeningPage) {
          body = html(kListening);
        } else if (request.uri == kQuietPage) {
          body = html("window.report = 'quiet';");
        } else {
          response.status = 404;
        }
        response.headers = {{"Content-Type", "text/html; charset=utf-8"}};
        response.body.assign(body.begin(), body.end());
        std::move(responder).respond(std::move(response));
      });
}

// ---------------------------------------------------------------------------
// What the host emits once the listening page is ready: to every listener, or
// aimed at a target. The last one tells the test the page has run them all.

struct HostEmit {
  std::optional<event::EventTarget> target;  // none: emit to every listener
  const char* event;
  const char* payload;  // JSON
};

const std::vector<HostEmit> kHostEmits = {
    {std::nullopt, "greet", "1"},
    {event::EventTarget::webview_window("main"), "aimed", "2"},
    {event::EventTarget::window("main"), "aimed", "3"},  // no WebviewWindow listener hears a Window emit
    {event::EventTarget::labeled("main"), "aimed", "4"},
    {event::EventTarget::webview("elsewhere"), "aimed", "5"},
    {event::EventTarget::app(), "greet", "6"},
    {event::EventTarget::any(), "greet", "\"last\""},
};

// ---------------------------------------------------------------------------
// The run.

boost::json::value parse(const std::string& text) {
  boost::system::error_code ec;
  auto value = boost::json::parse(text, ec);
  if (ec) return boost::json::value(text);
  return value;
}

// A resize, as the page, GTK and X saw it once they agreed.
struct ResizeSeen {
  int requested_width = 0;
  int requested_height = 0;
  boost::json::value payload;  // the last "veyra://resize" payload the page heard
  int page_width = 0;          // the page's viewport, physical pixels
  int page_height = 0;
  int menu_bar_height = 0;  // physical pixels, above the web view
  XGeometry x;              // the X window
};

// One close request, and what stood after it.
struct CloseSeen {
  int page_requests = 0;  // close requests the page heard so far
  bool window_registered = false;
  XGeometry x;
};

struct Outcome {
  RunResult run;
  boost::json::value remote;
  boost::json::value listening;
  boost::json::value heard;
  boost::json::value quiet;
  std::vector<ResizeSeen> resizes;
  std::string last_resize_answer;  // what the page, GTK and X said last
  std::vector<CloseSeen> closes;
  std::size_t records_after_quiet_page = 0;
  bool button_clicked = false;
};

Outcome run_event_pages() {
  Outcome outcome;
  PageServer server({{"/remote.html", Page{"text/html; charset=utf-8", html(kRemoteCalls)}}});
  const std::string remote_url = server.url("/remote.html");

  // The product's context and access policy; only the first page differs.
  AppRun app("veyra-e2e-events");
  app.pages({{"main", remote_url}});
  app.builder().register_uri_scheme_protocol("testapp", test_scheme());
  if (!app.build()) {
    outcome.run = app.result();
    return outcome;
  }
  const AppHandle& handle = app.handle();

  XProbe probe;
  XFrame frame;
  XPointer pointer;
  GtkWidget* toplevel = nullptr;
  XWindow xwindow = 0;

  auto find_view = [&] {
    const auto main = app.shown("main");
    if (main.view == nullptr) return false;
    toplevel = GTK_WIDGET(main.window);
    if (gtk_widget_get_window(toplevel) == nullptr) return false;
    gdk_display_sync(gdk_display_get_default());
    xwindow = gdk_x11_window_get_xid(gtk_widget_get_window(toplevel));
    return true;
  };
  // The report of the page at `url`, once there is one.
  auto report_of = [&](const std::string& url, boost::json::value& into) {
    return app.report("main", url, [&into](std::string text) { into = parse(text); });
  };
  auto go_to = [&](const std::string& url) { app.go_to("main", url); };
  auto main_window = [&] { return app.window("main"); };
  // Asks the window "main" for something, when it is there (a miss shows in the next step).
  auto ask_main = [&](auto request) {
    if (auto main = main_window()) (void)request(main->dispatcher());
  };

  // Emits every host emit; the page has run them all once it heard the last.
  auto emit_all = [&] {
    for (const auto& e : kHostEmits) {
      const auto payload = boost::json::parse(e.payload);
      const auto sent = e.target ? emit_to(handle, *e.target, e.event, payload) : emit(handle, e.event, payload);
      if (!sent) ADD_FAILURE() << e.event << " " << e.payload << ": " << sent.error().text();
    }
  };
  auto heard_all = app.page_answers("main", "JSON.stringify(window.heard)", [&](const std::string& text) {
    outcome.heard = parse(text);  // the last answer, for the report when the step gives up
    const auto* heard = outcome.heard.if_array();
    return heard != nullptr && !heard->empty() && heard->back() == "any greet \"last\"";
  });

  auto menu_bar_height = [&] {
    auto* bar = find_widget<GtkWidget>(toplevel, GTK_TYPE_MENU_BAR);
    return bar != nullptr ? gtk_widget_get_allocated_height(bar) * gtk_widget_get_scale_factor(toplevel) : 0;
  };
  // A resize the page, GTK and X agree on: the page heard its viewport's new
  // size, and the X window holds that viewport below the menu bar.
  auto resized_to = [&](int width, int height) {
    return app.page_answers(
        "main",
        "JSON.stringify({ resize: window.lastResize, width: Math.round(innerWidth * devicePixelRatio),"
        " height: Math.round(innerHeight * devicePixelRatio) })",
        [&, width, height](const std::string& text) {
          const auto answer = parse(text);
          const auto* object = answer.if_object();
          if (object == nullptr) return false;
          ResizeSeen seen;
          seen.requested_width = width;
          seen.requested_height = height;
          seen.payload = object->at("resize");
          seen.page_width = static_cast<int>(object->at("width").to_number<double>());
          seen.page_height = static_cast<int>(object->at("height").to_number<double>());
          seen.menu_bar_height = menu_bar_height();
          seen.x = probe.geometry(xwindow);
          outcome.last_resize_answer =
              fmt::format("{} bar {} x {}x{}", text, seen.menu_bar_height, seen.x.width, seen.x.height);
          const boost::json::value expected{{"width", width}, {"height", height}};
          if (seen.payload != expected || seen.page_width != width || seen.page_height != height ||
              seen.x.width != width || seen.x.height != height + seen.menu_bar_height) {
            return false;
          }
          outcome.resizes.push_back(std::move(seen));
          return true;
        });
  };

  // The page has heard `count` close requests; the window still stands.
  auto close_requests = [&](int count) {
    return app.page_answers("main", "String(window.closeRequests)", [&, count](const std::string& text) {
      if (text != std::to_string(count)) return false;
      outcome.closes.push_back(CloseSeen{count, main_window().has_value(), probe.geometry(xwindow)});
      return true;
    });
  };

  auto click_close_button = [&] {
    const auto at = frame.close_button(xwindow);
    if (!at) return false;
    pointer.move_to(at->x, at->y);
    pointer.press();
    pointer.release();
    outcome.button_clicked = true;
    return true;
  };

  outcome.run = app.run({
      {"the window \"main\" is there", find_view},
      {"the remote page reports", report_of(remote_url, outcome.remote), [&] { go_to(kListeningPage); }},
      {"the listening page reports", report_of(kListeningPage, outcome.listening), emit_all},
      {"the page heard the host's emits", heard_all,
       [&] { ask_main([](const auto& d) {
               return d.set_size(LogicalSize<double>{1000, 700});
             }); }},
      {"the host's resize reached the page", resized_to(1000, 700),
       [&] { frame.request_size(xwindow, 900, 640 + menu_bar_height()); }},
      {"another client's resize reached the page", resized_to(900, 640), [&] { probe.send_delete(xwindow); }},
      {"the page heard the window manager's close request", close_requests(1),
       [&] { ask_main([](const auto& d) { return d.close(); }); }},
      {"the page heard the host's close request", close_requests(2), [&] { go_to(kQuietPage); }},
      {"the quiet page reports", report_of(kQuietPage, outcome.quiet),
       [&] { outcome.records_after_quiet_page = handle.manager().listeners.page_record_count(); }},
      // The window manager's frame: only X knows when it is drawn.
      {"the close button was clicked", polled(click_close_button)},
      {"the window closes", [] { return false; }},
  });
  return outcome;
}

class EventPages : public RunOnce<Outcome, run_event_pages> {};

TEST_F(EventPages, ARemotePageIsRefusedEveryEventCommand) {
  const auto* report = outcome().remote.if_object();
  ASSERT_NE(report, nullptr) << boost::json::serialize(outcome().remote);
  EXPECT_EQ(report->size(), 4U) << boost::json::serialize(*report);
  for (const char* command :
       {"plugin:event|listen", "plugin:event|unlisten", "plugin:event|emit", "plugin:event|emit_to"}) {
    const auto* text = report->if_contains(command);
    ASSERT_NE(text, nullptr) << command;
    EXPECT_EQ(*text, boost::json::value("rejected: Command " + std::string(command) + " not allowed by ACL"));
  }
}

TEST_F(EventPages, ALocalPageHearsTheEmitsAimedAtItsListenersTargets) {
  const auto* report = outcome().listening.if_object();
  const auto* ids = report != nullptr ? report->if_contains("ids") : nullptr;
  ASSERT_NE(ids, nullptr) << boost::json::serialize(outcome().listening);
  // Consecutive listens take consecutive ids.
  const auto& list = ids->as_array();
  ASSERT_EQ(list.size(), 6U);
  for (std::size_t i = 1; i < list.size(); ++i) {
    EXPECT_EQ(list[i].to_number<std::int64_t>(), list[i - 1].to_number<std::int64_t>() + 1);
  }
  // In order: the page's own emit and emit_to, then the host's, whose emits
  // to Window("main") and WebviewWindow("main") reach only their own kind.
  const boost::json::value expected = {
      "any own {\"from\":\"page\"}",
      "main aimed \"from the page\"",
      "any greet 1",
      "main aimed 2",
      "main aimed 4",
      "elsewhere aimed 5",
      "any greet 6",
      "any greet \"last\"",
  };
  EXPECT_EQ(outcome().heard, expected) << boost::json::serialize(outcome().heard);
}

TEST_F(EventPages, ResizesReachThePageWithTheWindowsPhysicalSize) {
  ASSERT_EQ(outcome().resizes.size(), 2U)
      << "stopped at: " << outcome().run.stuck_at << "; last seen " << outcome().last_resize_answer;
  for (const auto& seen : outcome().resizes) {
    const boost::json::value expected{{"width", seen.requested_width}, {"height", seen.requested_height}};
    // The page heard the size its viewport has.
    EXPECT_EQ(seen.payload, expected);
    EXPECT_EQ(seen.page_width, seen.requested_width);
    EXPECT_EQ(seen.page_height, seen.requested_height);
    // The X window holds the menu bar above the web view.
    EXPECT_GT(seen.menu_bar_height, 0);
    EXPECT_EQ(seen.x.width, seen.requested_width);
    EXPECT_EQ(seen.x.height, seen.requested_height + seen.menu_bar_height);
  }
}

TEST_F(EventPages, APageListeningForCloseRequestsKeepsTheWindowOpen) {
  ASSERT_EQ(outcome().closes.size(), 2U) << "stopped at: " << outcome().run.stuck_at;
  for (const auto& seen : outcome().closes) {
    EXPECT_TRUE(seen.window_registered) << "after close request " << seen.page_requests;
    EXPECT_TRUE(seen.x.viewable) << "after close request " << seen.page_requests;
  }
}

TEST_F(EventPages, OnceAPageThatDoesNotListenReplacedItTheCloseButtonEndsTheApplication) {
  EXPECT_EQ(outcome().quiet, boost::json::value("quiet"));
  EXPECT_EQ(outcome().records_after_quiet_page, 0U);
  EXPECT_TRUE(outcome().button_clicked);
  EXPECT_EQ(outcome().run.stuck_at, "");
  EXPECT_EQ(outcome().run.status, 0);
}

}  // namespace
}  // namespace veyra::e2e
