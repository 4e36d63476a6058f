#pragma once
// One call from a page: the message and the resolver that answers it once.

#include "veyra/ipc/invoke_body.hpp"

#include <boost/json/value.hpp>

#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace veyra {

using InvokeError = boost::json::value;
using InvokeResponse = std::expected<InvokeResponseBody, InvokeError>;

struct InvokeMessage {
  std::string command;
  InvokeBody payload;
  std::map<std::string, std::string> headers;
};

// Answers a call exactly once; answering takes the responder out of a shared,
// locked cell, so a second answer does nothing. Dropping every copy unanswered
// sends nothing.
class InvokeResolver {
 public:
  using Responder = std::move_only_function<void(InvokeResponse)>;

  explicit InvokeResolver(Responder responder) : cell_(std::make_shared<Cell>()) {
    cell_->responder = std::move(responder);
  }

  // any thread.
  void respond(InvokeResponse response) const {
    Responder responder;
    {
      std::lock_guard lock(cell_->mutex);
      responder = std::move(cell_->responder);
      cell_->responder = nullptr;
    }
    if (responder) responder(std::move(response));
  }
  void resolve(boost::json::value value) const { respond(InvokeResponseBody(std::move(value))); }
  void reject(boost::json::value value) const { respond(std::unexpected(std::move(value))); }

 private:
  struct Cell {
    std::mutex mutex;
    Responder responder;
  };
  std::shared_ptr<Cell> cell_;
};

struct Invoke {
  InvokeMessage message;
  InvokeResolver resolver;
};

}  // namespace veyra
