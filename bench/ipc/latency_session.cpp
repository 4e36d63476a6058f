/*
 * Drives a benchmark run as a small state machine fed by the page: pings are counted by one
 * ArrivalClock, then 1 MiB request bodies by a second one, and each clock prints its line when its
 * phase ends. The clocks keep the time between arrivals and read the CPU time of the whole process
 * tree from /proc at both ends of the timed part. Options and the watchdog come first in a run, as
 * the option minimum of 1 is what the clocks rely on.
 */
#include "latency_session.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace veyra::bench {
namespace {

// Takes the text only as a whole: "12x" stops before the end, an empty text has no digits and an
// overflow sets ec. A number below the minimum is still written to out, so callers must heed the
// answer.
bool parse_count(const char* text, int& out, int minimum) {
  const auto* end = text + std::strlen(text);
  auto [p, ec] = std::from_chars(text, end, out);
  return ec == std::errc() && p == end && out >= minimum;
}

// The value of a string or number member of a flat JSON object of ours, as written.
std::string_view member(std::string_view json, std::string_view key) {
  // The colon must follow the key directly: in {"kind":"ping","seq":7} "kind" gives ping and "seq"
  // gives 7. A missing key gives an empty view.
  const std::string quoted = "\"" + std::string(key) + "\":";
  const auto at = json.find(quoted);
  if (at == std::string_view::npos) return {};
  auto rest = json.substr(at + quoted.size());
  if (rest.starts_with('"')) {
    rest.remove_prefix(1);
    return rest.substr(0, rest.find('"'));
  }
  return rest.substr(0, rest.find_first_of(",}"));
}

// Nearest rank: p = 0.5 of 2000 values is rank 1000, so sorted[999]. The clamp keeps rank 0 from
// wrapping below the first element.
double percentile(const std::vector<double>& sorted, double p) {
  if (sorted.empty()) return 0;
  const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(sorted.size())));
  return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

struct ProcessTimes {
  int parent = 0;
  double cpu_us = 0;
};

// Every process's parent and CPU time, from /proc/PID/stat.
std::map<int, ProcessTimes> read_processes() {
  static const double us_per_tick = 1e6 / static_cast<double>(sysconf(_SC_CLK_TCK));
  std::map<int, ProcessTimes> out;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const auto name = entry.path().filename().string();
    int pid = 0;
    // Skips entries that are not process ids, such as "self" or "meminfo".
    if (std::from_chars(name.data(), name.data() + name.size(), pid).ptr != name.data() + name.size()) continue;
    std::ifstream file(entry.path() / "stat");
    std::string line;
    // A process can end between the listing and this read; it is then left out.
    if (!std::getline(file, line)) continue;
    // The command name may hold spaces and parentheses: the fields follow the last ')'.
    const auto close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(line.substr(close + 2));
    std::string state;
    ProcessTimes times;
    std::string skip;
    double utime = 0;
    double stime = 0;
    fields >> state >> times.parent;
    for (int i = 0; i < 9; ++i) fields >> skip;  // pgrp .. cmajflt
    fields >> utime >> stime;
    times.cpu_us = (utime + stime) * us_per_tick;
    out.emplace(pid, times);
  }
  return out;
}

}  // namespace

// Takes one snapshot, turns the parent ids into child lists and walks down from this process with
// an explicit stack. Processes that have already exited add nothing, since their own entry is
// gone.
CpuTimes process_tree_cpu() {
  const auto processes = read_processes();
  std::map<int, std::vector<int>> children;
  for (const auto& [pid, times] : processes) children[times.parent].push_back(pid);
  CpuTimes out;
  const int self = static_cast<int>(getpid());
  if (auto it = processes.find(self); it != processes.end()) out.host_us = it->second.cpu_us;
  std::vector<int> todo{self};
  while (!todo.empty()) {
    const int pid = todo.back();
    todo.pop_back();
    if (auto it = processes.find(pid); it != processes.end()) out.tree_us += it->second.cpu_us;
    if (auto it = children.find(pid); it != children.end()) todo.insert(todo.end(), it->second.begin(), it->second.end());
  }
  return out;
}

std::optional<LatencyOptions> parse_latency_options(int argc, char** argv) {
  LatencyOptions o;
  bool ok = argc >= 2;
  if (ok) o.url = argv[1];
  for (int i = 2; ok && i < argc; i += 2) {
    const std::string_view flag = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (value == nullptr) ok = false;
    else if (flag == "--small") ok = parse_count(value, o.small, 1);
    else if (flag == "--small-warmup") ok = parse_count(value, o.small_warmup, 1);
    else if (flag == "--large") ok = parse_count(value, o.large, 1);
    else if (flag == "--large-warmup") ok = parse_count(value, o.large_warmup, 1);
    else if (flag == "--timeout") ok = parse_count(value, o.timeout_seconds, 1);
    else ok = false;
  }
  if (!ok) {
    std::fprintf(stderr,
                 "usage: %s URL [--small N] [--small-warmup N] [--large N] [--large-warmup N] [--timeout SECONDS]\n"
                 "  URL serves bench/ipc/page.html; warm-ups are at least 1\n",
                 argc > 0 ? argv[0] : "ipc-latency");
    return std::nullopt;
  }
  return o;
}

// Runs on a detached thread, so it fires even when the main thread is stuck. _exit skips the stdio
// flush, hence the explicit one.
void start_watchdog(int seconds) {
  std::thread([seconds] {
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    std::fprintf(stderr, "ipc-latency: no result after %d s, giving up\n", seconds);
    std::fflush(stderr);
    _exit(3);
  }).detach();
}

ArrivalClock::ArrivalClock(int warmup, int count) : warmup_(warmup), count_(count) {
  intervals_us_.reserve(static_cast<std::size_t>(count));
}

// With warmup 2 and count 3, arrivals 1 and 2 only set the clock, 3 to 5 each add an interval, and
// the fifth answers true. The warm-up must be at least 1: the first interval needs an earlier
// arrival, and the CPU start is read when the warm-up ends.
bool ArrivalClock::arrive() {
  const auto now = Clock::now();
  if (arrivals_ >= warmup_) {
    intervals_us_.push_back(std::chrono::duration<double, std::micro>(now - last_).count());
  }
  last_ = now;
  ++arrivals_;
  if (arrivals_ == warmup_) {
    // Read outside the first timed interval.
    cpu_start_ = process_tree_cpu();
    last_ = Clock::now();
  }
  const bool last = arrivals_ == warmup_ + count_;
  if (last) cpu_end_ = process_tree_cpu();
  return last;
}

std::string ArrivalClock::summary(std::string_view program, std::string_view transport) const {
  auto sorted = intervals_us_;
  std::ranges::sort(sorted);
  // Keeps the divisions below from dividing by zero when nothing was timed.
  const double trips = sorted.empty() ? 1 : static_cast<double>(sorted.size());
  char line[320];
  std::snprintf(line, sizeof line,
                "ipc-latency program=%.*s transport=%.*s count=%zu median_us=%.1f p99_us=%.1f cpu_us_per_trip=%.1f "
                "host_cpu_us_per_trip=%.1f",
                static_cast<int>(program.size()), program.data(), static_cast<int>(transport.size()),
                transport.data(), sorted.size(), percentile(sorted, 0.5), percentile(sorted, 0.99),
                (cpu_end_.tree_us - cpu_start_.tree_us) / trips, (cpu_end_.host_us - cpu_start_.host_us) / trips);
  return line;
}

LatencySession::LatencySession(const LatencyOptions& options, std::string program)
    : program_(std::move(program)),
      total_requests_(options.large_warmup + options.large),
      messages_(options.small_warmup, options.small),
      requests_(options.large_warmup, options.large) {}

// With the default options "ready" gets benchAnswer(0), each ping gets its own seq back, and ping
// 2100 prints the message figures and starts benchFetch(210), 10 warm-ups plus 200 timed requests.
HostStep LatencySession::on_message(std::string_view text) {
  const auto kind = member(text, "kind");
  if (kind == "ready") return {HostStep::Kind::Evaluate, "benchAnswer(0)", 0};
  if (kind == "ping") {
    const auto seq_text = member(text, "seq");
    int seq = 0;
    (void)std::from_chars(seq_text.data(), seq_text.data() + seq_text.size(), seq);
    if (!messages_.arrive()) return {HostStep::Kind::Evaluate, "benchAnswer(" + std::to_string(seq) + ")", 0};
    std::printf("%s\n", messages_.summary(program_, "message").c_str());
    std::fflush(stdout);
    return {HostStep::Kind::Evaluate, "benchFetch(" + std::to_string(total_requests_) + ")", 0};
  }
  // A "fetched" that comes before all requests were counted falls through to the failure below.
  if (kind == "fetched" && requests_done_) {
    std::printf("%s\n", requests_.summary(program_, "scheme-1MiB").c_str());
    std::fflush(stdout);
    return {HostStep::Kind::Finish, {}, 0};
  }
  std::fprintf(stderr, "ipc-latency: the page reported %.*s\n", static_cast<int>(text.size()), text.data());
  return {HostStep::Kind::Fail, {}, 1};
}

// A body of the wrong size is not counted, so it cannot complete the phase.
bool LatencySession::on_request(std::size_t body_size) {
  if (body_size != kLargeBodyBytes) return false;
  if (requests_.arrive()) requests_done_ = true;
  return true;
}

}  // namespace veyra::bench
