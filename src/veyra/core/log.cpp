/*
 * Passes log entries to one process-wide sink and limits how many each call site may produce. One
 * mutex guards the sink and the map of budgets, while an atomic flag tells callers without locking
 * whether a sink is there. admit() consults the budget of the site and may itself call write() for
 * a summary; write() takes its own reference to the sink and calls it unlocked.
 */
#include "veyra/core/log.hpp"

#include "veyra/core/line_budget.hpp"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

namespace veyra::log {
namespace {

struct SinkSlot {
  std::mutex mutex;
  std::shared_ptr<const Sink> sink;
  std::atomic<bool> installed{false};
  // One budget per call site, by its format text (a literal: one address per site).
  std::map<const char*, std::shared_ptr<LineBudget>> budgets;
};

SinkSlot& slot() {
  static SinkSlot instance;
  return instance;
}

}  // namespace

std::string_view level_name(Level level) {
  switch (level) {
    case Level::Error: return "error";
    case Level::Warn: return "warn";
    case Level::Info: return "info";
    case Level::Debug: return "debug";
    case Level::Trace: return "trace";
  }
  return "unknown";
}

void set_sink(Sink sink) {
  auto& s = slot();
  std::shared_ptr<const Sink> next;
  if (sink) next = std::make_shared<const Sink>(std::move(sink));
  std::lock_guard lock(s.mutex);
  s.installed.store(next != nullptr, std::memory_order_release);
  s.sink = std::move(next);
  s.budgets.clear();
}

bool enabled() { return slot().installed.load(std::memory_order_acquire); }

bool admit(Level level, std::string_view target, fmt::string_view format) {
  auto& s = slot();
  std::shared_ptr<LineBudget> budget;
  {
    std::lock_guard lock(s.mutex);
    auto& slot_budget = s.budgets[format.data()];
    if (!slot_budget) slot_budget = std::make_shared<LineBudget>();
    // Sharing ownership keeps the budget alive if set_sink() clears the map once this lock is
    // released.
    budget = slot_budget;
  }
  const auto verdict = budget->admit();
  if (verdict.held_back > 0) {
    // The summary goes straight to write(), so it uses up no budget; the slot mutex must be free
    // by now because write() locks it again.
    write(level, target,
          fmt::format("{} more entries like \"{}\" were held back", verdict.held_back,
                      std::string_view(format.data(), format.size())));
  }
  return verdict.write;
}

void write(Level level, std::string_view target, std::string_view message) {
  auto& s = slot();
  std::shared_ptr<const Sink> sink;
  {
    std::lock_guard lock(s.mutex);
    sink = s.sink;
  }
  // The sink runs outside the lock so that it may log or replace itself.
  if (sink) (*sink)(Entry{level, target, message});
}

}  // namespace veyra::log
