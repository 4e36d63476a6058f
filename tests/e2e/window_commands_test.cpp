// The window and webview commands in the real shell, called from pages and
// checked against what X, the window manager (openbox) and the session bus
// report. One application, started as the product starts, with two configured
// windows whose pages come from a scheme of the test (local pages):
//
// - "main", the product's own window, under the product's access tables
//   unchanged: its page reads the window through the read-only commands the
//   product grants, is refused a setter, and maximizes and restores its window
//   with real double clicks on a drag region;
// - "driver", a window of the test, to whose local pages the test grants
//   every window and webview command: its page retitles, resizes and moves
//   its window, sets a badge count, opens a third window, asks "main" to
//   close (its page keeps it open) and finally destroys every window, which
//   ends the application.
//
// The whole sequence runs once per process (AppRun; the binary is one test
// program for CTest); the cases read its outcome.

#include "app_run.hpp"
#include "session_bus.hpp"
#include "tovenmark/access_tables.hpp"
#include "veyra/app/app_manager.hpp"
#include "veyra/e2e/window_commands_invoke.js.hpp"
#include "veyra/e2e/window_commands_main.html.hpp"
#include "veyra/ipc/access/core_manifests.hpp"
#include "x_placement.hpp"
#include "x_pointer.hpp"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace veyra::e2e {
namespace {

// ---------------------------------------------------------------------------
// The pages.

const std::string kMainPage = "testapp://localhost/main.html";
// The scheme handler looks pages up by their whole URI, so these strings must match the request
// exactly; an added query would get a 404.
const std::string kDriverPage = "testapp://localhost/driver.html";
const std::string kSecondPage = "testapp://localhost/second.html";

// The main page (a drag region, a close listener) is a file of its own.
constexpr const char* kDriverHtml = R"(<!doctype html>
<html><head><meta charset="utf-8"><title>driver</title></head><body>driver</body></html>)";

// The page writes its own address into a data attribute. The run reads it back, which shows both
// that the script ran and that the window loaded the URL it was given.
constexpr const char* kSecondHtml = R"(<!doctype html>
<html><head><meta charset="utf-8"><title>second</title></head>
<body><script>document.body.dataset.page = 'second page: ' + location.href;</script></body></html>)";

// Serves the three pages by exact URI. Each request is answered straight away, and an unknown URI
// gets a 404 with an empty body, so no load is left waiting.
UriSchemeProtocolHandler test_scheme() {
  return std::make_shared<UriSchemeProtocol>(
      [](const UriSchemeContext&, facility::HttpRequest request, runtime::UriSchemeResponder responder) {
        // Built on the first request and then shared by later ones. The values are views, which is
        // sound as long as the page texts have static storage.
        static const std::map<std::string, std::string_view> pages = {
            {kMainPage, kMainHtml}, {kDriverPage, kDriverHtml}, {kSecondPage, kSecondHtml}};
        facility::HttpResponse response;
        std::string body;
        if (auto found = pages.find(request.uri); found != pages.end()) {
          body = found->second;
        } else {
          response.status = 404;
        }
        response.headers = {{"Content-Type", "text/html; charset=utf-8"}};
        response.body.assign(body.begin(), body.end());
        std::move(responder).respond(std::move(response));
      });
}

// The product's tables, and the window and webview commands the driver calls,
// for local pages in the window "driver".
RuntimeAuthority test_authority() {
  // Starting from the product's resolved tables keeps main's permissions as shipped; the grants
  // below name the window "driver" alone.
  auto tables = acl::to_resolved(tovenmark::access_tables());
  const acl::ResolvedCommand driver{acl::ExecutionContext::local(), {"driver"}, {}, {}};
  for (const char* name : {"set_title", "set_size", "set_position", "set_badge_count", "close", "destroy", "title",
                           "inner_size", "outer_position", "get_all_windows", "is_visible"}) {
    // Appends to the list under the command's key, so entries the product already has for that
    // command stay in force beside the driver's.
    tables.allowed[acl::command_key("window", name)].push_back(driver);
  }
  for (const char* name : {"create_webview_window", "get_all_webviews", "webview_size"}) {
    tables.allowed[acl::command_key("webview", name)].push_back(driver);
  }
  return RuntimeAuthority(acl::core_manifests(), std::move(tables));
}

// ---------------------------------------------------------------------------
// Calls through a page's bridge.

struct Answer {
  // Tells "no answer yet" apart from an error answer: while it is false, the other two fields mean
  // nothing. The steps of the run wait for this flag.
  bool answered = false;
  bool ok = false;
  boost::json::value value;  // the result, or the error text

  // One line for comparing in the cases. Results are written as JSON, so a title comes out as ok
  // "Second" with its quotes and an empty result as ok null; an error that is a string is written
  // bare after "error ".
  std::string text() const {
    if (!answered) return "<no answer>";
    return (ok ? "ok " : "error ") +
           (value.is_string() && !ok ? std::string(value.get_string()) : boost::json::serialize(value));
  }
};

// main thread. Calls `command` with `args` from the page in `view`; `into`
// gets the answer (it must outlive the loop), then `answered` runs.
void page_invoke(WebKitWebView* view, const std::string& command, const boost::json::value& args, Answer& into,
                 std::function<void()> answered) {
  // Holds the answer by reference because WebKit replies later, from the loop. The Answer must
  // therefore keep its address until the reply is in.
  struct Call {
    Answer& into;
    std::function<void()> answered;
  };
  // Clears an earlier result, so that a reused Answer counts as unanswered until the new reply
  // arrives.
  into = Answer{};
  // The script's named parameters go in as a dictionary from names to variants. The arguments
  // travel as JSON text, so any JSON value fits into a plain string variant.
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&builder, "{sv}", "command", g_variant_new_string(command.c_str()));
  g_variant_builder_add(&builder, "{sv}", "args", g_variant_new_string(boost::json::serialize(args).c_str()));
  webkit_web_view_call_async_javascript_function(
      view, kInvokeBody.data(), static_cast<gssize>(kInvokeBody.size()), g_variant_builder_end(&builder), nullptr,
      nullptr, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Call> call(static_cast<Call*>(data));
        auto& answer = call->into;
        // Set before the result is looked at, so each kind of failure below also counts as an
        // answer. A waiting step then goes on, and the error text turns up in the case that
        // compares it.
        answer.answered = true;
        JSCValue* value =
            webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
        if (value == nullptr) {
          answer.value = "the page is gone";
        } else {
          gchar* text = jsc_value_to_string(value);
          boost::system::error_code ec;
          auto parsed = boost::json::parse(text, ec);
          // The parsed value is a copy of its own, so the text and the script value can be
          // released before the result is examined.
          g_free(text);
          g_object_unref(value);
          if (ec || !parsed.is_object()) {
            answer.value = "unreadable answer";
          } else {
            // The reply is an object with the members ok and value. For instance
            // {"ok":true,"value":null} is stored as a success whose text() is "ok null".
            answer.ok = parsed.as_object()["ok"].as_bool();
            answer.value = parsed.as_object()["value"];
          }
        }
        // Runs last, once the answer is complete, because the notified steps read it.
        call->answered();
      },
      new Call{into, std::move(answered)});
}

// ---------------------------------------------------------------------------
// What the run saw.

// A window of the run: its GTK window, web view and X window, once there.
struct Placed {
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  // Zero means the window has not been found yet; the lookup in the run fills all three fields and
  // then leaves them alone. The two pointers are borrowed from GTK, so after a window is destroyed
  // the steps use just this id.
  XWindow xid = 0;
};

// The web view's place in its top-level window, as GTK laid it out.
XRect view_rect(const Placed& shown) {
  // The offset is relative to the top-level window, so y is the height of whatever GTK placed
  // above the web view, here the menu bar.
  int x = 0;
  int y = 0;
  gtk_widget_translate_coordinates(GTK_WIDGET(shown.view), GTK_WIDGET(shown.window), 0, 0, &x, &y);
  return XRect{x, y, gtk_widget_get_allocated_width(GTK_WIDGET(shown.view)),
               gtk_widget_get_allocated_height(GTK_WIDGET(shown.view))};
}

// The X client, the frame around it and the web view inside it, at one moment.
struct Geometry {
  // The client and the frame are empty when X has no such window, which the steps and cases test
  // before reading them. The view is measured from the client's corner, not from the screen's.
  std::optional<XRect> client;
  std::optional<XRect> frame;
  XRect view;
};

// Filled step by step while the application runs, then read by the cases. When a step times out,
// later fields keep their defaults, so their answers read "<no answer>" and their flags false.
struct Outcome {
  RunResult run;

  // main, under the product's tables.
  std::map<std::string, Answer> reads;
  Geometry main_at_reads;
  std::string main_x_title;
  std::vector<std::string> main_state;
  XRect screen;
  std::optional<XRect> work_area;
  Answer refused_set_size;
  // After the first double click, and after the second.
  Geometry maximized;
  Answer maximized_answer;
  Answer maximized_inner_size;
  Geometry restored;
  Answer restored_answer;

  // driver, under the test's grants.
  Answer set_title;
  std::string driver_x_title;
  // Together with the other per-case vectors, this is sized before the loop starts: pending calls
  // hold references to the elements, which growing the vector would invalidate.
  std::vector<Answer> set_size;
  std::vector<Geometry> sized;
  std::vector<Answer> set_position;
  std::vector<Geometry> moved;
  std::vector<Answer> badge;
  std::vector<LauncherUpdate> launcher_updates;
  Answer created;
  Geometry second;
  std::string second_x_title;
  std::string second_page;
  std::string second_uri;
  Answer windows_listed;
  Answer webviews_listed;
  Answer close;
  std::string close_requests;
  bool main_kept = false;
  Answer main_alive;
  Answer destroy_main;
  bool main_gone = false;
  Answer destroy_second;
  bool second_gone = false;
};

// Resize and move requests of the driver, and what they must give.
struct SizeCase {
  // The value is sent to the page as it stands, while width and height are the expected size of
  // the web view, without the menu bar above it.
  boost::json::value value;
  int width;
  int height;
};
// The two entries cover both units and both notations, object and array. Logical and physical
// numbers are expected unchanged, which relies on a scale factor of 1. The run and the case that
// checks it share an index into this list.
const std::vector<SizeCase>& size_cases() {
  static const std::vector<SizeCase> cases = {
      {boost::json::parse(R"({"Logical": {"width": 500, "height": 360}})"), 500, 360},
      {boost::json::parse(R"({"Physical": [520, 380]})"), 520, 380},
  };
  return cases;
}
// x and y are where the window manager's frame must end up, title bar included. The second entry
// has a fraction on purpose: 1370.4 must arrive as the whole pixel 1370.
struct PositionCase {
  boost::json::value value;
  int x;
  int y;
};
const std::vector<PositionCase>& position_cases() {
  static const std::vector<PositionCase> cases = {
      {boost::json::parse(R"({"Physical": {"x": 1350, "y": 150}})"), 1350, 150},
      {boost::json::parse(R"({"Logical": [1370.4, 260]})"), 1370, 260},
  };
  return cases;
}

// Characters outside ASCII are written as UTF-8 bytes, so the title also tests the encoding on its
// way to X. The literal is split because a hex escape takes every hex digit that follows: the b of
// the second part would otherwise become part of the escape.
const std::string kDriverTitle =
    "Fahrplan \xe2\x80\x93 \xc3\x9c"
    "bersicht";

// Both directions are required; a window stretched in just one of them does not count as
// maximized.
bool maximized_state(const std::vector<std::string>& state) {
  return std::ranges::find(state, "_NET_WM_STATE_MAXIMIZED_VERT") != state.end() &&
         std::ranges::find(state, "_NET_WM_STATE_MAXIMIZED_HORZ") != state.end();
}

// Sets up a private session bus and the application, then describes the sequence as steps. Each
// step has a name, a condition to wait for and an action run once the condition holds; the action
// usually sends the request the next step waits for. What was seen goes into the returned Outcome,
// so the cases need no live window.
Outcome run_window_commands() {
  Outcome outcome;
  // What page callbacks write to lives longer than the application.
  std::string main_listening;
  Answer last_destroy;  // never comes: the page goes with its window
  SessionBus bus;
  // Without a bus the badge steps could not work, so the run stops here with a reason and the rest
  // of the outcome stays empty.
  if (bus.address().empty()) {
    outcome.run.failure = "no session bus";
    return outcome;
  }
  // Set before the application is created, so that it connects to the test's own bus and not to
  // the one of the surrounding session.
  setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
  // No accessibility bridge: it would start services on the test's bus.
  setenv("NO_AT_BRIDGE", "1", 1);
  AppRun app("veyra-e2e-window-commands");
  // Records each update and then reports a change. The steps that wait for the badge are not
  // polled, so this report is what gets them checked again.
  LauncherEntryListener launcher(bus.address(), [&](const LauncherUpdate& u) {
    outcome.launcher_updates.push_back(u);
    app.changed();
  });

  app.pages({{"main", kMainPage}});
  config::WindowConfig driver;
  driver.label = "driver";
  driver.title = "driver";
  driver.url = config::WebviewUrl::from_text(kDriverPage);
  driver.width = 480;
  driver.height = 320;
  driver.x = 1340;
  driver.y = 100;
  driver.focus = false;
  app.context().config.app.windows.push_back(std::move(driver));
  // Replaces the authority in the context before the run starts, so the first page already works
  // under these tables.
  app.context().runtime_authority = test_authority();
  app.builder().register_uri_scheme_protocol("testapp", test_scheme());

  XPlacement x;
  XProbe probe;
  XPointer pointer;
  Placed main;
  Placed driver_window;
  Placed second;

  // The window `label` once it is shown with its page loaded and managed.
  auto shown = [&](const char* label, Placed& into) {
    return [&, label] {
      // The lookup is done once and remembered through the id. It gives up until the window is
      // mapped, because before that there may be no X window whose id could be read.
      if (into.xid == 0) {
        const auto found = app.shown(label);
        into.window = found.window;
        into.view = found.view;
        if (into.view == nullptr || gtk_widget_get_mapped(GTK_WIDGET(into.window)) == FALSE) return false;
        into.xid = XPlacement::xid_of(into.window);
      }
      // Checked anew on each call: the load is complete, the window manager has taken the window
      // over, and X knows its place. These come about independently and in no fixed order.
      return webkit_web_view_get_estimated_load_progress(into.view) >= 1.0 && x.is_managed(into.xid) &&
             x.client(into.xid).has_value();
    };
  };
  auto geometry = [&](const Placed& s) { return Geometry{x.client(s.xid), x.frame(s.xid), view_rect(s)}; };
  // GTK has laid the web view out for the client's current size.
  auto settled = [&](const Placed& s) {
    // X and GTK learn of a new size at different moments. The two agree when the view is as wide
    // as the client and ends at its lower edge: with a menu bar of 30 pixels, a view 820 high fits
    // a client of 850. Measuring earlier could mix old and new numbers.
    const auto g = geometry(s);
    return g.client && g.view.width == g.client->width && g.view.y + g.view.height == g.client->height;
  };
  // Asks the page `script` until the answer is `expected`; the last answer lands in `last`.
  auto page_says = [&](const char* label, std::string script, std::string expected, std::string& last) {
    // The expected text is copied into the check, while the last answer is written through a
    // reference, so that string must outlive the application. Keeping the last answer shows what
    // the page said if the expected one does not come.
    return app.page_answers(label, std::move(script), [&last, expected](const std::string& text) {
      last = text;
      return text == expected;
    });
  };
  // Calls from a page: each answer is a change the steps read.
  auto page_invoke = [&](WebKitWebView* view, const std::string& command, const boost::json::value& args,
                         Answer& into) { e2e::page_invoke(view, command, args, into, app.notifier()); };
  // Takes pointers because the answers are still empty when the steps are built; they are read
  // each time the condition is checked.
  auto answered = [](const std::vector<const Answer*>& answers) {
    return [answers] { return std::ranges::all_of(answers, [](const Answer* a) { return a->answered; }); };
  };
  auto from_driver = [&](const std::string& command, boost::json::value args, Answer& into) {
    page_invoke(driver_window.view, command, args, into);
  };
  // A real double click on the main page's drag region, `across` pixels from
  // its left edge (clicks at one spot soon after a double click count on as
  // a third and a fourth).
  auto double_click = [&](int across) {
    // Without a client rectangle no click is made, and the step waiting for its effect runs into
    // the time limit.
    const auto client = x.client(main.xid);
    const auto view = view_rect(main);
    if (!client) return;
    // Screen coordinates are the client's corner plus the view's offset plus the point in the
    // page. With the client at (10, 40) and a menu bar of 30 pixels, 300 across gives (310, 120).
    pointer.move_to(client->x + view.x + across, client->y + view.y + 50);
    for (int i = 0; i < 2; ++i) {
      pointer.press();
      pointer.release();
    }
  };

  // These names serve twice: behind the plugin prefix as the command, and bare as the key of the
  // answer. The window and webview lists share one map, which works because no name occurs in
  // both.
  const std::vector<std::string> main_reads = {"title",          "inner_size",   "outer_size",     "inner_position",
                                               "outer_position", "is_maximized", "current_monitor"};
  const std::vector<std::string> main_webview_reads = {"get_all_webviews", "webview_size", "webview_position"};

  std::vector<Step> steps = {
      {"both windows are shown and main's page listens for close requests",
       polled([&, main_shown = shown("main", main), driver_shown = shown("driver", driver_window),
               listening = page_says("main", "typeof window.listening", "number", main_listening)] {
         // The conditions are tried from left to right, so the page is not questioned until both
         // windows are shown and main's layout has settled.
         return main_shown() && driver_shown() && settled(main) && listening.check();
       }),
       [&] {
         for (const auto& name : main_reads) {
           // The pending call keeps a reference to this map entry. Entries of a std::map stay
           // where they are while others are inserted, so the reference holds through the loop.
           page_invoke(main.view, "plugin:window|" + name, boost::json::object{}, outcome.reads[name]);
         }
         for (const auto& name : main_webview_reads) {
           page_invoke(main.view, "plugin:webview|" + name, boost::json::object{}, outcome.reads[name]);
         }
         // This request is meant to be refused. 800 by 600 differs clearly from the window's own
         // size, so a setter that got through would show in the geometry taken next.
         page_invoke(main.view, "plugin:window|set_size",
                     boost::json::parse(R"({"value": {"Logical": {"width": 800, "height": 600}}})"),
                     outcome.refused_set_size);
       }},
      {"main's page has its answers",
       [&] {
         // The step before created all entries, so this cannot be true merely because the map is
         // still empty.
         return std::ranges::all_of(outcome.reads, [](const auto& read) { return read.second.answered; }) &&
                outcome.refused_set_size.answered;
       },
       [&] {
         // Taken before the first double click and after the refused request was answered. It is
         // the reference for the restored size and also shows that the refusal changed nothing.
         outcome.main_at_reads = geometry(main);
         outcome.main_x_title = probe.net_wm_name(main.xid);
         outcome.main_state = probe.net_wm_state(main.xid);
         outcome.screen = x.screen();
         outcome.work_area = x.work_area();
         double_click(300);
       }},
      {"a double click on the drag region maximizes the window", polled([&] {
         // The state atoms, the frame's size and GTK's layout change one after another, so all of
         // them are awaited. The frame is tested for presence first, because two empty optionals
         // would also compare equal.
         const auto frame = x.frame(main.xid);
         return maximized_state(probe.net_wm_state(main.xid)) && frame && frame == outcome.work_area && settled(main);
       }),
       [&] {
         outcome.maximized = geometry(main);
         page_invoke(main.view, "plugin:window|is_maximized", boost::json::object{}, outcome.maximized_answer);
         page_invoke(main.view, "plugin:window|inner_size", boost::json::object{}, outcome.maximized_inner_size);
       }},
      {"main's page reads the maximized window", answered({&outcome.maximized_answer, &outcome.maximized_inner_size}),
       [&] { double_click(700); }},
      {"a second double click restores it", polled([&] {
         // Waits for the old width and height alone. Whether the window is also back at its old
         // position is left to the case, which compares the whole frame.
         if (maximized_state(probe.net_wm_state(main.xid)) || !settled(main)) return false;
         const auto g = geometry(main);
         return outcome.main_at_reads.client && g.client && g.client->width == outcome.main_at_reads.client->width &&
                g.client->height == outcome.main_at_reads.client->height;
       }),
       [&] {
         outcome.restored = geometry(main);
         page_invoke(main.view, "plugin:window|is_maximized", boost::json::object{}, outcome.restored_answer);
       }},
      {"main's page reads the restored window", answered({&outcome.restored_answer}),
       [&] {
         from_driver("plugin:window|set_title", {{"value", kDriverTitle}}, outcome.set_title);
       }},
      {"the driver's new title reaches X", polled([&] {
         // Stored at each check, so if the title does not arrive, the outcome still holds the last
         // one X reported.
         outcome.driver_x_title = probe.net_wm_name(driver_window.xid);
         return outcome.set_title.answered && outcome.driver_x_title == kDriverTitle;
       }),
       [] {}},
  };

  // Must come before the actions run, since they hand out references to these elements.
  outcome.set_size.resize(size_cases().size());
  outcome.sized.resize(size_cases().size());
  for (std::size_t i = 0; i < size_cases().size(); ++i) {
    // Adds one waiting step per size, with an empty action for now. The request itself is attached
    // to the step before, so that it is sent before this step starts waiting for it.
    steps.push_back({"the driver's size request " + std::to_string(i) + " reaches X", polled([&, i] {
                       const auto& c = size_cases()[i];
                       if (!outcome.set_size[i].answered || !settled(driver_window)) return false;
                       // Overwritten at each check; when the step passes, it holds the geometry
                       // that met the condition, which the case examines again together with the
                       // client's size.
                       outcome.sized[i] = geometry(driver_window);
                       return outcome.sized[i].view.width == c.width && outcome.sized[i].view.height == c.height;
                     }),
                     [] {}});
    // Each request is sent once the step before it is done.
    auto& previous = steps[steps.size() - 2].act;
    // Wraps the action of the next-to-last step: a copy of the old action runs first, then the
    // request is sent. For i = 0 that is the title step, for i = 1 the step that waited for size
    // 0. The copy is needed because the assignment replaces the original.
    previous = [&, i, before = previous] {
      before();
      from_driver("plugin:window|set_size", {{"value", size_cases()[i].value}}, outcome.set_size[i]);
    };
  }
  outcome.set_position.resize(position_cases().size());
  outcome.moved.resize(position_cases().size());
  for (std::size_t i = 0; i < position_cases().size(); ++i) {
    // Works like the sizes, and the first move is attached to the last size step. The frame's
    // corner is compared, not the client's, because the requested position is that of the window
    // with its title bar.
    steps.push_back({"the driver's move request " + std::to_string(i) + " reaches X", polled([&, i] {
                       const auto& c = position_cases()[i];
                       if (!outcome.set_position[i].answered) return false;
                       outcome.moved[i] = geometry(driver_window);
                       return outcome.moved[i].frame && outcome.moved[i].frame->x == c.x &&
                              outcome.moved[i].frame->y == c.y;
                     }),
                     [] {}});
    auto& previous = steps[steps.size() - 2].act;
    previous = [&, i, before = previous] {
      before();
      from_driver("plugin:window|set_position", {{"value", position_cases()[i].value}}, outcome.set_position[i]);
    };
  }
  outcome.badge.resize(2);
  // The same wrapping for the last move step, which has no action of its own yet: it now sends the
  // first badge request.
  steps.back().act = [&, before = steps.back().act] {
    before();
    from_driver("plugin:window|set_badge_count", {{"value", 7}}, outcome.badge[0]);
  };
  steps.insert(
      steps.end(),
      {
          {"the badge count reaches the session bus",
           [&] {
             // Looks through all updates instead of the last one, so an additional signal on the
             // bus does not hide the one with the count.
             return outcome.badge[0].answered &&
                    std::ranges::any_of(outcome.launcher_updates,
                                        [](const LauncherUpdate& u) { return u.count == 7 && u.count_visible; });
           },
           [&] {
             // A null value asks for the count to be removed, which the next step sees as an
             // update whose count is not visible.
             from_driver("plugin:window|set_badge_count", {{"value", nullptr}}, outcome.badge[1]);
           }},
          {"the removed badge count reaches the session bus",
           [&] { return outcome.badge[1].answered && !outcome.launcher_updates.back().count_visible; },
           [&] {
             // The label is what the later steps and the destroy command use to name this window.
             // Size and position are given explicitly so that the case can compare them with X.
             from_driver("plugin:webview|create_webview_window",
                         boost::json::parse(R"({"options": {"label": "second", "url": ")" + kSecondPage +
                                            R"(", "title": "Second", "width": 400, "height": 300,
                                                 "x": 1400, "y": 650}})"),
                         outcome.created);
           }},
          {"the created window shows its page",
           polled([&, second_shown = shown("second", second),
                   page = page_says("second", "document.body.dataset.page", "second page: " + kSecondPage,
                                    outcome.second_page)] {
             // The page is asked for its text once the window is there and laid out; before that
             // there may be no page to ask.
             return outcome.created.answered && second_shown() && settled(second) && page.check();
           }),
           [&] {
             outcome.second = geometry(second);
             outcome.second_x_title = probe.net_wm_name(second.xid);
             outcome.second_uri = webkit_web_view_get_uri(second.view);
             from_driver("plugin:window|get_all_windows", boost::json::object{}, outcome.windows_listed);
             from_driver("plugin:webview|get_all_webviews", boost::json::object{}, outcome.webviews_listed);
           }},
          {"the driver lists the windows and web views", answered({&outcome.windows_listed, &outcome.webviews_listed}),
           [&] {
             // The driver names another window than its own. Close is a request that the target's
             // page may hold back, unlike destroy further down.
             from_driver("plugin:window|close", {{"label", "main"}}, outcome.close);
           }},
          {"main's page hears the close request",
           polled([&, heard = page_says("main", "String(window.closeRequests)", "1", outcome.close_requests)] {
             // The page's counter must read exactly 1: the request arrived and arrived once.
             return outcome.close.answered && heard.check();
           }),
           [&] {
             // Measured after the page has heard the request, so a window that closed regardless
             // would have had its chance. The call that follows shows that main's page still gets
             // answers too.
             outcome.main_kept = x.is_managed(main.xid) && x.client(main.xid).has_value();
             page_invoke(main.view, "plugin:window|is_visible", boost::json::object{}, outcome.main_alive);
           }},
          {"main still answers", answered({&outcome.main_alive}),
           [&] {
             from_driver("plugin:window|destroy", {{"label", "main"}}, outcome.destroy_main);
           }},
          {"destroying main takes its window away",
           polled([&] { return outcome.destroy_main.answered && !x.is_managed(main.xid) && !app.window("main"); }),
           [&] {
             // Reached just when the answer is in, X no longer manages the window and the
             // application has dropped it from its own list. On a timeout the flag stays false.
             outcome.main_gone = true;
             from_driver("plugin:window|destroy", {{"label", "second"}}, outcome.destroy_second);
           }},
          {"destroying the created window takes it away", polled([&] {
             return outcome.destroy_second.answered && !x.is_managed(second.xid) && !app.window("second");
           }),
           [&] {
             outcome.second_gone = true;
             // The last window: the application ends.
             from_driver("plugin:window|destroy", boost::json::object{}, last_destroy);
           }},
      });

  // The steps refer to local variables of this function, so they have to be finished when run
  // returns. The time limit turns a condition that does not come true into a recorded failure.
  outcome.run = app.run(std::move(steps), std::chrono::seconds(30));  // the machine may be busy
  return outcome;
}

// ---------------------------------------------------------------------------
// The cases.

class WindowCommands : public RunOnce<Outcome, run_window_commands> {};

std::string json(const boost::json::value& v) { return boost::json::serialize(v); }
// Answers are compared as text, so the members must stand in the order the commands write them:
// size_json(500, 360) gives {"width":500,"height":360}.
std::string size_json(int width, int height) { return json({{"width", width}, {"height", height}}); }
std::string position_json(int x, int y) { return json({{"x", x}, {"y", y}}); }
std::string ok(const std::string& value_json) { return "ok " + value_json; }

// Compares each answer the page got with what X reported at that same stage of the run, before
// anything was maximized or moved.
TEST_F(WindowCommands, TheProductPolicyLetsMainsPageReadItsWindowAsXShowsIt) {
  const auto& o = outcome();
  const auto& g = o.main_at_reads;
  ASSERT_TRUE(g.client && g.frame);
  EXPECT_EQ(o.reads.at("title").text(), ok(json(boost::json::string(o.main_x_title))));
  EXPECT_EQ(o.main_x_title, "Tovenmark Dev");
  // Inside: the web view below the menu bar; outside: the window manager's frame.
  EXPECT_GT(g.view.y, 0) << "the menu bar";
  EXPECT_EQ(g.view.width, 1280);
  EXPECT_EQ(g.view.height, 820);
  // The inner size leaves out the menu bar: a client 850 high with a view starting at 30 gives
  // 820. The inner position moves down by the same amount, while the outer values are those of the
  // frame.
  EXPECT_EQ(o.reads.at("inner_size").text(), ok(size_json(g.client->width, g.client->height - g.view.y)));
  EXPECT_EQ(o.reads.at("inner_position").text(), ok(position_json(g.client->x, g.client->y + g.view.y)));
  EXPECT_EQ(o.reads.at("outer_size").text(), ok(size_json(g.frame->width, g.frame->height)));
  EXPECT_EQ(o.reads.at("outer_position").text(), ok(position_json(g.frame->x, g.frame->y)));
  EXPECT_GT(g.frame->height, g.client->height) << "openbox draws a title bar";
  EXPECT_EQ(o.reads.at("is_maximized").text(), "ok false");
  EXPECT_FALSE(maximized_state(o.main_state));
}

TEST_F(WindowCommands, TheCurrentMonitorIsTheXScreenWithTheWindowManagersWorkArea) {
  const auto& o = outcome();
  ASSERT_TRUE(o.work_area);
  const auto& answer = o.reads.at("current_monitor");
  ASSERT_TRUE(answer.ok && answer.value.is_object()) << answer.text();
  const auto* name = answer.value.as_object().if_contains("name");
  ASSERT_NE(name, nullptr);
  EXPECT_TRUE(name->is_string() || name->is_null());
  // Members in their order; numbers as the page sees them.
  boost::json::object expected;
  // The monitor's name depends on the machine, so it is taken over from the answer after checking
  // that it is a string or null. The remaining members are built from what X reports.
  expected["name"] = *name;
  expected["size"] = boost::json::parse(size_json(o.screen.width, o.screen.height));
  expected["position"] = boost::json::parse(position_json(o.screen.x, o.screen.y));
  expected["workArea"] = {{"position", boost::json::parse(position_json(o.work_area->x, o.work_area->y))},
                          {"size", boost::json::parse(size_json(o.work_area->width, o.work_area->height))}};
  expected["scaleFactor"] = 1;
  EXPECT_EQ(answer.text(), ok(json(expected)));
}

TEST_F(WindowCommands, TheProductPolicyLetsMainsPageListAndMeasureItsWebView) {
  const auto& o = outcome();
  const auto& listed = o.reads.at("get_all_webviews");
  ASSERT_TRUE(listed.ok && listed.value.is_array()) << listed.text();
  std::vector<std::string> entries;
  for (const auto& entry : listed.value.as_array()) entries.push_back(json(entry));
  // The order of the list is not part of what is tested, so it is sorted first. The window
  // "second" is absent because these reads were made before it was created.
  std::ranges::sort(entries);
  EXPECT_EQ(entries, (std::vector<std::string>{R"({"window_label":"driver","label":"driver"})",
                                               R"({"window_label":"main","label":"main"})"}));
  const auto& view = o.main_at_reads.view;
  EXPECT_EQ(o.reads.at("webview_size").text(), ok(size_json(view.width, view.height)));
  EXPECT_EQ(o.reads.at("webview_position").text(), ok(position_json(view.x, view.y)));
}

// Checks the refusal twice: by the exact error text the page received, and by the web view's
// width, which is still the one from the start.
TEST_F(WindowCommands, TheProductPolicyRefusesMainsPageASetter) {
  EXPECT_EQ(outcome().refused_set_size.text(), "error Command plugin:window|set_size not allowed by ACL");
  EXPECT_EQ(outcome().main_at_reads.view.width, 1280) << "the refused request changed the window";
}

TEST_F(WindowCommands, DoubleClicksOnTheDragRegionMaximizeAndRestoreTheWindow) {
  const auto& o = outcome();
  ASSERT_TRUE(o.maximized.frame && o.maximized.client && o.work_area);
  // The window manager gave the frame the whole work area.
  EXPECT_EQ(*o.maximized.frame, *o.work_area);
  EXPECT_EQ(o.maximized_answer.text(), "ok true");
  EXPECT_EQ(o.maximized_inner_size.text(),
            ok(size_json(o.maximized.client->width, o.maximized.client->height - o.maximized.view.y)));
  ASSERT_TRUE(o.restored.frame && o.main_at_reads.frame);
  // The whole rectangle is compared, so the window must be back at its old position as well as at
  // its old size.
  EXPECT_EQ(*o.restored.frame, *o.main_at_reads.frame);
  EXPECT_EQ(o.restored_answer.text(), "ok false");
}

TEST_F(WindowCommands, SetTitleSetSizeAndSetPositionChangeWhatXReports) {
  const auto& o = outcome();
  EXPECT_EQ(o.set_title.text(), "ok null");
  EXPECT_EQ(o.driver_x_title, kDriverTitle);
  for (std::size_t i = 0; i < size_cases().size(); ++i) {
    const auto& c = size_cases()[i];
    const auto& g = o.sized[i];
    EXPECT_EQ(o.set_size[i].text(), "ok null") << json(c.value);
    ASSERT_TRUE(g.client) << json(c.value);
    EXPECT_EQ(g.client->width, c.width) << json(c.value);
    // The request sets the size of the web view, so the client is taller by the menu bar: 360 plus
    // a bar of 30 would be 390.
    EXPECT_EQ(g.client->height, c.height + g.view.y) << json(c.value) << ": the size below the menu bar";
    EXPECT_EQ(g.view.height, c.height) << json(c.value);
  }
  for (std::size_t i = 0; i < position_cases().size(); ++i) {
    const auto& c = position_cases()[i];
    const auto& g = o.moved[i];
    EXPECT_EQ(o.set_position[i].text(), "ok null") << json(c.value);
    ASSERT_TRUE(g.frame) << json(c.value);
    EXPECT_EQ(std::pair(g.frame->x, g.frame->y), std::pair(c.x, c.y)) << json(c.value);
  }
}

TEST_F(WindowCommands, TheBadgeCountReachesTheLauncherEntryOnTheSessionBus) {
  const auto& o = outcome();
  ASSERT_EQ(o.badge.size(), 2U);
  EXPECT_EQ(o.badge[0].text(), "ok null");
  EXPECT_EQ(o.badge[1].text(), "ok null");
  ASSERT_GE(o.launcher_updates.size(), 2U);
  // The first update of the whole run must already be the count of 7, so a signal sent earlier,
  // for example at start-up, would fail this case.
  const auto& set = o.launcher_updates.front();
  EXPECT_EQ(set.count, 7);
  EXPECT_TRUE(set.count_visible);
  // Keyed by the installed desktop file, named for the identifier.
  EXPECT_EQ(set.uri, "application://com.varnholt.quillet.desktop.dev.desktop");
  // The last update hides the count but must carry the same key as the first, or the launcher
  // would take it for another entry.
  const auto& removed = o.launcher_updates.back();
  EXPECT_FALSE(removed.count_visible);
  EXPECT_EQ(removed.uri, set.uri);
}

TEST_F(WindowCommands, CreateWebviewWindowOpensASecondXWindowShowingItsPage) {
  const auto& o = outcome();
  EXPECT_EQ(o.created.text(), "ok null");
  EXPECT_EQ(o.second_page, "second page: " + kSecondPage);
  EXPECT_EQ(o.second_uri, kSecondPage);
  EXPECT_EQ(o.second_x_title, "Second");
  ASSERT_TRUE(o.second.client && o.second.frame);
  EXPECT_EQ(o.second.client->width, 400);
  // As with set_size, the requested height of 300 is that of the web view, and the menu bar comes
  // on top. The requested position is again that of the frame.
  EXPECT_EQ(o.second.client->height, 300 + o.second.view.y);
  EXPECT_EQ(std::pair(o.second.frame->x, o.second.frame->y), std::pair(1400, 650));
  ASSERT_TRUE(o.windows_listed.ok && o.webviews_listed.ok) << o.windows_listed.text() << o.webviews_listed.text();
  std::vector<std::string> windows;
  for (const auto& w : o.windows_listed.value.as_array()) windows.push_back(json(w));
  std::ranges::sort(windows);
  EXPECT_EQ(windows, (std::vector<std::string>{R"("driver")", R"("main")", R"("second")"}));
  std::vector<std::string> webviews;
  for (const auto& w : o.webviews_listed.value.as_array()) webviews.push_back(json(w));
  // Sorted because the listing order is not fixed. Taken while all three windows were open, the
  // list must include the new one.
  std::ranges::sort(webviews);
  EXPECT_EQ(webviews, (std::vector<std::string>{R"({"window_label":"driver","label":"driver"})",
                                                R"({"window_label":"main","label":"main"})",
                                                R"({"window_label":"second","label":"second"})"}));
}

TEST_F(WindowCommands, ACloseThePageListensForLeavesTheWindowAndDestroyEndsTheApplication) {
  const auto& o = outcome();
  EXPECT_EQ(o.close.text(), "ok null");
  EXPECT_EQ(o.close_requests, "1");
  EXPECT_TRUE(o.main_kept) << "the window manager no longer shows main";
  EXPECT_EQ(o.main_alive.text(), "ok true");
  EXPECT_EQ(o.destroy_main.text(), "ok null");
  EXPECT_TRUE(o.main_gone);
  EXPECT_EQ(o.destroy_second.text(), "ok null");
  EXPECT_TRUE(o.second_gone);
  // The driver's last destroy has no answer to compare, as its page goes with the window. That it
  // worked shows in the application ending by itself with status 0.
  EXPECT_EQ(o.run.status, 0);
}

}  // namespace
}  // namespace veyra::e2e
