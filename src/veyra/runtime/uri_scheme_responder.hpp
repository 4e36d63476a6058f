#pragma once
// The application's side of a custom-scheme request: answers once, from any
// thread. The answer is handed to the engine on the main thread; answering
// after the page or the web view is gone does nothing.

#include "veyra/facility/http.hpp"
#include "veyra/facility/native_webview.hpp"
#include "veyra/runtime/runtime_context.hpp"

#include <memory>

namespace veyra::runtime {

class UriSchemeResponder {
 public:
  UriSchemeResponder(RuntimeContext context, std::unique_ptr<facility::SchemeResponder> responder);
  UriSchemeResponder(UriSchemeResponder&&) noexcept = default;
  UriSchemeResponder& operator=(UriSchemeResponder&&) noexcept;
  UriSchemeResponder(const UriSchemeResponder&) = delete;
  UriSchemeResponder& operator=(const UriSchemeResponder&) = delete;
  // Unanswered, the request fails (on the main thread).
  ~UriSchemeResponder();

  // any thread. Consumes the responder.
  void respond(facility::HttpResponse response) &&;

 private:
  void hand_back(std::move_only_function<void()> work);

  std::optional<RuntimeContext> context_;
  std::unique_ptr<facility::SchemeResponder> responder_;
};

}  // namespace veyra::runtime
