#pragma once
// The runtime's errors: one kind per failure, each with a fixed display text;
// some kinds carry a cause that follows the text.

#include <fmt/format.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace veyra::runtime {

enum class ErrorKind {
  CreateWebview,
  CreateWindow,
  InvalidWindowLabel,
  FailedToSendMessage,
  FailedToReceiveMessage,
  Json,
  InvalidIcon,
  FailedToGetMonitor,
  FailedToGetCursorPosition,
  InvalidHeaderName,
  InvalidHeaderValue,
  InvalidStatusCode,
  InvalidMethod,
  EventLoopClosed,
  InvalidProxyUrl,
  WindowNotFound,
  FailedToRemoveDataStore,
  WebviewRuntimeNotInstalled,
};
// The number of kinds: a kind added last moves this along.
inline constexpr std::size_t kErrorKindCount = static_cast<std::size_t>(ErrorKind::WebviewRuntimeNotInstalled) + 1;

class Error {
 public:
  explicit Error(ErrorKind kind, std::string cause = {}) : kind_(kind), cause_(std::move(cause)) {}

  ErrorKind kind() const { return kind_; }
  const std::string& cause() const { return cause_; }
  // The display text: the kind's fixed text, followed by the cause where the kind has one.
  std::string text() const;

  friend bool operator==(const Error&, const Error&) = default;

 private:
  ErrorKind kind_;
  std::string cause_;
};

// The fixed text of a kind (without any cause).
std::string_view fixed_text(ErrorKind kind);

}  // namespace veyra::runtime

template <>
struct fmt::formatter<veyra::runtime::Error> : fmt::formatter<std::string_view> {
  auto format(const veyra::runtime::Error& error, fmt::format_context& ctx) const {
    return fmt::formatter<std::string_view>::format(error.text(), ctx);
  }
};
