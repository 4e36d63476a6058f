#pragma once
// Handlers of custom URL schemes registered by the application and by plugins.

#include "veyra/runtime/webview_attributes.hpp"

#include <memory>

namespace veyra {

// The runtime's scheme handler (the web view's label, the request and its
// one-shot responder), shared: one registration serves every web view
// prepared after it.
using UriSchemeProtocolHandler = std::shared_ptr<runtime::UriSchemeHandler>;

}  // namespace veyra
