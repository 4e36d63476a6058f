#pragma once
// Handlers of custom URL schemes registered by the application and by plugins.

#include <functional>
#include <memory>
#include <string>

namespace veyra {

class AppHandle;

// What a scheme handler knows about the request's origin.
struct UriSchemeContext {
  const AppHandle& app;
  const std::string& webview_label;
};

// The HTTP request and its one-shot responder are the web view layer's types.
struct UriSchemeRequest;
class UriSchemeResponder;

using UriSchemeProtocolHandler =
    std::shared_ptr<std::function<void(const UriSchemeContext&, const UriSchemeRequest&, UriSchemeResponder)>>;

}  // namespace veyra
