// The page bridge end to end in the real shell, beside a bare WebKitGTK floor,
// in one process. The application is built and run as the product runs it,
// with a test plugin ("bench", bridge_commands.hpp) and a test scheme serving
// its pages: window "main" calls as pages call (small JSON calls posted, the
// rest over the "ipc" scheme), window "posted" forbids connections so that
// every call goes over posted messages after its first failed. The floor
// (bridge_floor.hpp) shows the same page in a web context of its own and
// answers the same requests with no bridge. The page times the calls
// (bridge_page.js); this program collects and prints the figures.
//
//   veyra-bench-bridge [--rounds N] [--case NAME]... [--timeout S]
//     Each round runs every case (or the named ones) once on our side and once on the floor,
//     alternating which goes first, so that the machine's load falls on both
//     alike. Prints one line per run, then per case the median and p99 over
//     all samples and the ratios ours / floor.
//   veyra-bench-bridge --load [--calls N] [--bursts N] [--timeout S]
//     Window "main" only. Per burst the page is loaded afresh and sends N
//     calls at once, of mixed kinds and sizes, the last quarter forced over
//     posted messages. Prints how the calls settled, what the host ran, and
//     the host's resident memory before, at the peak of and after each burst
//     ("before" and the judged "after" once the allocator has handed its free
//     pages back; the "after" as the burst left it too).
//     Exits 1 when a call did not settle exactly once or was answered wrongly,
//     or when the memory did not come back.

#include "bridge_commands.hpp"
#include "bridge_floor.hpp"
#include "host_memory.hpp"
#include "latency_session.hpp"
#include "page_driver.hpp"
#include "tovenmark/context.hpp"
#include "veyra/app/app_manager.hpp"
#include "veyra/bench/bridge_page.js.hpp"
#include "veyra/facility/gtk/gtk_facility.hpp"
#include "veyra/startup/builder.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <malloc.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace veyra::bench {
namespace {

struct Options {
  bool load = false;
  int rounds = 5;
  int calls = 10000;
  int bursts = 3;
  int timeout_seconds = 900;
  std::vector<std::string> cases;  // empty: every case
};

std::optional<Options> parse_options(int argc, char** argv) {
  Options o;
  auto count = [](const char* text, int& out) {
    const auto* end = text + std::strlen(text);
    auto [p, ec] = std::from_chars(text, end, out);
    return ec == std::errc() && p == end && out >= 1;
  };
  bool ok = true;
  for (int i = 1; ok && i < argc; ++i) {
    const std::string_view flag = argv[i];
    if (flag == "--load") {
      o.load = true;
      continue;
    }
    const char* value = i + 1 < argc ? argv[++i] : nullptr;
    if (value == nullptr) ok = false;
    else if (flag == "--rounds") ok = count(value, o.rounds);
    else if (flag == "--calls") ok = count(value, o.calls);
    else if (flag == "--bursts") ok = count(value, o.bursts);
    else if (flag == "--timeout") ok = count(value, o.timeout_seconds);
    else if (flag == "--case") o.cases.emplace_back(value);
    else ok = false;
  }
  if (!ok) {
    std::fprintf(stderr,
                 "usage: %s [--rounds N] [--case NAME]... [--timeout S]\n"
                 "       %s --load [--calls N] [--bursts N] [--timeout S]\n",
                 argv[0], argv[0]);
    return std::nullopt;
  }
  return o;
}

void give_up_after(int seconds) {
  std::thread([seconds] {
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    std::fprintf(stderr, "bridge-bench: no result after %d s, giving up\n", seconds);
    std::fflush(stderr);
    _exit(3);
  }).detach();
}

std::string load_average() {
  std::ifstream file("/proc/loadavg");
  std::string one, five, fifteen;
  file >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

// ---------------------------------------------------------------------------
// The pages.

const std::string kSchemePage = "testapp://localhost/scheme.html";
const std::string kPostedPage = "testapp://localhost/posted.html";

// `key`: the invoke key, for the page's calls made by hand; empty for none.
std::string page_html(bool connections_forbidden, const std::string& key) {
  std::string page = "<!doctype html><html><head><meta charset=\"utf-8\">";
  if (!key.empty()) {
    page += "<script>window.benchKey = " + boost::json::serialize(boost::json::string_view(key)) + ";</script>";
  }
  // Connections forbidden: the page's first call fails over the scheme, and
  // every call goes over posted messages from then on.
  if (connections_forbidden) page += "<meta http-equiv=\"Content-Security-Policy\" content=\"connect-src 'none'\">";
  page += "<title>bridge bench</title></head><body><script>";
  page += kBridgePage;
  page += "</script></body></html>";
  return page;
}

UriSchemeProtocolHandler page_scheme(const std::string& key) {
  return std::make_shared<UriSchemeProtocol>(
      [scheme_page = page_html(false, key), posted_page = page_html(true, key)](
          const UriSchemeContext&, facility::HttpRequest request, runtime::UriSchemeResponder responder) {
        facility::HttpResponse response;
        const std::string* body = nullptr;
        if (request.uri == kSchemePage) body = &scheme_page;
        if (request.uri == kPostedPage) body = &posted_page;
        if (body == nullptr) response.status = 404;
        else response.body.assign(body->begin(), body->end());
        response.headers = {{"Content-Type", "text/html; charset=utf-8"}};
        std::move(responder).respond(std::move(response));
      });
}

WebKitWebView* product_view(const AppHandle& handle, std::string_view label) {
  auto window = handle.manager().get_window(label);
  if (!window) return nullptr;
  auto native = window->dispatcher().window_handle();
  if (!native) return nullptr;
  return find_web_view(GTK_WIDGET(reinterpret_cast<GtkWindow*>(*native)));
}

// ---------------------------------------------------------------------------
// Steps run one after the other on the loop; each calls `next` when done.

using Next = std::function<void()>;
using Step = std::function<void(Next)>;

void run_steps(std::shared_ptr<std::vector<Step>> steps, std::size_t at = 0) {
  if (at == steps->size()) return;
  (*steps)[at]([steps, at] { run_steps(steps, at + 1); });
}

// ---------------------------------------------------------------------------
// Timing.

struct Case {
  const char* name;
  const char* our_window;  // the floor's page serves every case
  int warmup;
  int batches;
  int size;  // calls per batch
};

constexpr Case kCases[] = {
    {"invoke-small", "main", 100, 40, 25},
    {"scheme-small", "main", 100, 40, 25},
    {"scheme-small-by-hand", "main", 100, 40, 25},
    {"message-small", "posted", 100, 40, 25},
    {"scheme-inner-size", "main", 100, 40, 25},
    {"scheme-1MiB", "main", 4, 12, 3},
    {"invoke-200", "main", 3, 20, 1},
    {"scheme-200", "main", 3, 20, 1},
    {"message-200", "posted", 3, 20, 1},
};

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::ranges::sort(values);
  const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(values.size())));
  return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

struct Timings {
  // By case, then "ours" / "floor": every sample (ms per call), each run's
  // median, and each run's CPU time per call of this process and every
  // process it started (WebKit's), in microseconds. Only one page calls at a
  // time, so the CPU a run used is that run's.
  std::map<std::string, std::map<std::string, std::vector<double>>> samples;
  std::map<std::string, std::map<std::string, std::vector<double>>> run_medians;
  std::map<std::string, std::map<std::string, std::vector<double>>> run_cpu_us;
  std::string failure;
};

Step time_case(const Case& c, const char* who, WebKitWebView* const* view, int round, Timings& timings) {
  return [&c, who, view, round, &timings](Next next) {
    const std::string body = std::string("return await window.bench.run('") + c.name + "', " +
                             std::to_string(c.warmup) + ", " + std::to_string(c.batches) + ", " +
                             std::to_string(c.size) + ");";
    const CpuTimes cpu_before = process_tree_cpu();
    call_page(*view, body, [&c, who, round, &timings, next, cpu_before](bool ok, std::string text) {
      const CpuTimes cpu_after = process_tree_cpu();
      boost::system::error_code ec;
      const auto report = ok ? boost::json::parse(text, ec) : boost::json::value();
      const auto* samples = ok && !ec && report.is_object() ? report.as_object().if_contains("samples") : nullptr;
      if (samples == nullptr || !samples->is_array()) {
        timings.failure = std::string(c.name) + " (" + who + "): " + text;
        std::fprintf(stderr, "bridge-bench: %s\n", timings.failure.c_str());
        next();
        return;
      }
      std::vector<double> values;
      for (const auto& v : samples->as_array()) values.push_back(v.to_number<double>());
      const double calls = (c.warmup + c.batches * c.size) * (std::string_view(c.name).ends_with("-200") ? 200.0 : 1.0);
      const double cpu_us = (cpu_after.tree_us - cpu_before.tree_us) / calls;
      std::printf("bridge-bench round=%d case=%s who=%s median_ms=%.4f p99_ms=%.4f samples=%zu calls_per_sample=%d "
                  "cpu_us_per_call=%.1f host_cpu_us_per_call=%.1f\n",
                  round, c.name, who, percentile(values, 0.5), percentile(values, 0.99), values.size(), c.size, cpu_us,
                  (cpu_after.host_us - cpu_before.host_us) / calls);
      std::fflush(stdout);
      timings.run_medians[c.name][who].push_back(percentile(values, 0.5));
      timings.run_cpu_us[c.name][who].push_back(cpu_us);
      auto& all = timings.samples[c.name][who];
      all.insert(all.end(), values.begin(), values.end());
      next();
    });
  };
}

const char* goal_of(std::string_view name) {
  if (name == "invoke-small") return "<= 1.05x";
  if (name == "invoke-200") return "<= 1.10x";
  if (name == "scheme-1MiB") return "MiB/s >= 0.90x";
  return "";
}

void print_timings(const Timings& t, const std::string& load_before, const std::string& load_after, double clock_ms) {
  std::printf("\nload average before %s, after %s; the page's clock steps by %.3f ms\n", load_before.c_str(),
              load_after.c_str(), clock_ms);
  std::printf("%-21s %-5s %10s %10s %9s %9s %10s %9s  %s\n", "case", "who", "median ms", "p99 ms", "ratio", "paired",
              "cpu us", "cpu ratio", "goal (ours/floor)");
  for (const auto& c : kCases) {
    const auto found = t.samples.find(c.name);
    if (found == t.samples.end() || !found->second.contains("ours") || !found->second.contains("floor")) continue;
    const auto& all = found->second;
    const auto& medians = t.run_medians.at(c.name);
    const auto& cpu = t.run_cpu_us.at(c.name);
    std::vector<double> paired;
    for (std::size_t r = 0; r < std::min(medians.at("ours").size(), medians.at("floor").size()); ++r) {
      paired.push_back(medians.at("ours")[r] / medians.at("floor")[r]);
    }
    const double fm = percentile(all.at("floor"), 0.5), om = percentile(all.at("ours"), 0.5);
    const double fc = percentile(cpu.at("floor"), 0.5), oc = percentile(cpu.at("ours"), 0.5);
    std::printf("%-21s %-5s %10.3f %10.3f %9s %9s %10.1f\n", c.name, "floor", fm, percentile(all.at("floor"), 0.99), "",
                "", fc);
    std::printf("%-21s %-5s %10.3f %10.3f %8.3fx %8.3fx %10.1f %8.3fx  %s\n", c.name, "ours", om,
                percentile(all.at("ours"), 0.99), om / fm, percentile(paired, 0.5), oc, oc / fc, goal_of(c.name));
    if (std::string_view(c.name) == "scheme-1MiB") {
      // Two MiB move per call: one to the host, one back.
      std::printf("%-21s       %.1f MiB/s floor, %.1f MiB/s ours: %.3fx\n", c.name, 2000.0 / fm, 2000.0 / om, fm / om);
    }
  }
  const auto both = [&t](const char* name) {
    const auto found = t.samples.find(name);
    return found != t.samples.end() && found->second.contains("ours") && found->second.contains("floor")
               ? &found->second
               : nullptr;
  };
  const auto median = [](const std::vector<double>& values) { return percentile(values, 0.5); };
  const auto* is = both("invoke-small");
  const auto* ss = both("scheme-small");
  const auto* ms = both("message-small");
  if (const auto* ws = both("scheme-inner-size"); is != nullptr && ws != nullptr) {
    std::printf("a window getter (inner_size) takes %.2fx the time of a small call, %.2fx its CPU (goal <= 1.05x)\n",
                median(ws->at("ours")) / median(is->at("ours")),
                median(t.run_cpu_us.at("scheme-inner-size").at("ours")) /
                    median(t.run_cpu_us.at("invoke-small").at("ours")));
  }
  if (is != nullptr && ms != nullptr) {
    std::printf("a small invoke takes %.2fx the time of the floor's posted message, %.2fx its CPU\n",
                median(is->at("ours")) / median(ms->at("floor")),
                median(t.run_cpu_us.at("invoke-small").at("ours")) / median(t.run_cpu_us.at("message-small").at("floor")));
  }
  if (ss != nullptr && ms != nullptr) {
    std::printf("a small call over the scheme takes %.2fx the time of one over posted messages (floor: %.2fx)\n",
                median(ss->at("ours")) / median(ms->at("ours")), median(ss->at("floor")) / median(ms->at("floor")));
  }
  std::printf(
      "median and p99: over every sample of every round, a sample being the mean of a batch of sequential calls\n"
      "(the *-200 cases: the time until 200 calls in flight have all settled). ratio: ours / floor of the medians;\n"
      "paired: the median over rounds of ours / floor within a round. cpu us: the median over rounds of the CPU\n"
      "time per call of the whole process tree (this process and WebKit's), which the machine's load disturbs far\n"
      "less than wall time.\n");
  std::fflush(stdout);
}

// ---------------------------------------------------------------------------
// The burst.

struct Burst {
  std::size_t before_kib = 0;
  std::size_t peak_kib = 0;
  std::size_t after_kib = 0;    // as the burst left it
  std::size_t trimmed_kib = 0;  // then, once the allocator has handed its free pages back
  std::unique_ptr<ResidentPeak> sampler;
  bool passed = false;
};

// Checks the page's report and the host's ledger; prints them. Answers whether all is well.
bool judge_burst(int index, int calls, const std::string& report_text) {
  boost::system::error_code ec;
  const auto report = boost::json::parse(report_text, ec);
  if (ec || !report.is_object()) {
    std::printf("bridge-bench burst=%d unreadable report: %s\n", index, report_text.c_str());
    return false;
  }
  const auto& r = report.as_object();
  auto number = [&r](std::string_view key) {
    const auto* v = r.if_contains(key);
    return v != nullptr && v->is_number() ? v->to_number<double>() : -1.0;
  };
  const auto& ledger = call_ledger();
  std::size_t host_once = 0, host_more = 0, host_never = 0;
  for (int i = 0; i < calls; ++i) {
    const auto runs = static_cast<std::size_t>(i) < ledger.runs.size() ? ledger.runs[static_cast<std::size_t>(i)] : 0;
    ++(runs == 0 ? host_never : runs == 1 ? host_once : host_more);
  }
  const auto* outcome = r.if_contains("outcome");
  const bool all = outcome != nullptr && outcome->is_string() && outcome->get_string() == "all";
  const auto* wrong = r.if_contains("wrong");
  const bool none_wrong = wrong != nullptr && wrong->is_array() && wrong->as_array().empty();
  std::printf("bridge-bench burst=%d calls=%d settled_in_ms=%.0f settled_once=%.0f never=%.0f wrong=%s "
              "unknown_callbacks=%.0f scheme_fallbacks=%.0f host_ran_once=%zu host_ran_again=%zu host_never=%zu "
              "over_scheme=%zu over_messages=%zu refused=%zu\n",
              index, calls, number("ms"), number("once"), number("never"),
              wrong != nullptr ? boost::json::serialize(*wrong).c_str() : "?", number("unknownCallbacks"),
              number("fallbacks"), host_once, host_more, host_never, ledger.over_scheme, ledger.over_messages,
              ledger.refused);
  return all && none_wrong && number("once") == calls && number("never") == 0 && number("unknownCallbacks") == 0 &&
         host_never == 0 && ledger.refused == 0;
}

// A burst leaves the host's memory "back" when what it still holds (measured,
// as the level before it was, once the allocator has handed its free pages
// back) is within 16 MiB or a quarter of what the burst took at its peak,
// whichever is more. The allocator keeps freed pages for reuse; they are not
// held by the host, and the figures print them apart.
bool memory_back(const Burst& b) {
  const std::size_t grown = b.peak_kib > b.before_kib ? b.peak_kib - b.before_kib : 0;
  const std::size_t kept = b.trimmed_kib > b.before_kib ? b.trimmed_kib - b.before_kib : 0;
  return kept <= std::max<std::size_t>(16 * 1024, grown / 4);
}

void after_ms(int ms, Next next) {
  auto* held = new Next(std::move(next));
  g_timeout_add(static_cast<guint>(ms), +[](gpointer data) -> gboolean {
    std::unique_ptr<Next> n(static_cast<Next*>(data));
    (*n)();
    return G_SOURCE_REMOVE;
  }, held);
}

// ---------------------------------------------------------------------------

int run(const Options& options) {
  give_up_after(options.timeout_seconds);
  char pattern[] = "/tmp/veyra-bench-bridge-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 2;
  const std::filesystem::path home = pattern;
  setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);

  auto facility = facility::gtk::GtkFacility::create("veyra-bench-bridge");
  if (!facility) {
    std::fprintf(stderr, "bridge-bench: %s\n", facility.error().c_str());
    return 2;
  }
  auto context = tovenmark::make_context(tovenmark::assets());
  context.config.app.windows.resize(options.load ? 1 : 2);
  context.config.app.windows[0].label = "main";
  context.config.app.windows[0].url = config::WebviewUrl::from_text(kSchemePage);
  if (!options.load) {
    context.config.app.windows[1].label = "posted";
    context.config.app.windows[1].url = config::WebviewUrl::from_text(kPostedPage);
  }
  context.runtime_authority = bench_authority();
  Builder builder("linux");
  builder.plugin(PluginBuilder("bench").invoke_handler(bench_commands().handler()).build());
  builder.register_uri_scheme_protocol("testapp", page_scheme(builder.invoke_key()));
  auto built = std::move(builder).build(std::move(context), **facility);
  if (!built) {
    std::fprintf(stderr, "bridge-bench: %s\n", built.error().text().c_str());
    return 2;
  }
  App app = std::move(*built);
  const AppHandle handle = app.handle();

  std::unique_ptr<BridgeFloor> floor;
  if (!options.load) floor = std::make_unique<BridgeFloor>(page_html(false, ""), (home / "floor").string());

  int status = 0;
  auto close_all = [&] {
    if (floor) floor->close();
    for (const char* label : {"main", "posted"}) {
      if (auto window = handle.manager().get_window(label)) (void)window->dispatcher().destroy();
    }
  };

  WebKitWebView* main_view = nullptr;
  WebKitWebView* posted_view = nullptr;
  WebKitWebView* floor_view = floor ? floor->view() : nullptr;
  auto steps = std::make_shared<std::vector<Step>>();
  auto wait_for = [&](const char* label, WebKitWebView** into) {
    steps->push_back([&handle, label, into](Next next) {
      when_ready([&handle, label] { return product_view(handle, label); },
                 [into, next](WebKitWebView* view) {
                   *into = view;
                   next();
                 });
    });
  };
  wait_for("main", &main_view);

  Timings timings;
  const std::string load_before = load_average();
  std::string load_after;
  double clock_ms = 0;
  std::vector<Burst> bursts(static_cast<std::size_t>(options.bursts) + 1);  // the first warms up

  if (!options.load) {
    wait_for("posted", &posted_view);
    steps->push_back([&floor_view](Next next) {
      when_ready([&floor_view] { return floor_view; }, [next](WebKitWebView*) { next(); });
    });
    steps->push_back([&floor_view, &clock_ms](Next next) {
      call_page(floor_view, "return String(window.bench.clockStep());", [&clock_ms, next](bool, std::string text) {
        clock_ms = std::strtod(text.c_str(), nullptr);
        next();
      });
    });
    for (int round = 1; round <= options.rounds; ++round) {
      for (const auto& c : kCases) {
        if (!options.cases.empty() && std::ranges::find(options.cases, c.name) == options.cases.end()) continue;
        WebKitWebView* const* ours = std::string_view(c.our_window) == "main" ? &main_view : &posted_view;
        // Alternate who goes first.
        if (round % 2 == 1) {
          steps->push_back(time_case(c, "floor", &floor_view, round, timings));
          steps->push_back(time_case(c, "ours", ours, round, timings));
        } else {
          steps->push_back(time_case(c, "ours", ours, round, timings));
          steps->push_back(time_case(c, "floor", &floor_view, round, timings));
        }
      }
    }
    steps->push_back([&](Next) {
      load_after = load_average();
      if (!timings.failure.empty()) status = 1;
      print_timings(timings, load_before, load_after, clock_ms);
      close_all();
    });
  } else {
    for (std::size_t b = 0; b < bursts.size(); ++b) {
      const bool warmup = b == 0;
      const int calls = warmup ? 500 : options.calls;
      if (b > 0) {
        // A fresh page: the last one forbade connections on its way.
        steps->push_back([&main_view](Next next) {
          webkit_web_view_load_uri(main_view, kSchemePage.c_str());
          next();
        });
        wait_for("main", &main_view);
      }
      steps->push_back([&, b, calls, warmup](Next next) {
        auto& burst = bursts[b];
        call_ledger() = CallLedger{};
        malloc_trim(0);
        burst.before_kib = resident_kib();
        burst.sampler = std::make_unique<ResidentPeak>(5);
        const std::string body = "return await window.bench.load(" + std::to_string(calls) + ", " +
                                 std::to_string(calls - calls / 4) + ", 60000);";
        call_page(main_view, body, [&, b, calls, warmup, next](bool ok, std::string text) {
          auto& ran = bursts[b];
          ran.peak_kib = ran.sampler->highest_kib();
          ran.sampler.reset();
          const bool settled = ok && judge_burst(static_cast<int>(b), calls, text);
          if (!ok) std::printf("bridge-bench burst=%zu failed: %s\n", b, text.c_str());
          // Let the loop finish what the burst left (answers, releases) first.
          after_ms(1500, [&, b, settled, warmup, next] {
            auto& done = bursts[b];
            done.after_kib = resident_kib();
            malloc_trim(0);
            done.trimmed_kib = resident_kib();
            done.passed = settled && (warmup || memory_back(done));
            std::printf("bridge-bench burst=%zu%s rss_before_mib=%.1f rss_peak_mib=%.1f rss_after_mib=%.1f "
                        "rss_after_trim_mib=%.1f vm_hwm_mib=%.1f %s\n",
                        b, warmup ? " (warm-up)" : "", done.before_kib / 1024.0, done.peak_kib / 1024.0,
                        done.after_kib / 1024.0, done.trimmed_kib / 1024.0, resident_peak_kib() / 1024.0,
                        done.passed ? "ok" : "FAILED");
            std::fflush(stdout);
            next();
          });
        });
      });
    }
    steps->push_back([&](Next) {
      std::printf("load average before %s, after %s\n", load_before.c_str(), load_average().c_str());
      for (const auto& b : bursts) {
        if (!b.passed) status = 1;
      }
      close_all();
    });
  }
  run_steps(steps);
  const int ended = app.run_return([](const AppHandle&, RunEvent&) {});
  std::error_code ec;
  std::filesystem::remove_all(home, ec);
  return ended != 0 ? ended : status;
}

}  // namespace
}  // namespace veyra::bench

int main(int argc, char** argv) {
  const auto options = veyra::bench::parse_options(argc, argv);
  if (!options) return 2;
  return veyra::bench::run(*options);
}
