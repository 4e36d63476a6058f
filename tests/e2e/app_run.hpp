#pragma once
// AppRun: the harness of the application-level end-to-end tests. One
// application, built and run as the product builds and runs it (the product's
// context and access tables, a Builder, the GTK facility), with data and cache
// folders of its own, driven from its loop through a list of named steps. A
// test binary runs it once; its cases read what the run saw.
//
//   struct Outcome {
//     RunResult run;               // set by AppRun::run
//     boost::json::object page;
//   };
//
//   Outcome run_pages() {
//     Outcome outcome;
//     AppRun app("veyra-e2e-example");      // XDG home, GTK facility
//     app.pages({{"main", kPage}});         // the product's windows, each on its page
//     app.builder().register_uri_scheme_protocol("testapp", page_scheme({{kPage, kHtml}}));
//     outcome.run = app.run({
//         {"the page reports", app.report("main", kPage, outcome.page), app.close_all()},
//     });
//     return outcome;
//   }
//
//   class ExamplePages : public RunOnce<Outcome, run_pages> {};
//   TEST_F(ExamplePages, ThePageIsAnswered) { EXPECT_EQ(member(outcome().page, "x"), "y"); }
//
// and in CMake `veyra_add_e2e_test(<name> <sources> ONE_PROCESS)`, so that the
// cases share the process, and with it the one run.
//
// Steps. Each step waits for its condition, then runs its action once; the
// next step waits from then on. A condition is checked whenever the loop tells
// the harness that something happened: a run event of the application, a page
// loading or answering, a window shown or activated, or a test's own signal
// passed on with changed(). What nothing announces (X geometry, the window
// manager's frames, a page's own variables) is asked for: a condition made with
// polled() is checked every 20 ms as well. A step whose condition does not hold
// within the step time ends the run: every window is destroyed, and
// RunResult::stuck_at names the step.
//
// Everything here is main thread, the thread that made the AppRun.

#include "page_reports.hpp"
#include "shell_fixture.hpp"
#include "veyra/app/app.hpp"
#include "veyra/app/context.hpp"
#include "veyra/facility/gtk/gtk_facility.hpp"
#include "veyra/startup/builder.hpp"

#include <gtest/gtest.h>

#include <boost/json/object.hpp>

#include <chrono>
#include <concepts>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace veyra::e2e {

// What every run gives, whatever the test checks.
struct RunResult {
  std::string failure;   // the application could not be made
  std::string stuck_at;  // the step the run gave up on; empty when it ran through
  int status = -1;       // the application's exit status
};

// A step's condition: checked when the loop reports something, and, when made
// with polled(), every 20 ms as well.
struct Condition {
  template <std::predicate F>
  Condition(F f) : check(std::move(f)) {}  // NOLINT: a plain callable is a condition
  std::function<bool()> check;
  bool polled = false;
};

inline Condition polled(std::function<bool()> check) {
  Condition condition(std::move(check));
  condition.polled = true;
  return condition;
}

struct Step {
  std::string name;
  Condition ready;
  std::function<void()> act = [] {};
};

// A window of the run as GTK has it: null members until it is there.
struct Shown {
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
};

class AppRun {
 public:
  // Makes the data and cache folders (XDG_DATA_HOME, XDG_CACHE_HOME) and the
  // GTK facility with application id `id`, and loads the product's context.
  explicit AppRun(std::string_view id);
  ~AppRun();
  AppRun(const AppRun&) = delete;
  AppRun& operator=(const AppRun&) = delete;

  // The folder that holds "data" and "cache".
  const std::filesystem::path& home() const { return home_; }

  // Before build(): the product's context and a Builder for "linux", to change.
  Context& context() { return *context_; }
  Builder& builder() { return *builder_; }
  // Before build(): one window for each (label, url), starting on its page:
  // the product's first window, then windows of the default configuration.
  void pages(const std::vector<std::pair<std::string, std::string>>& label_and_url);

  // Builds the application (run() does it when it has not been done). False,
  // with RunResult::failure set, when it cannot be built.
  bool build();
  // After build().
  const AppHandle& handle() const { return app_->handle(); }
  // What the run gave so far: the failure, when build() answered false.
  const RunResult& result() const { return result_; }

  // Runs the application through `steps`, each allowed `step_time` (the
  // default is generous: the machine may be busy); `on_event` sees every run
  // event. The run ends when the application ends.
  RunResult run(std::vector<Step> steps, std::chrono::seconds step_time = std::chrono::seconds(40),
                AppRunCallback on_event = {});

  // --- During the run.

  // The window `label` and its web view, once both are there. The harness
  // listens to them from then on (loads, mapping, activation).
  Shown shown(const std::string& label);
  WebKitWebView* view(const std::string& label) { return shown(label).view; }
  std::optional<Window> window(const std::string& label) const;

  // Tells the harness that something a condition reads has changed.
  void changed();
  // changed() as a callback that may outlive the run (a page's late answer).
  std::function<void()> notifier();

  // Runs `script` in `view`; `answered` gets its result as text ("(failed)"
  // when it threw), then the steps are checked.
  void ask(WebKitWebView* view, const std::string& script, std::function<void(std::string)> answered);

  // True once the page at `url` in the window `label` has set `window.report`
  // to a string; `into` gets it (the page is not asked again: it tells).
  Condition report(const std::string& label, const std::string& url, std::function<void(std::string)> into);
  // The same, parsed as a JSON object (see parse_report).
  Condition report(const std::string& label, const std::string& url, boost::json::object& into);
  // Polled: asks the page in the window `label` `script` (again once each
  // answer is in) until `accept` takes an answer.
  Condition page_answers(const std::string& label, std::string script, std::function<bool(const std::string&)> accept);

  // Loads `url` in the window `label`.
  void go_to(const std::string& label, const std::string& url);
  // Destroys every window (the application ends with its last one).
  std::function<void()> close_all();

 private:
  struct Watched;
  struct Sequence;
  Watched* watch(const std::string& label);
  void give_up();

  std::filesystem::path home_;
  RunResult result_;
  std::unique_ptr<facility::gtk::GtkFacility> facility_;
  std::optional<Context> context_;
  std::optional<Builder> builder_;
  std::optional<App> app_;
  std::map<std::string, std::unique_ptr<Watched>> watched_;
  std::unique_ptr<Sequence> sequence_;
  // Held by the answers of pages, which may come after the run.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The fixture of a binary's cases: `make` runs once, before the first case;
// each case reads its outcome, whose `run` member is the run's RunResult.
template <typename Outcome, Outcome (*make)()>
class RunOnce : public ::testing::Test {
 protected:
  static const Outcome& outcome() {
    static const Outcome once = make();
    return once;
  }
  void SetUp() override {
    ASSERT_EQ(outcome().run.failure, "");
    EXPECT_EQ(outcome().run.stuck_at, "");
  }
};

}  // namespace veyra::e2e
