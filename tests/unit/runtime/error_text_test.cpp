/*
 * Pins the display text of the runtime error kinds with a table in which a row's position doubles
 * as the numeric value of its kind. Kinds that carry a detail get a sample one, so the row shows
 * the fixed prefix and where the detail lands. A compile-time check ties the table's length to the
 * number of kinds, and the loop then compares kind and text row by row.
 */
#include "veyra/runtime/runtime_error.hpp"

#include <gtest/gtest.h>

namespace veyra::runtime {
namespace {

// One row per kind, in the enumeration's order.
TEST(RuntimeErrorText, EveryKindHasItsFixedText) {
  struct Row {
    Error error;
    const char* text;
  };
  const Row rows[] = {
      {Error(ErrorKind::CreateWebview, "no engine"), "failed to create webview: no engine"},
      {Error(ErrorKind::CreateWindow), "failed to create window"},
      {Error(ErrorKind::InvalidWindowLabel),
       "Window labels must only include alphanumeric characters, `-`, `/`, `:` and `_`."},
      {Error(ErrorKind::FailedToSendMessage), "failed to send message to the webview"},
      {Error(ErrorKind::FailedToReceiveMessage), "failed to receive message from webview"},
      {Error(ErrorKind::Json, "expected value"), "JSON error: expected value"},
      {Error(ErrorKind::InvalidIcon, "bad size"), "invalid icon: bad size"},
      {Error(ErrorKind::FailedToGetMonitor), "failed to get monitor"},
      {Error(ErrorKind::FailedToGetCursorPosition), "failed to get cursor position"},
      {Error(ErrorKind::InvalidHeaderName, "a b"), "Invalid header name: a b"},
      {Error(ErrorKind::InvalidHeaderValue, "\n"), "Invalid header value: \n"},
      {Error(ErrorKind::InvalidStatusCode, "1000"), "Invalid status code: 1000"},
      {Error(ErrorKind::InvalidMethod, "G ET"), "Invalid method: G ET"},
      {Error(ErrorKind::EventLoopClosed), "the event loop has been closed"},
      {Error(ErrorKind::InvalidProxyUrl), "Invalid proxy url"},
      {Error(ErrorKind::WindowNotFound), "window not found"},
      {Error(ErrorKind::FailedToRemoveDataStore), "failed to remove data store"},
      {Error(ErrorKind::WebviewRuntimeNotInstalled), "Could not find the webview runtime, make sure it is installed"},
  };
  // The loop below indexes the table up to the kind count, so a shorter table would be read past
  // its end. A new kind without a row stops the build here.
  static_assert(std::size(rows) == kErrorKindCount, "one row per kind");
  for (std::size_t i = 0; i < kErrorKindCount; ++i) {
    // The cast works because the enumerators run from zero without gaps. A row in the wrong place
    // fails here with its index.
    EXPECT_EQ(rows[i].error.kind(), static_cast<ErrorKind>(i)) << "row " << i << " is not kind " << i;
    EXPECT_EQ(rows[i].error.text(), rows[i].text) << "kind " << i;
  }
  // Formatting is a second way to the same text, so one kind is enough to show that both agree.
  EXPECT_EQ(fmt::format("{}", Error(ErrorKind::WindowNotFound)), "window not found");
}

}  // namespace
}  // namespace veyra::runtime
