#include "veyra/facility/gtk/gtk_load_failure.hpp"

namespace veyra::facility::gtk {

LoadFailure load_failure_of(const GError* error) {
  if (error == nullptr) return LoadFailure::Other;
  // Seen from WebKitGTK 2.50 with libsoup 3: an unknown host comes as a
  // resolver error, a closed port as G_IO_ERROR_CONNECTION_REFUSED, an
  // unacceptable certificate (after load-failed-with-tls-errors) as a TLS error.
  if (error->domain == G_RESOLVER_ERROR) return LoadFailure::NameNotResolved;
  if (error->domain == G_TLS_ERROR) return LoadFailure::SecureConnectionFailed;
  if (error->domain == WEBKIT_POLICY_ERROR) return LoadFailure::PolicyRefused;
  if (error->domain == WEBKIT_NETWORK_ERROR) {
    return error->code == WEBKIT_NETWORK_ERROR_CANCELLED ? LoadFailure::Cancelled : LoadFailure::Other;
  }
  if (error->domain != G_IO_ERROR) return LoadFailure::Other;
  switch (error->code) {
    case G_IO_ERROR_CONNECTION_REFUSED: return LoadFailure::ConnectionRefused;
    case G_IO_ERROR_HOST_UNREACHABLE:
    case G_IO_ERROR_NETWORK_UNREACHABLE: return LoadFailure::Unreachable;
    case G_IO_ERROR_HOST_NOT_FOUND: return LoadFailure::NameNotResolved;
    case G_IO_ERROR_CONNECTION_CLOSED:  // also G_IO_ERROR_BROKEN_PIPE, the same code
    case G_IO_ERROR_NOT_CONNECTED: return LoadFailure::ConnectionLost;
    case G_IO_ERROR_TIMED_OUT: return LoadFailure::TimedOut;
    case G_IO_ERROR_CANCELLED: return LoadFailure::Cancelled;
    default: return LoadFailure::Other;
  }
}

}  // namespace veyra::facility::gtk
