/*
 * Answers the bench plugin's commands and counts the calls that carry a number. A command takes
 * its input as JSON arguments or, through take_bytes, as plain bytes; small, big and raw pass
 * their number to note before they answer. The ledger and the table are function-local statics, so
 * callers share one copy of each. The access rules are built by walking that same table, so a
 * command added there is allowed without a second list.
 */
#include "bridge_commands.hpp"

#include <array>
#include <string>
#include <utility>

namespace veyra::bench {
namespace {

struct EchoArgs {
  boost::json::value value;
};
constexpr std::array kEchoArgs{config::argument<&EchoArgs::value>("value")};

struct NumberArgs {
  std::uint32_t i = 0;
};
constexpr std::array kNumberArgs{config::argument<&NumberArgs::i>("i")};

// Call numbers the ledger keeps; a burst is far smaller.
constexpr std::uint32_t kMaxCalls = 1u << 20;

// Checks the number before touching the vector, so a huge one cannot force a huge allocation. A
// refused call raises only the refused count, not the runs or the transport counts.
bool note(const Invoke& invoke, std::uint32_t i) {
  auto& ledger = call_ledger();
  if (i >= kMaxCalls) {
    ++ledger.refused;
    return false;
  }
  // Numbers may arrive in any order: with an empty ledger, 5 grows it to six entries, and the
  // skipped ones stay at zero.
  if (ledger.runs.size() <= i) ledger.runs.resize(std::size_t{i} + 1);
  ++ledger.runs[i];
  // Only the scheme carries the callback id as a header.
  ++(invoke.message.headers.find("Veyra-Callback") != nullptr ? ledger.over_scheme : ledger.over_messages);
  return true;
}

// The call's bytes: raw over the scheme (moved out, not copied), a list of
// numbers over posted messages.
std::expected<Bytes, Error> take_bytes(Invoke& invoke) {
  // The move empties the payload, so call this at most once per invoke.
  if (auto* raw = std::get_if<Bytes>(&invoke.message.payload)) return std::move(*raw);
  const auto* list = std::get<boost::json::value>(invoke.message.payload).if_array();
  if (list == nullptr) return std::unexpected(Error::other("no bytes"));
  Bytes bytes;
  bytes.reserve(list->size());
  for (const auto& item : *list) {
    // Only integers held as int64 pass; 1.0 is parsed as a double and is refused.
    const auto* n = item.if_int64();
    if (n == nullptr || *n < 0 || *n > 255) return std::unexpected(Error::other("not a byte"));
    bytes.push_back(static_cast<std::uint8_t>(*n));
  }
  return bytes;
}

}  // namespace

CallLedger& call_ledger() {
  static CallLedger ledger;
  return ledger;
}

const CommandTable& bench_commands() {
  static const CommandTable table{
      command<kEchoArgs>("echo", [](Invoke&, EchoArgs args) -> CommandResult { return std::move(args.value); }),
      command("bytes",
              [](Invoke& invoke) -> CommandResult {
                auto bytes = take_bytes(invoke);
                if (!bytes) return std::unexpected(std::move(bytes.error()));
                return std::move(*bytes);
              }),
      command<kNumberArgs>("small",
                           [](Invoke& invoke, NumberArgs args) -> CommandResult {
                             if (!note(invoke, args.i)) return std::unexpected(Error::other("call number too large"));
                             return boost::json::value(args.i);
                           }),
      command<kNumberArgs>("big",
                           [](Invoke& invoke, NumberArgs args) -> CommandResult {
                             if (!note(invoke, args.i)) return std::unexpected(Error::other("call number too large"));
                             // Boost.JSON turns a list of pairs that start with strings into an
                             // object, here with 20 * 1024 characters of text.
                             return boost::json::value{{"i", args.i}, {"text", std::string(20480, 'x')}};
                           }),
      command("raw",
              [](Invoke& invoke) -> CommandResult {
                auto bytes = take_bytes(invoke);
                if (!bytes) return std::unexpected(std::move(bytes.error()));
                // Checked before b[0] to b[3] are read; note is not reached on this path, so the
                // refusal is counted here.
                if (bytes->size() < 4) {
                  ++call_ledger().refused;
                  return std::unexpected(Error::other("too few bytes"));
                }
                const auto& b = *bytes;
                // Each byte is widened before its shift, as a plain uint8_t would become a signed
                // int. Bytes 0, 0, 1, 2 give 258.
                const std::uint32_t i = (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) |
                                        (std::uint32_t{b[2]} << 8) | std::uint32_t{b[3]};
                if (!note(invoke, i)) return std::unexpected(Error::other("call number too large"));
                return std::move(*bytes);
              }),
  };
  return table;
}

RuntimeAuthority bench_authority() {
  acl::ResolvedTables tables;
  for (const auto& row : bench_commands().rows()) {
    // The key joins the plugin prefix and the command name, as in "plugin:bench|echo".
    tables.allowed["plugin:bench|" + std::string(row.name)].push_back(
        acl::ResolvedCommand{acl::ExecutionContext::local(), {"*"}, {}, {}});
  }
  return RuntimeAuthority({}, std::move(tables));
}

}  // namespace veyra::bench
