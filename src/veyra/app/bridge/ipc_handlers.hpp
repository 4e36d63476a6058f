#pragma once
// The bridge's two transports as the handlers a web view is prepared with:
// the "ipc" scheme and the script-message channel. Both parse the request,
// find the web view by label and hand the call to dispatch.

#include "veyra/app/app_handle.hpp"
#include "veyra/runtime/webview_attributes.hpp"

namespace veyra {

// The "ipc" scheme handler of every web view.
runtime::UriSchemeHandler ipc_scheme_handler(AppHandle app);

// The posted-message handler of every web view. Answers and console errors
// go only to the document that posted the message: one that reaches the web
// view after it has moved on to another document is dropped. A call whose web
// view is gone is answered as the scheme answers it.
runtime::IpcHandler ipc_message_handler(AppHandle app);

}  // namespace veyra
