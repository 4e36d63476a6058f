#pragma once
// Bridges from the engine's callbacks to the application's handlers. Every
// callback that carries a URL parses it first; each has its own rule for a URL
// that does not parse.
//
// Notifications (posted messages, page loads, title changes, finished
// downloads, drags, a terminated content process) reach their handlers from
// the event loop, never inside the engine's signal, in the order the engine
// reported them; a notification still queued when the runtime goes is dropped.
// Decisions the engine waits for run at once, inside its signal: navigation
// (a URL rule, answered before the engine goes on), the new-window answer
// (which must hand back the related view) and a download's destination.

#include "veyra/facility/facility.hpp"
#include "veyra/runtime/runtime_context.hpp"
#include "veyra/runtime/webview_attributes.hpp"
#include "veyra/runtime/webview_wrapper.hpp"

#include <memory>
#include <string>

namespace veyra::runtime {

// Who a web view's bridges speak for. The engine's view keeps its bridges,
// and the runtime keeps the view, so the bridges hold the runtime weakly;
// once it is gone they do nothing.
struct BridgeTarget {
  WeakRuntimeContext context;
  std::shared_ptr<WindowIdCell> window_id;
  WebviewId webview_id = 0;
  std::string label;
  // The document the web view shows, read as each request arrives.
  std::shared_ptr<DocumentCell> document;
};

// An unparsable URL is allowed without asking the handler. The handler is
// told the address of the document the view shows.
decltype(facility::WebviewCallbacks::navigation) navigation_bridge(NavigationHandler handler,
                                                                   std::shared_ptr<const DocumentCell> document);

// An unparsable URL is denied. `Create` shows the page in the named window's
// first web view; a window without one denies.
decltype(facility::WebviewCallbacks::new_window) new_window_bridge(NewWindowHandler handler, WeakRuntimeContext context);

// The destination is proposed in the downloads directory (the current
// directory when there is none); the download goes ahead only when the handler
// answers true. An unparsable URL is refused.
decltype(facility::WebviewCallbacks::download_started) download_started_bridge(DownloadHandler handler,
                                                                               facility::Facility& facility);
// An unparsable URL is ignored.
decltype(facility::WebviewCallbacks::download_finished) download_finished_bridge(DownloadHandler handler,
                                                                                 WeakRuntimeContext context);

// The commit of a navigation is the page-load Started event; scripts that
// waited for the first commit run right after it. Finished follows the load's
// end. At the commit the web view's document stamp advances at once, inside
// the engine's callback, and `commit` is told the new stamp just before the
// page-load handler hears of it. Either handler may be empty; an unparsable
// URL skips the page-load handler only.
decltype(facility::WebviewCallbacks::load) page_load_bridge(PageLoadHandler handler, DocumentCommitHandler commit,
                                                            WeakRuntimeContext context,
                                                            std::shared_ptr<EvalQueue> queue,
                                                            std::shared_ptr<DocumentCell> document);

decltype(facility::WebviewCallbacks::title_changed) title_bridge(DocumentTitleChangedHandler handler,
                                                                 WeakRuntimeContext context);

// The document that ran in the ended process is gone: answers meant for it
// are dropped from here on. With a handler, the handler hears of it. Without
// one the page is reloaded at once, unless its crashes reach the limit of
// content_process_crashes.hpp: then `crash_page` is shown in its place (or,
// without one, the view is left as the crash left it, and that is logged).
decltype(facility::WebviewCallbacks::content_process_terminated) content_process_terminated_bridge(
    ContentProcessTerminateHandler handler, CrashPageRenderer crash_page, BridgeTarget target);

// Drops bodies that are not strings and messages whose frame URL is not a
// valid URL; otherwise hands the handler (if any) the web view and the request,
// stamped with the document the web view showed when the message arrived.
decltype(facility::WebviewCallbacks::script_message) ipc_bridge(IpcHandler handler, BridgeTarget target);

// Sends each drag to the loop: as a window event for a content web view, as a
// web view event for a child. Always takes the drag over.
decltype(facility::WebviewCallbacks::drag) drag_drop_bridge(BridgeTarget target, WebviewKind kind);

// Each request reaches the handler at once, stamped with the document the web
// view shows.
facility::SchemeHandler scheme_bridge(std::string scheme, UriSchemeHandler handler, BridgeTarget target);

}  // namespace veyra::runtime
