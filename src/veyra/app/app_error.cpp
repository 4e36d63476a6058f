/*
 * Turns an error kind and its values into readable text. A constructor stores the kind and copies
 * the values; the pattern is looked up and filled only when the text is asked for. Values are
 * matched to markers by position alone, so whoever creates an error must pass them in the order
 * the pattern names them.
 */
#include "veyra/app/app_error.hpp"

#include "veyra/ipc/bridge_text.hpp"

namespace veyra {

std::string_view fixed_text(ErrorKind kind) {
  // There is no default case, so compilers that warn about unhandled enumerators can point out a
  // kind added without a text. The return after the switch covers a value outside the enumeration.
  switch (kind) {
    case ErrorKind::Runtime: return "runtime error: {}";
    case ErrorKind::WindowLabelAlreadyExists: return "a window with label `{}` already exists";
    case ErrorKind::WebviewLabelAlreadyExists: return "a webview with label `{}` already exists";
    case ErrorKind::CannotReparentWebviewWindow: return "cannot reparent when using a WebviewWindow";
    case ErrorKind::AssetNotFound: return "asset not found: {}";
    case ErrorKind::Json: return "JSON error: {}";
    case ErrorKind::InvalidIcon: return "invalid icon: {}";
    // This pattern is taken from the bridge's texts, so both places word the message alike.
    case ErrorKind::InvalidArgs: return ipc::fixed_text(ipc::BridgeText::InvalidArgs);
    case ErrorKind::Setup: return "error encountered during setup hook: {}";
    case ErrorKind::PluginInitialization: return "failed to initialize plugin `{}`: {}";
    case ErrorKind::InvalidUrl: return "invalid url: {}";
    case ErrorKind::InvalidWindowUrl: return "invalid window url: {}";
    case ErrorKind::InvalidGlobPattern: return "invalid glob pattern: {}";
    case ErrorKind::FailedToReceiveMessage: return "failed to receive message";
    case ErrorKind::Menu: return "menu error: {}";
    case ErrorKind::NoParent: return "path does not have a parent";
    case ErrorKind::NoExtension: return "path does not have an extension";
    case ErrorKind::NoBasename: return "path does not have a basename";
    case ErrorKind::CurrentDir: return "failed to read current dir: {}";
    case ErrorKind::UnknownPath: return "unknown path";
    case ErrorKind::WindowNotFound: return "window not found";
    case ErrorKind::BadResourceId: return "The resource id {} is invalid.";
    case ErrorKind::WebviewNotFound: return "webview not found";
    case ErrorKind::CannotDeserializeScope: return "error deserializing scope: {}";
    case ErrorKind::RandomBytes: return "unable to generate random bytes from the operating system: {}";
    case ErrorKind::InvokeKey: return "bad __VEYRA_INVOKE_KEY__ value received in ipc message";
    case ErrorKind::IllegalEventName: return "only alphanumeric, '-', '/', ':', '_' permitted for event names: {}";
    case ErrorKind::UnexpectedWindowHandle: return "unexpected window handle: not a native window of this platform";
    case ErrorKind::UnstableFeature: return "this feature is only available in an unstable build";
    case ErrorKind::Other: return "{}";
  }
  return "{}";
}

// The views are copied into owned strings, so the error may outlive the text it was built from.
Error::Error(ErrorKind kind, std::initializer_list<std::string_view> values)
    : kind_(kind), values_(values.begin(), values.end()) {}

Error::Error(const runtime::Error& error) : kind_(ErrorKind::Runtime), values_{error.text()} {}

// Fills the markers in one pass. PluginInitialization with "store" and "no settings" gives "failed
// to initialize plugin `store`: no settings".
std::string Error::text() const {
  const auto pattern = fixed_text(kind_);
  std::string out;
  out.reserve(pattern.size() + 32);
  std::size_t next_value = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '{' && i + 1 < pattern.size() && pattern[i + 1] == '}') {
      // A marker without a value left adds nothing, and surplus values are ignored. Inserted text
      // is not scanned again, so a "{}" inside a value stays as written.
      if (next_value < values_.size()) out += values_[next_value++];
      // Skips the closing brace; the loop's own increment has only passed the opening one.
      ++i;
      continue;
    }
    out += pattern[i];
  }
  return out;
}

}  // namespace veyra
