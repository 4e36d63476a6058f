/*
 * Finds commands by binary search over rows sorted once at construction, and turns what a body
 * returns into a call on the resolver.
 */
#include "veyra/app/bridge/command_table.hpp"

#include "veyra/core/fatal.hpp"

#include <algorithm>

namespace veyra {

void answer(const InvokeResolver& resolver, CommandResult result) {
  if (!result) return resolver.invoke_error(result.error());
  std::visit(
      [&](auto& reply) {
        using T = std::decay_t<decltype(reply)>;
        // Deferred matches no branch, so nothing is sent here and the call stays open through the
        // resolver copy the body kept.
        if constexpr (std::is_same_v<T, boost::json::value>) {
          resolver.resolve(reply);
        } else if constexpr (std::is_same_v<T, JsonText>) {
          resolver.resolve(std::move(reply));
        } else if constexpr (std::is_same_v<T, Bytes>) {
          resolver.resolve_bytes(std::move(reply));
        }
      },
      *result);
}

CommandTable::CommandTable(std::initializer_list<CommandRow> rows) : rows_(rows) {
  std::ranges::sort(rows_, {}, &CommandRow::name);
  // Sorting has put equal names side by side, so comparing neighbours finds every duplicate.
  const auto twice = std::ranges::adjacent_find(rows_, {}, &CommandRow::name);
  if (twice != rows_.end()) fatal::stop("command table lists " + std::string(twice->name) + " twice");
}

bool CommandTable::handle(Invoke& invoke) const {
  const auto it = std::ranges::lower_bound(rows_, std::string_view(invoke.message.command), {}, &CommandRow::name);
  // lower_bound gives the first name not less than the wanted one: with rows "close" and "title",
  // "size" lands on "title", hence the equality test.
  if (it == rows_.end() || it->name != invoke.message.command || !it->run) return false;
  it->run(invoke);
  return true;
}

InvokeHandler CommandTable::handler() const {
  return [this](Invoke& invoke) { return handle(invoke); };
}

}  // namespace veyra
