#pragma once
// What a failed page load's error means, read from the domains and codes that
// WebKitGTK, libsoup and GIO report it with.

#include "veyra/facility/gtk/gtk_compat.hpp"
#include "veyra/facility/native_webview.hpp"

namespace veyra::facility::gtk {

// any thread.
LoadFailure load_failure_of(const GError* error);

}  // namespace veyra::facility::gtk
