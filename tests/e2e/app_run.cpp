/*
 * Builds one application, runs its loop and moves a list of steps forward from inside that loop.
 * Widget signals, run events and page answers lead to changed(), which queues a check; the check
 * tests the current step's condition, runs its action and goes on to the next. Conditions find
 * windows by label through watch(), which hooks up the signals once both widgets exist. Page
 * answers that may come late hold a weak reference to alive_ and are dropped once the AppRun is
 * gone. build() uses up the context and the builder, so changes to them must come first.
 */
#include "app_run.hpp"

#include "tovenmark/context.hpp"
#include "veyra/app/app_manager.hpp"

#include <boost/json/serialize.hpp>

#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace veyra::e2e {

namespace {

// Answers the page's report once it has one: at once when it is set, else
// when the page sets it. An empty answer: the page is not (yet) the one at `url`.
constexpr const char* kAwaitReport = R"(
if (location.href !== url) return '';
if (typeof window.report === 'string') return window.report;
return await new Promise((resolve) => {
  let value = window.report;
  Object.defineProperty(window, 'report', {
    configurable: true,
    enumerable: true,
    get() { return value; },
    set(v) {
      value = v;
      if (typeof v === 'string') resolve(v);
    },
  });
});
)";

using Answered = std::function<void(std::string)>;

// Takes over the reference to `value` and releases it; null, which WebKit gives when the script
// failed, becomes "(failed)".
std::string text_of(JSCValue* value) {
  if (value == nullptr) return "(failed)";
  gchar* s = jsc_value_to_string(value);
  std::string text = s;
  g_free(s);
  g_object_unref(value);
  return text;
}

// The address travels as a script argument named `url`, so it needs no quoting inside the script
// text. The callback is moved to the heap because the answer comes after this function has
// returned.
void await_report(WebKitWebView* view, const std::string& url, Answered answered) {
  GVariantBuilder arguments;
  g_variant_builder_init(&arguments, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&arguments, "{sv}", "url", g_variant_new_string(url.c_str()));
  webkit_web_view_call_async_javascript_function(
      view, kAwaitReport, -1, g_variant_builder_end(&arguments), nullptr, nullptr, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        // Takes back the heap copy made for this call, so it is freed when the callback ends.
        std::unique_ptr<Answered> done(static_cast<Answered*>(data));
        (*done)(
            text_of(webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, nullptr)));
      },
      new Answered(std::move(answered)));
}

}  // namespace

// A window the harness found, and the signals it hears from it. The pointers
// are weak: GTK sets them to null when it destroys the widgets.
struct AppRun::Watched {
  AppRun* run = nullptr;
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  // Counts events, not pages: a plain load gives three (started, committed, finished). report()
  // compares this number to tell whether the view has moved on since its last question.
  unsigned loads = 0;  // load events of the web view so far

  static void on_change(Watched* w) { w->run->changed(); }
  static void on_load(WebKitWebView*, WebKitLoadEvent, gpointer data) {
    auto* w = static_cast<Watched*>(data);
    ++w->loads;
    on_change(w);
  }
  static void on_notify(GObject*, GParamSpec*, gpointer data) { on_change(static_cast<Watched*>(data)); }
  static void on_map(GtkWidget*, gpointer data) { on_change(static_cast<Watched*>(data)); }

  // GTK keeps the addresses of both members and of this object, so a Watched must not move while
  // attached; detach() has to undo this before it is freed.
  void attach(GtkWindow* w, WebKitWebView* v) {
    window = w;
    view = v;
    g_object_add_weak_pointer(G_OBJECT(window), reinterpret_cast<gpointer*>(&window));
    g_object_add_weak_pointer(G_OBJECT(view), reinterpret_cast<gpointer*>(&view));
    g_signal_connect(window, "notify::is-active", G_CALLBACK(on_notify), this);
    g_signal_connect(window, "map", G_CALLBACK(on_map), this);
    g_signal_connect(view, "map", G_CALLBACK(on_map), this);
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load), this);
    g_signal_connect(view, "notify::estimated-load-progress", G_CALLBACK(on_notify), this);
  }
  // Can be called repeatedly, and after the widgets are gone: a pointer that is already null is
  // skipped.
  void detach() {
    if (window != nullptr) {
      g_signal_handlers_disconnect_by_data(window, this);
      g_object_remove_weak_pointer(G_OBJECT(window), reinterpret_cast<gpointer*>(&window));
      window = nullptr;
    }
    if (view != nullptr) {
      g_signal_handlers_disconnect_by_data(view, this);
      g_object_remove_weak_pointer(G_OBJECT(view), reinterpret_cast<gpointer*>(&view));
      view = nullptr;
    }
  }
};

// The steps of a run, checked on the loop.
struct AppRun::Sequence {
  AppRun* run = nullptr;
  std::vector<Step> steps;
  std::chrono::seconds step_time{};
  std::size_t next = 0;
  bool stopped = false;
  std::string stuck;
  guint check_source = 0;
  guint poll_source = 0;
  guint deadline_source = 0;

  // The sources hold a bare pointer to this object, so the pending ones must go with it. Callbacks
  // that end their source set its id to 0 first, which keeps a finished id from being removed
  // again here.
  ~Sequence() {
    for (guint source : {check_source, poll_source, deadline_source}) {
      if (source != 0) g_source_remove(source);
    }
  }

  bool done() const { return stopped || next == steps.size(); }

  void start() {
    arm_deadline();
    schedule();
  }

  // A check soon, on the loop (never inside whatever reported the change).
  void schedule() {
    // Several changes before the loop gets round to it share one check.
    if (done() || check_source != 0) return;
    check_source = g_idle_add_full(
        G_PRIORITY_DEFAULT,
        +[](gpointer self) -> gboolean {
          auto& s = *static_cast<Sequence*>(self);
          // Cleared before check(), so that a change reported by a condition or an action can
          // queue another check.
          s.check_source = 0;
          s.check();
          return G_SOURCE_REMOVE;
        },
        this, nullptr);
  }

  void check() {
    // Steps whose conditions already hold pass in one go. `next` moves on before the action runs,
    // so an action is not run twice.
    while (!done() && steps[next].ready.check()) {
      auto& step = steps[next++];
      arm_deadline();
      step.act();
    }
    const bool poll = !done() && steps[next].ready.polled;
    // The 20 ms timer exists only while the current step is polled; it is started and removed here
    // as the steps change.
    if (poll && poll_source == 0) {
      poll_source = g_timeout_add(
          20,
          +[](gpointer self) -> gboolean {
            auto& s = *static_cast<Sequence*>(self);
            s.check();
            if (s.done() || !s.steps[s.next].ready.polled) {
              s.poll_source = 0;
              return G_SOURCE_REMOVE;
            }
            return G_SOURCE_CONTINUE;
          },
          this);
    } else if (!poll && poll_source != 0) {
      g_source_remove(poll_source);
      poll_source = 0;
    }
    // Moving past the last step has armed a deadline once more; with no step left to wait for, it
    // is dropped.
    if (done() && deadline_source != 0) {
      g_source_remove(deadline_source);
      deadline_source = 0;
    }
  }

  // Each step gets the full time anew. With 40 seconds, a first step that passes after 30 leaves
  // the second one until about 70.
  void arm_deadline() {
    if (deadline_source != 0) g_source_remove(deadline_source);
    deadline_source = g_timeout_add_seconds(
        static_cast<guint>(step_time.count()),
        +[](gpointer self) -> gboolean {
          auto& s = *static_cast<Sequence*>(self);
          s.deadline_source = 0;
          if (!s.done()) {
            s.stuck = s.steps[s.next].name;
            // Set before give_up(), so that the changes caused by closing the windows queue no
            // more checks.
            s.stopped = true;
            s.run->give_up();
          }
          return G_SOURCE_REMOVE;
        },
        this);
  }
};

// Failures are kept in the result instead of thrown, and build() then refuses to go on. The
// folders are put in the environment before the facility is made, so that whatever it starts
// already sees them.
AppRun::AppRun(std::string_view id) {
  char pattern[] = "/tmp/veyra-e2e-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    result_.failure = "no temporary directory";
  } else {
    home_ = pattern;
    // The run's own stores, never ~/.local/share.
    setenv("XDG_DATA_HOME", (home_ / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home_ / "cache").c_str(), 1);
  }
  if (result_.failure.empty()) {
    auto created = facility::gtk::GtkFacility::create(std::string(id));
    if (created) {
      facility_ = std::move(*created);
    } else {
      result_.failure = created.error();
    }
  }
  // The product's context, access tables included.
  context_.emplace(tovenmark::make_context(tovenmark::assets()));
  builder_.emplace("linux");
}

// The order matters: late answers are cut off first, then the loop sources and signal handlers
// that point into this object. The application goes before the facility it was built on, and the
// folder last, when both are gone.
AppRun::~AppRun() {
  alive_.reset();
  sequence_.reset();
  for (auto& [label, watched] : watched_) watched->detach();
  app_.reset();
  facility_.reset();
  if (!home_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
  }
}

void AppRun::pages(const std::vector<std::pair<std::string, std::string>>& label_and_url) {
  auto& windows = context_->config.app.windows;
  // Entries beyond the list are cut off, and those kept retain their other settings.
  windows.resize(label_and_url.size());
  for (std::size_t i = 0; i < label_and_url.size(); ++i) {
    windows[i].label = label_and_url[i].first;
    windows[i].url = config::WebviewUrl::from_text(label_and_url[i].second);
  }
}

// A second call is harmless: it answers true once the application exists, and false after a
// failure, without touching the emptied builder and context.
bool AppRun::build() {
  if (app_) return true;
  if (!result_.failure.empty()) return false;
  auto built = std::move(*builder_).build(std::move(*context_), *facility_);
  builder_.reset();
  context_.reset();
  if (!built) {
    result_.failure = built.error().text();
    return false;
  }
  app_.emplace(std::move(*built));
  return true;
}

RunResult AppRun::run(std::vector<Step> steps, std::chrono::seconds step_time, AppRunCallback on_event) {
  if (!build()) return result_;
  sequence_ = std::make_unique<Sequence>();
  sequence_->run = this;
  sequence_->steps = std::move(steps);
  sequence_->step_time = step_time;
  // Only queues the first check and the deadline; both fire once run_return() turns the loop.
  sequence_->start();
  result_.status =
      app_->run_return([this, on_event = std::move(on_event)](const AppHandle& app, RunEvent& event) mutable {
        // The test's callback sees the event first, so the check that follows can read what it
        // recorded.
        if (on_event) on_event(app, event);
        changed();
      });
  // Must be read before the sequence is destroyed. From then on changed() does nothing.
  result_.stuck_at = sequence_->stuck;
  sequence_.reset();
  return result_;
}

void AppRun::changed() {
  if (sequence_) sequence_->schedule();
}

std::function<void()> AppRun::notifier() {
  return [this, alive = std::weak_ptr(alive_)] {
    if (!alive.expired()) changed();
  };
}

void AppRun::give_up() {
  // Where the windows were, for the failure's reader.
  for (const auto& [label, w] : watched_) {
    const char* uri = w->view != nullptr ? webkit_web_view_get_uri(w->view) : nullptr;
    fprintf(stderr, "AppRun gave up: window \"%s\" shows %s after %u loads\n", label.c_str(),
            uri != nullptr ? uri : "nothing", w->loads);
  }
  close_all()();
}

// The entry is made on first use, with null widgets until the window exists, so callers must test
// the pointers. A live view is returned without another lookup.
AppRun::Watched* AppRun::watch(const std::string& label) {
  auto& slot = watched_[label];
  if (!slot) {
    slot = std::make_unique<Watched>();
    slot->run = this;
  }
  Watched& w = *slot;
  if (w.view != nullptr || !app_) return &w;
  w.detach();  // a window of an earlier life of the label
  auto window = app_->handle().manager().get_window(label);
  if (!window) return &w;
  auto native = window->dispatcher().window_handle();
  if (!native) return &w;
  auto* gtk_window = reinterpret_cast<GtkWindow*>(*native);
  auto* view = find_widget<WebKitWebView>(GTK_WIDGET(gtk_window), WEBKIT_TYPE_WEB_VIEW);
  // Attached only as a pair; a window whose web view is not there yet is looked up again at the
  // next call.
  if (view != nullptr) w.attach(gtk_window, view);
  return &w;
}

Shown AppRun::shown(const std::string& label) {
  const Watched* w = watch(label);
  return Shown{w->window, w->view};
}

std::optional<Window> AppRun::window(const std::string& label) const {
  if (!app_) return std::nullopt;
  return app_->handle().manager().get_window(label);
}

void AppRun::ask(WebKitWebView* view, const std::string& script, std::function<void(std::string)> answered) {
  ask_page(view, script.c_str(),
           [this, alive = std::weak_ptr(alive_), answered = std::move(answered)](std::string text) {
             if (alive.expired()) return;
             answered(std::move(text));
             changed();
           });
}

Condition AppRun::report(const std::string& label, const std::string& url, std::function<void(std::string)> into) {
  struct State {
    bool done = false;
    // Starts empty, which differs even from a load count of 0, so the first check with a view
    // asks.
    std::optional<unsigned> asked_at;  // the web view's load count at the last question
  };
  // Shared by the condition's copies and by answers still on their way.
  auto state = std::make_shared<State>();
  return [this, label, url, into = std::move(into), state]() -> bool {
    if (state->done) return true;
    Watched* w = watch(label);
    if (w->view == nullptr) return false;
    // One question for each state of the web view: the page answers at once
    // when it is not the one at `url` (asked again once the view loads
    // something), else when it reports. A question asked across a load may
    // be lost with its document, so a load asks again.
    if (state->asked_at == w->loads) return false;
    state->asked_at = w->loads;
    await_report(w->view, url, [this, alive = std::weak_ptr(alive_), into, state](std::string text) {
      // Questions asked before and after a load may both be answered; the first report wins.
      if (alive.expired() || state->done) return;
      if (!text.empty() && text != "(failed)") {
        into(std::move(text));
        state->done = true;
      }
      changed();
    });
    // The answer arrives later and calls changed(); the check after that finds `done` set.
    return false;
  };
}

// `into` is held by reference and must outlive the run.
Condition AppRun::report(const std::string& label, const std::string& url, boost::json::object& into) {
  return report(label, url, [&into](std::string text) { into = parse_report(text); });
}

Condition AppRun::page_answers(const std::string& label, std::string script,
                               std::function<bool(const std::string&)> accept) {
  // Keeps one question open at a time, however often the condition is checked meanwhile.
  auto asking = std::make_shared<bool>(false);
  auto done = std::make_shared<bool>(false);
  return polled([this, label, script = std::move(script), accept = std::move(accept), asking, done]() -> bool {
    if (*done) return true;
    WebKitWebView* v = view(label);
    if (v == nullptr) return false;
    if (!*asking) {
      *asking = true;
      // Polled: the next poll reads the answer.
      ask_page(v, script.c_str(), [alive = std::weak_ptr(alive_), accept, asking, done](std::string text) {
        if (alive.expired()) return;
        *asking = false;
        // A script that threw counts as no answer and is asked again.
        if (text != "(failed)" && accept(text)) *done = true;
      });
    }
    return false;
  });
}

// Does nothing when the window or its web view is not there.
void AppRun::go_to(const std::string& label, const std::string& url) {
  if (WebKitWebView* v = view(label)) webkit_web_view_load_uri(v, url.c_str());
}

// Returns the action instead of doing it, so it can serve as a step's action; the windows are
// looked up when it is called.
std::function<void()> AppRun::close_all() {
  return [this] {
    bool any = false;
    for (const auto& window : app_->handle().manager().windows().all()) {
      (void)window.dispatcher().destroy();
      any = true;
    }
    // With no window to destroy, no closing would end the application, so the loop is told to exit
    // with status 1.
    if (!any) facility_->loop().exit(1);
  };
}

}  // namespace veyra::e2e
