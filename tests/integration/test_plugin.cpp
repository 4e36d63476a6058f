// The test plugin: a command set written as a command table.

#include "bridge_fixture.hpp"
#include "veyra/app/bridge/channel.hpp"
#include "veyra/app/bridge/command_table.hpp"
#include "veyra/ipc/arguments.hpp"
#include "veyra/ipc/channel_data_queue.hpp"

#include <stdexcept>
#include <thread>

namespace veyra::testing {
namespace {

// Keeps the argument as raw JSON, so "echo" can hand back a value of whatever kind the page sent.
struct EchoArgs {
  boost::json::value value;
};
constexpr std::array kEchoArgs{config::argument<&EchoArgs::value>("value")};

struct BigArgs {
  // Must be at least 2, because json_of_size spends two bytes on the quotes: 10 gives eight
  // letters between them.
  std::uint32_t size = 0;
};
constexpr std::array kBigArgs{config::argument<&BigArgs::size>("size")};

struct ArgsArgs {
  std::uint32_t count = 0;
  // Optional, so a call may leave it out; "args" then answers "-" in its place.
  std::optional<std::string> note;
};
constexpr std::array kArgsArgs{config::argument<&ArgsArgs::count>("count"),
                               config::argument<&ArgsArgs::note>("note")};

struct StreamArgs {
  boost::json::value on_message;  // "__CHANNEL__:<id>"
  std::vector<std::uint32_t> json_sizes;
  // Each entry becomes one binary message of that many bytes, all with the value 7.
  std::vector<std::uint32_t> raw_sizes;
};
constexpr std::array kStreamArgs{config::argument<&StreamArgs::on_message>("onMessage"),
                                 config::argument<&StreamArgs::json_sizes>("jsonSizes"),
                                 config::argument<&StreamArgs::raw_sizes>("rawSizes")};

// A record whose one row has no name: required, it can never be read; optional, it is absent.
struct UnnamedArgs {
  std::uint32_t value = 0;
};
constexpr std::array kUnnamedArgs{config::argument<&UnnamedArgs::value>("")};
struct UnnamedOptionalArgs {
  std::optional<std::uint32_t> value;
};
constexpr std::array kUnnamedOptionalArgs{config::argument<&UnnamedOptionalArgs::value>("")};

// A type the application never keeps in its state registry.
struct NeverKept {};

// A JSON string whose text is exactly `size` bytes (size >= 2).
boost::json::value json_of_size(std::uint32_t size) { return boost::json::value(std::string(size - 2, 'x')); }

// Holds resolvers until a test lets them go (a web view closing mid-call).
std::vector<InvokeResolver>& held() {
  // Lives for the whole process, so resolvers put here by one test stay until
  // release_held_resolvers() clears them.
  static std::vector<InvokeResolver> resolvers;
  return resolvers;
}

const CommandTable& test_commands() {
  // Built once, on the first call; the static lifetime keeps the returned reference valid for
  // later callers.
  static const CommandTable table{
      command<kEchoArgs>("echo", [](Invoke&, EchoArgs args) -> CommandResult { return std::move(args.value); }),
      command("bytes",
              [](Invoke& invoke) -> CommandResult {
                // A binary payload comes back reversed, {1, 2, 3} as {3, 2, 1}, so a test can tell
                // that the handler really read the bytes.
                if (const auto* bytes = std::get_if<Bytes>(&invoke.message.payload)) {
                  return Bytes(bytes->rbegin(), bytes->rend());
                }
                // For a payload that is not binary. The bytes 0 and 255 would show damage if the
                // answer were handled as text: 255 is never valid in UTF-8.
                return Bytes{0, 1, 2, 255};
              }),
      command<kBigArgs>("big", [](Invoke&, BigArgs args) -> CommandResult { return json_of_size(args.size); }),
      command("fail", [](Invoke&) -> CommandResult { return std::unexpected(Error(ErrorKind::WindowNotFound)); }),
      command("later",
              [](Invoke& invoke) -> CommandResult {
                // The thread captures a copy of the resolver, since `invoke` is only a reference
                // and may be gone when the thread runs. The answer can come before or after the
                // handler returns.
                std::thread([resolver = invoke.resolver] { resolver.resolve(boost::json::value("from a worker")); })
                    .detach();
                return deferred;
              }),
      command("silent",
              [](Invoke& invoke) -> CommandResult {
                // The worker only carries a copy of the resolver and drops it when it ends,
                // without resolving the call.
                std::thread([resolver = invoke.resolver] {}).detach();
                return deferred;
              }),
      command("hold",
              [](Invoke& invoke) -> CommandResult {
                held().push_back(invoke.resolver);
                return deferred;
              }),
      async_command<kStreamArgs>(
          "stream",
          [](Invoke& invoke, StreamArgs args) -> CommandResult {
            // A bad channel argument ends the command here, before a message is sent.
            auto channel = Channel::from_argument(args.on_message, invoke.message.webview);
            if (!channel) return std::unexpected(Error::other(channel.error()));
            // JSON messages go out before the raw ones, each group in list order, and the
            // command's own answer is returned after the last send.
            for (auto size : args.json_sizes) channel->send(json_of_size(size));
            for (auto size : args.raw_sizes) channel->send(InvokeResponseBody(Bytes(size, 7)));
            return boost::json::value(nullptr);
          }),
      command<kArgsArgs>("args",
                         [](Invoke&, ArgsArgs args) -> CommandResult {
                           // A call with only a count of 2 answers {"count":2,"note":"-"}.
                           return boost::json::value{{"count", args.count}, {"note", args.note.value_or("-")}};
                         }),
      command<kUnnamedArgs>("unnamed", [](Invoke&, UnnamedArgs) -> CommandResult { return boost::json::value(nullptr); }),
      command<kUnnamedOptionalArgs>("unnamed_optional",
                                    [](Invoke&, UnnamedOptionalArgs args) -> CommandResult {
                                      return args.value ? boost::json::value(*args.value) : boost::json::value(nullptr);
                                    }),
      // Takes the channel data queue, which the application keeps, then a value it does not keep.
      command("kept",
              [](Invoke& invoke) -> CommandResult {
                // The two lookups run in turn and each failure returns its own error, so the
                // answer tells which value was missing.
                const auto& state = invoke.message.state();
                auto queue = ipc::managed_state<ChannelDataQueue>(state, "queue", "kept");
                if (!queue) return std::unexpected(Error::other(queue.error()));
                auto never = ipc::managed_state<NeverKept>(state, "never", "kept");
                if (!never) return std::unexpected(Error::other(never.error()));
                return boost::json::value(nullptr);
              }),
      command("throws", [](Invoke&) -> CommandResult { throw std::runtime_error("thrown inside"); }),
      permission_only("planned"),
  };
  return table;
}

}  // namespace

std::unique_ptr<Plugin> test_plugin() {
  return PluginBuilder("test").invoke_handler(test_commands().handler()).build();
}

// Drops the stored copies without resolving them.
void release_held_resolvers() { held().clear(); }

}  // namespace veyra::testing
