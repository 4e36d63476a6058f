// What a failed load's error means, from the domains and codes WebKitGTK
// reports: a pure function, no display.

#include "veyra/facility/gtk/gtk_load_failure.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace veyra::facility::gtk {
namespace {

// Table test: each row builds a real GError and checks the reason load_failure_of gives for its
// domain and code. Codes are numbered separately in each domain, so a code means nothing without
// the domain beside it.
TEST(LoadFailureOf, ReadsTheEnginesErrors) {
  struct Row {
    GQuark domain;
    int code;
    LoadFailure reason;
  };
  // The domain macros are calls that return a quark registered at run time, so the table cannot be
  // constexpr. Cancellation appears under both GIO and WebKit, and both must give Cancelled; rows
  // that expect Other pin down errors with no reason of their own.
  const std::vector<Row> rows{
      {G_RESOLVER_ERROR, G_RESOLVER_ERROR_NOT_FOUND, LoadFailure::NameNotResolved},
      {G_RESOLVER_ERROR, G_RESOLVER_ERROR_TEMPORARY_FAILURE, LoadFailure::NameNotResolved},
      {G_IO_ERROR, G_IO_ERROR_HOST_NOT_FOUND, LoadFailure::NameNotResolved},
      {G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED, LoadFailure::ConnectionRefused},
      {G_IO_ERROR, G_IO_ERROR_HOST_UNREACHABLE, LoadFailure::Unreachable},
      {G_IO_ERROR, G_IO_ERROR_NETWORK_UNREACHABLE, LoadFailure::Unreachable},
      {G_IO_ERROR, G_IO_ERROR_CONNECTION_CLOSED, LoadFailure::ConnectionLost},
      {G_IO_ERROR, G_IO_ERROR_BROKEN_PIPE, LoadFailure::ConnectionLost},
      {G_IO_ERROR, G_IO_ERROR_TIMED_OUT, LoadFailure::TimedOut},
      {G_IO_ERROR, G_IO_ERROR_CANCELLED, LoadFailure::Cancelled},
      {G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED, LoadFailure::Other},
      {G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE, LoadFailure::SecureConnectionFailed},
      {G_TLS_ERROR, G_TLS_ERROR_HANDSHAKE, LoadFailure::SecureConnectionFailed},
      {WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED, LoadFailure::Cancelled},
      {WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL, LoadFailure::Other},
      {WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_USE_RESTRICTED_PORT, LoadFailure::PolicyRefused},
      {WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_SHOW_URI, LoadFailure::PolicyRefused},
      {WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_NETWORK, LoadFailure::Other},
  };
  for (const auto& row : rows) {
    // The message is the same in each row, so the reason can come from the domain and code alone.
    // The test owns the error and frees it below.
    GError* error = g_error_new_literal(row.domain, row.code, "text");
    EXPECT_EQ(load_failure_of(error), row.reason) << g_quark_to_string(row.domain) << " " << row.code;
    g_error_free(error);
  }
  // A missing error is valid input and counts as Other.
  EXPECT_EQ(load_failure_of(nullptr), LoadFailure::Other);
}

}  // namespace
}  // namespace veyra::facility::gtk
