#pragma once
// The application error: the error of every fallible operation above the
// runtime (build, set-up, plugins, windows, events, commands). Each kind has a
// fixed text; "{}" in it is filled, in order, with the error's values.

#include "veyra/runtime/runtime_error.hpp"

#include <fmt/format.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace veyra {

enum class ErrorKind {
  Runtime,                      // "runtime error: {}"
  WindowLabelAlreadyExists,     // "a window with label `{}` already exists"
  WebviewLabelAlreadyExists,    // "a webview with label `{}` already exists"
  CannotReparentWebviewWindow,  // "cannot reparent when using a WebviewWindow"
  AssetNotFound,                // "asset not found: {}"
  Json,                         // "JSON error: {}"
  InvalidIcon,                  // "invalid icon: {}"
  InvalidArgs,                  // "invalid args `{}` for command `{}`: {}"
  Setup,                        // "error encountered during setup hook: {}"
  PluginInitialization,         // "failed to initialize plugin `{}`: {}"
  InvalidUrl,                   // "invalid url: {}"
  InvalidWindowUrl,             // "invalid window url: {}"
  InvalidGlobPattern,           // "invalid glob pattern: {}"
  FailedToReceiveMessage,       // "failed to receive message"
  Menu,                         // "menu error: {}"
  NoParent,                     // "path does not have a parent"
  NoExtension,                  // "path does not have an extension"
  NoBasename,                   // "path does not have a basename"
  CurrentDir,                   // "failed to read current dir: {}"
  UnknownPath,                  // "unknown path"
  WindowNotFound,               // "window not found"
  BadResourceId,                // "The resource id {} is invalid."
  WebviewNotFound,              // "webview not found"
  CannotDeserializeScope,       // "error deserializing scope: {}"
  RandomBytes,                  // "unable to generate random bytes from the operating system: {}"
  InvokeKey,                    // "bad __VEYRA_INVOKE_KEY__ value received in ipc message"
  IllegalEventName,             // "only alphanumeric, '-', '/', ':', '_' permitted for event names: {}"
  UnexpectedWindowHandle,       // the native handle is of a kind this platform does not expect
  UnstableFeature,              // the feature exists only in an unstable build
  Other,                        // I/O and general failures: their own text alone ("{}")
};
// The number of kinds: a kind added last moves this along.
inline constexpr std::size_t kErrorKindCount = static_cast<std::size_t>(ErrorKind::Other) + 1;

class Error {
 public:
  Error(ErrorKind kind, std::initializer_list<std::string_view> values = {});
  // A runtime error, wrapped: "runtime error: " and the runtime's text.
  Error(const runtime::Error& error);  // NOLINT: implicit by design, like `?` on a runtime result
  // A failure that carries only its own text.
  static Error other(std::string text) { return Error(ErrorKind::Other, {text}); }

  ErrorKind kind() const { return kind_; }
  const std::vector<std::string>& values() const { return values_; }
  std::string text() const;

  friend bool operator==(const Error&, const Error&) = default;

 private:
  ErrorKind kind_;
  std::vector<std::string> values_;
};

// The fixed text of a kind, with its "{}" markers.
std::string_view fixed_text(ErrorKind kind);

}  // namespace veyra

template <>
struct fmt::formatter<veyra::Error> : fmt::formatter<std::string_view> {
  auto format(const veyra::Error& error, fmt::format_context& ctx) const {
    return fmt::formatter<std::string_view>::format(error.text(), ctx);
  }
};
