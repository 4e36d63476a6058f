#pragma once
// Handlers of custom URL schemes registered by the application and by plugins.

#include "veyra/app/app_handle.hpp"
#include "veyra/facility/http.hpp"
#include "veyra/runtime/uri_scheme_responder.hpp"

#include <functional>
#include <memory>
#include <string_view>

namespace veyra {

// What a scheme handler learns about the request besides the request itself:
// the application and the label of the web view that asked.
struct UriSchemeContext {
  const AppHandle& app;
  std::string_view webview_label;
};

using UriSchemeProtocol =
    std::move_only_function<void(const UriSchemeContext& context, facility::HttpRequest request,
                                 runtime::UriSchemeResponder responder)>;

// Shared: one registration serves every web view prepared after it. Called on
// the main thread; the responder may answer later, from any thread.
using UriSchemeProtocolHandler = std::shared_ptr<UriSchemeProtocol>;

}  // namespace veyra
