// A page floods the host with request bodies, each under the cap, all at
// once (24 x 31 MiB by default), while it times a small call every 20 ms.
// The application is built and run as the product runs it, with a test
// plugin ("flood": "sink" takes the bytes and answers, "small" answers at
// once) allowed to the local page that makes the flood. Prints the host's
// resident memory before the flood and at its peak (sampled every 5 ms), how
// the bodies were answered, the small calls' round trips during the flood,
// and how long the window took to close and the loop to end afterwards.
//
//   veyra-bench-body-flood [--count N] [--mib M]
//
// Goals: the host grows by less than the web view's bound on bodies in
// flight plus 100 MB; a small call answers in under 100 ms meanwhile.

#include "host_memory.hpp"
#include "tovenmark/context.hpp"
#include "veyra/app/app_manager.hpp"
#include "veyra/app/bridge/command_table.hpp"
#include "veyra/bench/body_flood.js.hpp"
#include "veyra/facility/gtk/gtk_facility.hpp"
#include "veyra/runtime/scheme_rules.hpp"
#include "veyra/startup/builder.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace veyra::bench {
namespace {

// Neither command reads its Invoke: "sink" answers null and "small" answers 1, so the handlers add
// next to no work to the cost of moving the bodies.
const CommandTable& flood_commands() {
  static const CommandTable table{
      command("sink", [](Invoke&) -> CommandResult { return boost::json::value(nullptr); }),
      command("small", [](Invoke&) -> CommandResult { return boost::json::value(1); }),
  };
  return table;
}

// Allows the two commands to a local origin in "main" only. The "flood" in each key and the "main"
// must match the plugin's name and the window's label set in main_of, or the page's calls are not
// covered.
RuntimeAuthority flood_authority() {
  acl::ResolvedTables tables;
  for (const char* name : {"sink", "small"}) {
    tables.allowed[std::string("plugin:flood|") + name].push_back(
        acl::ResolvedCommand{acl::ExecutionContext::local(), {"main"}, {}, {}});
  }
  return RuntimeAuthority({}, std::move(tables));
}

// Each search resumes after the inserted text, so a replacement that contains the searched text is
// not expanded again. With "__COUNT__" found at position 10 and "24" put in, the next search
// starts at 12. The searched text must not be empty, since that would match everywhere and the
// loop would not end.
std::string replace_all(std::string text, const std::string& what, const std::string& with) {
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
  return text;
}

// Searches depth first, starting with the widget itself, and returns the first match or null. The
// cast is unchecked, so the GType passed must be that of T.
template <typename T>
T* find_widget(GtkWidget* widget, GType type) {
  if (G_TYPE_CHECK_INSTANCE_TYPE(widget, type)) return reinterpret_cast<T*>(widget);
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  T* found = nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  for (GList* c = children; c != nullptr && found == nullptr; c = c->next) {
    found = find_widget<T>(GTK_WIDGET(c->data), type);
  }
  // The list belongs to the caller but the widgets in it do not, so only the list is freed.
  g_list_free(children);
  return found;
}

// What tick and the script callbacks share. Both run on the GTK main loop, so the fields need no
// lock. It sits in main_of's frame and must outlast the loop, and neither the handle nor the view
// is owned.
struct Run {
  const AppHandle* handle = nullptr;
  WebKitWebView* view = nullptr;
  bool asking = false;
  bool flood_seen = false;
  std::size_t before_kib = 0;
  std::optional<ResidentPeak> peak;
  std::string report;
  std::chrono::steady_clock::time_point close_asked;
};

// Starts a script in the page and returns at once; its result reaches the callback later as text.
// The callback is a plain function pointer and can capture nothing, so it works through the Run it
// is given.
void ask(Run& run, const char* script, void (*answered)(Run&, std::string)) {
  run.asking = true;
  struct Call {
    Run* run;
    void (*answered)(Run&, std::string);
  };
  webkit_web_view_evaluate_javascript(
      run.view, script, -1, nullptr, nullptr, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        // Takes back the Call allocated at the end of this function, so it is freed whether the
        // script succeeded or not.
        std::unique_ptr<Call> call(static_cast<Call*>(data));
        std::string text;
        // A failed script yields null and leaves the text empty. Neither callback takes empty text
        // for an answer, so a later tick asks again.
        if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr)) {
          gchar* s = jsc_value_to_string(value);
          text = s;
          g_free(s);
          g_object_unref(value);
        }
        // Cleared on failure too; otherwise tick would skip its work for the rest of the run.
        call->run->asking = false;
        call->answered(*call->run, std::move(text));
      },
      new Call{&run, answered});
}

// A small state machine run by the timer: find the web view, wait for the flood to start, then
// wait for the page's report. A step that is not ready returns and is tried again on a later tick.
gboolean tick(gpointer data) {
  auto& run = *static_cast<Run*>(data);
  // Allows one script at a time. A page busy with the flood may take longer than the timer's 20 ms
  // to answer, and the questions would pile up.
  if (run.asking) return G_SOURCE_CONTINUE;
  if (run.view == nullptr) {
    auto main = run.handle->manager().get_window("main");
    if (!main) return G_SOURCE_CONTINUE;
    auto native = main->dispatcher().window_handle();
    if (!native) return G_SOURCE_CONTINUE;
    run.view = find_widget<WebKitWebView>(GTK_WIDGET(reinterpret_cast<GtkWindow*>(*native)), WEBKIT_TYPE_WEB_VIEW);
    return G_SOURCE_CONTINUE;
  }
  if (!run.flood_seen) {
    ask(run, "String(window.flood_started === true)", [](Run& r, std::string text) {
      if (text != "true") return;
      r.flood_seen = true;
      // The starting level is read once, just before the sampler starts, so the growth printed at
      // the end is counted from the tick that saw the flag.
      r.before_kib = resident_kib();
      r.peak.emplace(5);
    });
    return G_SOURCE_CONTINUE;
  }
  // Gives an empty string until the page has set its report, so empty text means "not yet".
  ask(run, "typeof window.report === 'string' ? window.report : ''", [](Run& r, std::string text) {
    if (text.empty() || !r.report.empty()) return;
    r.report = std::move(text);
    // Stamped before the destroy call, so the printed closing time includes the work of that call.
    r.close_asked = std::chrono::steady_clock::now();
    if (auto main = r.handle->manager().get_window("main")) (void)main->dispatcher().destroy();
  });
  return run.report.empty() ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

// Returns 2 for unusable counts, 1 when setup fails, no report arrives or the loop ends with a
// non-zero status, and 0 otherwise. The memory goal is printed but does not affect the result.
int main_of(int argc, char** argv) {
  int count = 24;
  int mib = 31;
  // Arguments are read in pairs. Unknown flags are skipped with their values, and a last flag
  // without a value is ignored, so "--mib 8 --count" keeps the count at 24.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--count") == 0) count = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--mib") == 0) mib = std::atoi(argv[i + 1]);
  }
  // atoi gives 0 for text that is not a number, so "--count abc" ends here as well.
  if (count < 1 || mib < 1) {
    std::fprintf(stderr, "usage: veyra-bench-body-flood [--count N] [--mib M]\n");
    return 2;
  }
  // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
  char pattern[] = "/tmp/veyra-bench-flood-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  const std::filesystem::path home = pattern;
  // Set before the GTK facility is created, so that directories looked up from then on fall under
  // the temporary one, which is removed at the end.
  setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);

  std::string script(kBodyFloodPage);
  script = replace_all(script, "__COUNT__", std::to_string(count));
  // Widened before the shift, because 2048 MiB would already overflow an int. The default of 31
  // becomes 32505856 bytes.
  script = replace_all(script, "__SIZE__", std::to_string(static_cast<long long>(mib) << 20));
  const std::string page = "<!doctype html><html><head><meta charset=\"utf-8\"></head><body><script>" + script +
                           "</script></body></html>";

  auto gtk = facility::gtk::GtkFacility::create("veyra-bench-body-flood");
  if (!gtk) {
    std::fprintf(stderr, "%s\n", gtk.error().c_str());
    return 1;
  }
  auto context = tovenmark::make_context(tovenmark::assets());
  // Leaves a single window. Its label is the one that tick looks up and the authority names.
  context.config.app.windows.resize(1);
  context.config.app.windows[0].label = "main";
  context.config.app.windows[0].url = config::WebviewUrl::from_text("flood://localhost/");
  context.runtime_authority = flood_authority();
  Builder builder("linux");
  builder.plugin(PluginBuilder("flood").invoke_handler(flood_commands().handler()).build());
  builder.register_uri_scheme_protocol(
      "flood", std::make_shared<UriSchemeProtocol>(
                   [page](const UriSchemeContext&, facility::HttpRequest, runtime::UriSchemeResponder responder) {
                     facility::HttpResponse response;
                     response.headers = {{"Content-Type", "text/html; charset=utf-8"}};
                     response.body.assign(page.begin(), page.end());
                     std::move(responder).respond(std::move(response));
                   }));
  auto built = std::move(builder).build(std::move(context), **gtk);
  if (!built) {
    std::fprintf(stderr, "%s\n", built.error().text().c_str());
    return 1;
  }
  App app = std::move(*built);
  const AppHandle handle = app.handle();
  Run run;
  run.handle = &handle;
  // The timer fires only once the loop runs, so tick first sees the application inside run_return
  // below.
  g_timeout_add(20, &tick, &run);
  const auto started = std::chrono::steady_clock::now();
  const int status = app.run_return([](const AppHandle&, RunEvent&) {});
  const auto ended = std::chrono::steady_clock::now();
  // Read before the reset destroys the sampler. It stays 0 if the flood was never seen.
  const std::size_t peak_kib = run.peak ? run.peak->highest_kib() : 0;
  run.peak.reset();

  const double bound_mb = static_cast<double>(runtime::kMaxBodiesInFlight) / 1e6;
  // The sizes are unsigned, so a peak below the starting level would wrap to a huge number; it
  // counts as no growth instead. KiB become decimal MB: 100000 KiB are 102.4 MB.
  const double growth_mb = peak_kib > run.before_kib ? static_cast<double>(peak_kib - run.before_kib) * 1024 / 1e6 : 0;
  std::printf("bodies: %d x %d MiB; bound on bodies in flight per web view: %.1f MB\n", count, mib, bound_mb);
  std::printf("host resident before the flood: %.1f MB, at its peak: %.1f MB, growth: %.1f MB (goal < %.1f MB)\n",
              static_cast<double>(run.before_kib) * 1024 / 1e6, static_cast<double>(peak_kib) * 1024 / 1e6,
              growth_mb, bound_mb + 100);
  std::printf("page report: %s\n", run.report.empty() ? "(none)" : run.report.c_str());
  // The closing time is stamped only when a report arrives, so without one there is no interval to
  // print.
  if (!run.report.empty()) {
    std::printf("window close to loop end: %.0f ms\n",
                std::chrono::duration<double, std::milli>(ended - run.close_asked).count());
  }
  std::printf("whole run: %.1f s, exit status %d\n", std::chrono::duration<double>(ended - started).count(), status);
  std::error_code ignored;
  // The overload with an error code does not throw on a filesystem error, so a leftover file
  // cannot change the exit status.
  std::filesystem::remove_all(home, ignored);
  return run.report.empty() || status != 0 ? 1 : 0;
}

}  // namespace
}  // namespace veyra::bench

int main(int argc, char** argv) { return veyra::bench::main_of(argc, argv); }
