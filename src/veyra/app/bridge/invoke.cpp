/*
 * Lets copies of a resolver share one responder that is called at most once, by whichever copy
 * answers first or by the cell's destructor when none does.
 */
#include "veyra/app/bridge/invoke.hpp"

#include "veyra/app/app_manager.hpp"
#include "veyra/core/state_manager.hpp"

#include <fmt/format.h>

namespace veyra {

struct InvokeResolver::Cell {
  std::mutex mutex;
  Responder responder;
  std::string command;

  // No lock is needed: the last shared_ptr is gone, so no other copy can reach the cell.
  ~Cell() {
    if (!responder) return;
    try {
      responder(std::unexpected(boost::json::value(did_not_answer_text(command))));
    } catch (...) {  // NOLINT: nothing may leave a destructor
    }
  }
};

std::string did_not_answer_text(std::string_view command) { return fmt::format("Command {} did not answer", command); }

StateManager& InvokeMessage::state() const { return *webview.app_handle().manager().state; }

InvokeResolver::InvokeResolver(std::string command, Responder responder) : cell_(std::make_shared<Cell>()) {
  cell_->responder = std::move(responder);
  cell_->command = std::move(command);
}

void InvokeResolver::respond(InvokeResponse response) const {
  if (!cell_) return;
  Responder responder;
  {
    std::lock_guard lock(cell_->mutex);
    // Taken under the lock but called after its release, so a responder that asks answered() on a
    // copy does not deadlock on the mutex.
    responder = std::exchange(cell_->responder, nullptr);
  }
  if (responder) responder(std::move(response));
}

const std::string& InvokeResolver::command() const {
  static const std::string none;
  return cell_ ? cell_->command : none;
}

bool InvokeResolver::answered() const {
  // A moved-from resolver has no cell and counts as answered.
  if (!cell_) return true;
  std::lock_guard lock(cell_->mutex);
  return !cell_->responder;
}

}  // namespace veyra
