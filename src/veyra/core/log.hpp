#pragma once
// The logging facade: levelled entries with a target per module. The program
// installs no sink, so entries are dropped (and not even formatted) unless an
// embedder or a test installs one.
//
// Many entries are made by what pages do (their loads, requests and calls), so
// that a page could otherwise fill the sink: each call site has a budget
// (core/line_budget.hpp). Past its first few entries it writes one summary
// entry per interval with the number held back. Installing a sink gives every
// site its whole budget again.

#include <fmt/format.h>

#include <functional>
#include <string_view>

namespace veyra::log {

enum class Level { Error, Warn, Info, Debug, Trace };

std::string_view level_name(Level level);

struct Entry {
  Level level;
  std::string_view target;
  std::string_view message;
};

using Sink = std::function<void(const Entry&)>;

// any thread. Replaces the installed sink (an empty sink removes it).
void set_sink(Sink sink);

// any thread. Whether a sink is installed at all.
bool enabled();

// any thread. Hands one formatted entry to the sink.
void write(Level level, std::string_view target, std::string_view message);

// any thread. Whether the call site of `format` may write one more entry; a
// summary of the entries it held back is written first when one is due.
bool admit(Level level, std::string_view target, fmt::string_view format);

template <typename... Args>
void emit(Level level, std::string_view target, fmt::format_string<Args...> format, Args&&... args) {
  if (!enabled() || !admit(level, target, fmt::string_view(format))) return;
  const auto message = fmt::format(format, std::forward<Args>(args)...);
  write(level, target, message);
}

template <typename... Args>
void error(std::string_view target, fmt::format_string<Args...> format, Args&&... args) {
  emit(Level::Error, target, format, std::forward<Args>(args)...);
}
template <typename... Args>
void warn(std::string_view target, fmt::format_string<Args...> format, Args&&... args) {
  emit(Level::Warn, target, format, std::forward<Args>(args)...);
}
template <typename... Args>
void info(std::string_view target, fmt::format_string<Args...> format, Args&&... args) {
  emit(Level::Info, target, format, std::forward<Args>(args)...);
}
template <typename... Args>
void debug(std::string_view target, fmt::format_string<Args...> format, Args&&... args) {
  emit(Level::Debug, target, format, std::forward<Args>(args)...);
}

}  // namespace veyra::log
