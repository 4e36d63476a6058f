/*
 * Pins the message text of each application error kind. A single table pairs a constructed error
 * with its expected text, and the loop uses a row's index as the numeric value of its kind, so the
 * table's order is part of the check. A changed word, a swapped argument or a reordered
 * enumeration therefore fails here.
 */
#include "veyra/app/app_error.hpp"

#include <gtest/gtest.h>

namespace veyra {
namespace {

// One row per kind, in the enumeration's order.
TEST(AppErrorText, EveryKindFillsItsFixedText) {
  struct Row {
    Error error;
    const char* text;
  };
  // Arguments are given in the order the constructor takes them, which the text makes visible:
  // {"eventId", "emit", "expected u32"} must put the key first, then the command, then the reason.
  // The first row wraps a runtime error and the last uses Error::other, whose text is the message
  // alone with no prefix.
  const Row rows[] = {
      {Error(runtime::Error(runtime::ErrorKind::FailedToSendMessage)),
       "runtime error: failed to send message to the webview"},
      {Error(ErrorKind::WindowLabelAlreadyExists, {"main"}), "a window with label `main` already exists"},
      {Error(ErrorKind::WebviewLabelAlreadyExists, {"main"}), "a webview with label `main` already exists"},
      {Error(ErrorKind::CannotReparentWebviewWindow), "cannot reparent when using a WebviewWindow"},
      {Error(ErrorKind::AssetNotFound, {"/a.js"}), "asset not found: /a.js"},
      {Error(ErrorKind::Json, {"eof"}), "JSON error: eof"},
      {Error(ErrorKind::InvalidIcon, {"bad"}), "invalid icon: bad"},
      {Error(ErrorKind::InvalidArgs, {"eventId", "emit", "expected u32"}),
       "invalid args `eventId` for command `emit`: expected u32"},
      {Error(ErrorKind::Setup, {"boom"}), "error encountered during setup hook: boom"},
      {Error(ErrorKind::PluginInitialization, {"path", "boom"}), "failed to initialize plugin `path`: boom"},
      {Error(ErrorKind::InvalidUrl, {"x"}), "invalid url: x"},
      {Error(ErrorKind::InvalidWindowUrl, {"x"}), "invalid window url: x"},
      {Error(ErrorKind::InvalidGlobPattern, {"["}), "invalid glob pattern: ["},
      {Error(ErrorKind::FailedToReceiveMessage), "failed to receive message"},
      {Error(ErrorKind::Menu, {"x"}), "menu error: x"},
      {Error(ErrorKind::NoParent), "path does not have a parent"},
      {Error(ErrorKind::NoExtension), "path does not have an extension"},
      {Error(ErrorKind::NoBasename), "path does not have a basename"},
      {Error(ErrorKind::CurrentDir, {"gone"}), "failed to read current dir: gone"},
      {Error(ErrorKind::UnknownPath), "unknown path"},
      {Error(ErrorKind::WindowNotFound), "window not found"},
      {Error(ErrorKind::BadResourceId, {"7"}), "The resource id 7 is invalid."},
      {Error(ErrorKind::WebviewNotFound), "webview not found"},
      {Error(ErrorKind::CannotDeserializeScope, {"x"}), "error deserializing scope: x"},
      {Error(ErrorKind::RandomBytes, {"EIO"}), "unable to generate random bytes from the operating system: EIO"},
      {Error(ErrorKind::InvokeKey), "bad __VEYRA_INVOKE_KEY__ value received in ipc message"},
      {Error(ErrorKind::IllegalEventName, {"a b"}),
       "only alphanumeric, '-', '/', ':', '_' permitted for event names: a b"},
      {Error(ErrorKind::UnexpectedWindowHandle), "unexpected window handle: not a native window of this platform"},
      {Error(ErrorKind::UnstableFeature), "this feature is only available in an unstable build"},
      {Error::other("disk full"), "disk full"},
  };
  // Stops the build when the kind count and the table differ in length, which also keeps the loop
  // below from indexing past the end of the rows.
  static_assert(std::size(rows) == kErrorKindCount, "one row per kind");
  for (std::size_t i = 0; i < kErrorKindCount; ++i) {
    // Catches a row in the wrong place or two rows of one kind, which the length check cannot see:
    // row 1 must hold the kind whose value is 1.
    EXPECT_EQ(rows[i].error.kind(), static_cast<ErrorKind>(i)) << "row " << i << " is not kind " << i;
    EXPECT_EQ(rows[i].error.text(), rows[i].text) << "kind " << i;
  }
}

}  // namespace
}  // namespace veyra
