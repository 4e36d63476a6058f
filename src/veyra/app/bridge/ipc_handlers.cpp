#include "veyra/app/bridge/ipc_handlers.hpp"

// Until dispatch exists, both transports refuse: the scheme answers 500 and
// posted messages are dropped.

namespace veyra {

runtime::UriSchemeHandler ipc_scheme_handler(AppHandle) {
  return [](std::string_view, facility::HttpRequest, runtime::UriSchemeResponder responder) {
    facility::HttpResponse response;
    response.status = 500;
    std::move(responder).respond(std::move(response));
  };
}

runtime::IpcHandler ipc_message_handler(AppHandle) {
  return [](runtime::DetachedWebview, runtime::IpcRequest) {};
}

}  // namespace veyra
