#pragma once
// One call from a page as a command sees it: the message (the web view that
// sent it, the command, its payload and headers), the resolver that answers
// it exactly once, and the access entries that let it run.

#include "veyra/app/app_error.hpp"
#include "veyra/app/webview.hpp"
#include "veyra/core/async_runtime.hpp"
#include "veyra/ipc/header_map.hpp"
#include "veyra/ipc/invoke_body.hpp"
#include "veyra/ipc/runtime_authority.hpp"

#include <boost/json/value.hpp>

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace veyra {

class StateManager;

struct InvokeMessage {
  Webview webview;
  // For plugin commands the part after "|"; otherwise the full command.
  std::string command;
  InvokeBody payload;
  ipc::HeaderMap headers;
  // The stamp of the main-frame document the web view showed when the call
  // arrived: the generation of the calling document (event::DocumentGeneration).
  std::uint64_t document = 0;

  StateManager& state() const;
};

// Answers a call exactly once, from any thread. Copies share one take-once
// cell: the first answer takes the transport's responder out of it, later
// ones do nothing. When the last copy goes unanswered the call is rejected
// with "Command {} did not answer" (the full command), so that every call
// that reached a command is settled once.
class InvokeResolver {
 public:
  using Responder = std::move_only_function<void(InvokeResponse)>;

  InvokeResolver(std::string command, Responder responder);

  void respond(InvokeResponse response) const;
  void resolve(const boost::json::value& value) const { respond(InvokeResponseBody(JsonText(value))); }
  void resolve(JsonText json) const { respond(InvokeResponseBody(std::move(json))); }
  void resolve_bytes(Bytes bytes) const { respond(InvokeResponseBody(std::move(bytes))); }
  void reject(const boost::json::value& value) const { respond(std::unexpected(value)); }
  void reject(std::string_view text) const { respond(std::unexpected(boost::json::value(text))); }
  void invoke_error(const Error& error) const { reject(error.text()); }

  // Runs `task` on the async pool, detached, and answers with what it
  // returns (an InvokeResponse); a task that throws rejects with the text.
  template <typename Task>
  void respond_async(Task&& task) const {
    async::spawn_detached([resolver = *this, task = std::forward<Task>(task)]() mutable {
      try {
        resolver.respond(task());
      } catch (const std::exception& e) {
        resolver.reject(std::string_view(e.what()));
      }
    });
  }

  // The full command this resolver answers.
  const std::string& command() const;
  bool answered() const;

 private:
  struct Cell;
  std::shared_ptr<Cell> cell_;
};

struct Invoke {
  InvokeMessage message;
  InvokeResolver resolver;
  // The entries that let this call run; none for the channel-data fetch and
  // for unchecked application commands.
  std::optional<ResolvedAccess> acl;
};

// "Command {} did not answer"
std::string did_not_answer_text(std::string_view command);

}  // namespace veyra
