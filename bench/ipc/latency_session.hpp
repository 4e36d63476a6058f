#pragma once
// The host's side of the IPC latency benchmark, shared by the bare WebKitGTK
// program and the runtime program so that both do the same work per round
// trip: read the page's posted text, answer it with a script, time the
// arrivals, accept 1 MiB scheme bodies and print the figures.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veyra::bench {

struct LatencyOptions {
  std::string url;          // the benchmark page
  int small = 2000;         // timed message round trips
  int small_warmup = 100;
  int large = 200;          // timed 1 MiB scheme round trips
  int large_warmup = 10;
  int timeout_seconds = 600;
};

// `PROGRAM URL [--small N] [--small-warmup N] [--large N] [--large-warmup N]
// [--timeout SECONDS]`; prints the usage and answers nothing when it does not fit.
std::optional<LatencyOptions> parse_latency_options(int argc, char** argv);

// Ends the process with status 3 when the run takes longer than `seconds`.
void start_watchdog(int seconds);

// CPU time (user + system) used so far, in microseconds: by this process and
// every process it started (WebKit's web and network processes), and by this
// process alone.
struct CpuTimes {
  double tree_us = 0;
  double host_us = 0;
};
CpuTimes process_tree_cpu();

// Times the intervals between consecutive arrivals: the first `warmup`
// arrivals only run the clock, the next `count` each add one interval. The
// CPU time of the process tree over the timed arrivals is taken too.
class ArrivalClock {
 public:
  ArrivalClock(int warmup, int count);
  // Answers true when this arrival was the last one wanted.
  bool arrive();
  // One line: "ipc-latency program=P transport=T count=N median_us=M p99_us=Q
  // cpu_us_per_trip=C host_cpu_us_per_trip=H".
  std::string summary(std::string_view program, std::string_view transport) const;

 private:
  using Clock = std::chrono::steady_clock;
  int warmup_;
  int count_;
  int arrivals_ = 0;
  Clock::time_point last_{};
  CpuTimes cpu_start_;
  CpuTimes cpu_end_;
  std::vector<double> intervals_us_;
};

// What the host does with one posted text.
struct HostStep {
  enum class Kind { Evaluate, Finish, Fail };
  Kind kind = Kind::Fail;
  std::string script;  // for Evaluate
  int status = 0;      // for Finish and Fail
};

inline constexpr std::size_t kLargeBodyBytes = 1 << 20;

class LatencySession {
 public:
  LatencySession(const LatencyOptions& options, std::string program);

  // main thread. A text the page posted.
  HostStep on_message(std::string_view text);
  // main thread. A scheme request with a body of `body_size` bytes arrived;
  // answers whether it is the body the page should send.
  bool on_request(std::size_t body_size);

 private:
  std::string program_;
  int total_requests_;
  ArrivalClock messages_;
  ArrivalClock requests_;
  bool requests_done_ = false;
};

}  // namespace veyra::bench
