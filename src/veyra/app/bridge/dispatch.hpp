#pragma once
// Dispatch: the one path every call takes once a transport has parsed it and
// classified the caller's origin (an OriginCache per transport handler). In
// order: check the invoke key (a wrong key is dropped without an answer and
// noted on standard error), build the resolver, ask access control, then
// route: "plugin:<name>|<command>" to the plugin of that name, anything else
// to the application's invoke handler. Runs on the loop thread; refusals are
// answered there at once.

#include "veyra/app/app_handle.hpp"
#include "veyra/app/bridge/invoke.hpp"
#include "veyra/ipc/access/origin.hpp"
#include "veyra/ipc/invoke_request.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace veyra {

// Classifies origins for one transport handler, keeping the last answer: a
// page sends every call from the same origin. Loop thread only.
class OriginCache {
 public:
  const acl::Origin& classify(std::string_view serialized, const AppManager& manager);

 private:
  std::string key_;
  std::optional<acl::Origin> origin_;
};

// Answers through `responder` exactly once, unless the key is wrong.
void dispatch_invoke(const Webview& webview, ipc::InvokeRequest request, const acl::Origin& origin,
                     InvokeResolver::Responder responder);

// The received key as the wrong-key line shows it: escaped, at most 64 bytes of it.
std::string shown_key(std::string_view received);

}  // namespace veyra
