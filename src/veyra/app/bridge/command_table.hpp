#pragma once
// Command sets as tables. Each set (window, webview, event, path, app, image,
// resources, menu, ...) is one table, listed by one function: a row per
// command, its name exactly as pages call it ("set_title"), its argument record
// and its body. The table is built once and never changed; the plugin's invoke
// handler is the table's. No other code switches over command names. A table
// holds exactly the commands its plugin's manifest names
// (ipc/access/core_manifest_data.inc); tests/integration/command_manifest_test.cpp
// walks every set against it.
//
// Where a set lives: the table's file holds the records and bodies of a small
// set (path_commands.cpp, webview_commands.cpp, menu_commands.cpp), and
// app_commands.cpp holds three small sets, app, image and resources. Two sets
// keep their bodies apart from the table: the window table
// (window_commands.cpp) is built from the row kinds and records of
// window_command_rows.hpp, with bodies in window_queries.cpp,
// window_setters.cpp and window_create.cpp; the event table (event_plugin.cpp)
// calls the bodies of event_commands.cpp.
//
//   // window_commands.cpp
//   struct SetTitleArgs {
//     std::string title;
//     std::optional<std::string> label;  // optional rows may be absent or null
//   };
//   constexpr std::array kSetTitleArgs{config::argument<&SetTitleArgs::title>("title"),
//                                      config::argument<&SetTitleArgs::label>("label")};
//
//   CommandResult set_title(Invoke& invoke, SetTitleArgs args) {
//     auto window = ...;                       // errors are values:
//     if (!window) return std::unexpected(Error(ErrorKind::WindowNotFound));
//     ...
//     return boost::json::value(nullptr);      // answered at once
//   }
//
//   const CommandTable& window_commands() {
//     static const CommandTable table{
//         command<kSetTitleArgs>("set_title", set_title),
//         async_command<kTitleArgs>("title", title),    // runs on the async pool
//         command("get_all_windows", get_all_windows),  // no arguments
//         permission_only("activity_name"),             // listed by the policy, not built here
//     };
//     return table;
//   }
//   PluginBuilder("window").invoke_handler(window_commands().handler()).build();
//
// A body answers by returning a value (JSON, JSON text or bytes) or an Error
// (the page receives its display text), or returns `deferred` after keeping a
// copy of invoke.resolver to answer later from any thread. Argument errors
// are answered before the body runs, with their fixed texts. A name the table
// does not hold, and a permission-only row, get "Command {} not found".
// Exceptions are caught once, by dispatch (and by async rows on the pool).

#include "veyra/app/bridge/invoke.hpp"
#include "veyra/app/app_error.hpp"
#include "veyra/app/plugin/veyra_plugin.hpp"
#include "veyra/ipc/arguments.hpp"

#include <boost/json/value.hpp>

#include <expected>
#include <functional>
#include <initializer_list>
#include <span>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace veyra {

// The body took the resolver and answers later.
struct Deferred {};
inline constexpr Deferred deferred{};

using Reply = std::variant<boost::json::value, JsonText, Bytes, Deferred>;
using CommandResult = std::expected<Reply, Error>;

// Answers `resolver` with a body's result (nothing for `deferred`).
void answer(const InvokeResolver& resolver, CommandResult result);

struct CommandRow {
  std::string_view name;
  std::function<void(Invoke&)> run;  // empty for a permission-only row
};

class CommandTable {
 public:
  // Stops the program when two rows share a name.
  CommandTable(std::initializer_list<CommandRow> rows);

  // Runs the row of invoke.message.command; false (unknown to the table)
  // for a name it does not hold and for a permission-only row.
  bool handle(Invoke& invoke) const;
  // The plugin's invoke handler. The table must outlive the plugin (a
  // function-local static does).
  InvokeHandler handler() const;
  std::span<const CommandRow> rows() const { return rows_; }

 private:
  std::vector<CommandRow> rows_;  // sorted by name
};

namespace command_detail {

template <typename Table>
struct RecordOf;
template <typename Record, std::size_t N>
struct RecordOf<std::array<config::ArgumentField<Record>, N>> {
  using type = Record;
};

}  // namespace command_detail

// A command with the argument record read by `Fields`, answered on the thread
// that dispatched it.
template <const auto& Fields, typename Body>
CommandRow command(std::string_view name, Body body) {
  return CommandRow{name, [name, body = std::move(body)](Invoke& invoke) {
                      auto args = ipc::read_command_arguments(Fields, name, invoke.message.payload);
                      if (!args) return invoke.resolver.reject(args.error());
                      answer(invoke.resolver, body(invoke, std::move(*args)));
                    }};
}

// A command without arguments.
template <typename Body>
  requires std::is_invocable_r_v<CommandResult, Body&, Invoke&>
CommandRow command(std::string_view name, Body body) {
  return CommandRow{name, [body = std::move(body)](Invoke& invoke) { answer(invoke.resolver, body(invoke)); }};
}

// A command whose body runs on the async pool once its arguments are read.
template <const auto& Fields, typename Body>
CommandRow async_command(std::string_view name, Body body) {
  return CommandRow{name, [name, body = std::move(body)](Invoke& invoke) {
                      auto args = ipc::read_command_arguments(Fields, name, invoke.message.payload);
                      if (!args) return invoke.resolver.reject(args.error());
                      async::spawn_detached([invoke = std::move(invoke), args = std::move(*args), body]() mutable {
                        try {
                          answer(invoke.resolver, body(invoke, std::move(args)));
                        } catch (const std::exception& e) {
                          invoke.resolver.reject(std::string_view(e.what()));
                        }
                      });
                    }};
}

// A command the policy lists but this platform does not implement.
inline CommandRow permission_only(std::string_view name) { return CommandRow{name, {}}; }

}  // namespace veyra
