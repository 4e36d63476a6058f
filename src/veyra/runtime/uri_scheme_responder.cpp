#include "veyra/runtime/uri_scheme_responder.hpp"

namespace veyra::runtime {

UriSchemeResponder::UriSchemeResponder(RuntimeContext context, std::unique_ptr<facility::SchemeResponder> responder)
    : context_(std::move(context)), responder_(std::move(responder)) {}

UriSchemeResponder& UriSchemeResponder::operator=(UriSchemeResponder&& other) noexcept {
  if (this != &other) {
    if (responder_) hand_back([r = std::move(responder_)] {});
    context_ = std::move(other.context_);
    responder_ = std::move(other.responder_);
  }
  return *this;
}

UriSchemeResponder::~UriSchemeResponder() {
  // The engine's responder is destroyed on the main thread, which fails the request.
  if (responder_) hand_back([r = std::move(responder_)] {});
}

void UriSchemeResponder::respond(facility::HttpResponse response) && {
  if (!responder_) return;
  hand_back([r = std::move(responder_), response = std::move(response)]() mutable { r->respond(std::move(response)); });
}

void UriSchemeResponder::hand_back(std::move_only_function<void()> work) {
  if (context_->on_main_thread()) {
    work();
    return;
  }
  // Once the loop has ended the work is dropped here; the engine's responder
  // then goes on this thread.
  (void)context_->post(message::Task{std::move(work)});
}

}  // namespace veyra::runtime

