#pragma once
// The bridge's two transports as the handlers a web view is prepared with:
// the "ipc" scheme and the script-message channel. Both parse the request,
// find the web view by label and hand the call to dispatch.

#include "veyra/app/app_handle.hpp"
#include "veyra/runtime/webview_attributes.hpp"

namespace veyra {

// The "ipc" scheme handler of every web view.
runtime::UriSchemeHandler ipc_scheme_handler(AppHandle app);

// The posted-message handler of every web view.
runtime::IpcHandler ipc_message_handler(AppHandle app);

}  // namespace veyra
