/*
 * Builds the display text of a runtime error by joining the fixed text of its kind with its cause.
 * Nothing is put between the two, so the separator has to be part of the fixed text.
 */
#include "veyra/runtime/runtime_error.hpp"

namespace veyra::runtime {

// Each result views a string literal, so it stays valid for the whole run. With no default case, a
// compiler can warn when a new kind has no text.
std::string_view fixed_text(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::CreateWebview: return "failed to create webview: ";
    case ErrorKind::CreateWindow: return "failed to create window";
    case ErrorKind::InvalidWindowLabel:
      return "Window labels must only include alphanumeric characters, `-`, `/`, `:` and `_`.";
    case ErrorKind::FailedToSendMessage: return "failed to send message to the webview";
    case ErrorKind::FailedToReceiveMessage: return "failed to receive message from webview";
    case ErrorKind::Json: return "JSON error: ";
    case ErrorKind::InvalidIcon: return "invalid icon: ";
    case ErrorKind::FailedToGetMonitor: return "failed to get monitor";
    case ErrorKind::FailedToGetCursorPosition: return "failed to get cursor position";
    case ErrorKind::InvalidHeaderName: return "Invalid header name: ";
    case ErrorKind::InvalidHeaderValue: return "Invalid header value: ";
    case ErrorKind::InvalidStatusCode: return "Invalid status code: ";
    case ErrorKind::InvalidMethod: return "Invalid method: ";
    case ErrorKind::EventLoopClosed: return "the event loop has been closed";
    case ErrorKind::InvalidProxyUrl: return "Invalid proxy url";
    case ErrorKind::WindowNotFound: return "window not found";
    case ErrorKind::FailedToRemoveDataStore: return "failed to remove data store";
    case ErrorKind::WebviewRuntimeNotInstalled:
      return "Could not find the webview runtime, make sure it is installed";
  }
  // Reached only for a value that is not one of the enumerators.
  return "unknown runtime error";
}

std::string Error::text() const {
  std::string out(fixed_text(kind_));
  // An InvalidMethod error with cause "FOO" reads "Invalid method: FOO"; an empty cause adds
  // nothing.
  out += cause_;
  return out;
}

}  // namespace veyra::runtime
