/*
 * Wraps the application's handlers into the callbacks the engine calls. Decisions and scheme
 * requests run the handler while the engine waits; titles, page loads, commits, finished downloads
 * and posted messages are queued through post_notification and run later from the loop. The
 * bridges of a web view meet in a shared document cell: commits and content process ends renew its
 * stamp, the navigation bridge reads its address, and the IPC and scheme bridges put its stamp on
 * what they pass on. Where a bridge needs the runtime it holds it weakly and locks it per call, so
 * a callback does not keep the runtime alive.
 */
#include "veyra/runtime/webview_bridges.hpp"

#include "veyra/core/log.hpp"
#include "veyra/runtime/content_process_crashes.hpp"
#include "veyra/runtime/download_path.hpp"
#include "veyra/runtime/main_thread_context.hpp"
#include "veyra/runtime/uri_scheme_responder.hpp"
#include "veyra/runtime/webview_dispatcher.hpp"

namespace veyra::runtime {
namespace {

constexpr std::string_view kTarget = "veyra::runtime::webview";

// Merges several lambdas into one visitor by inheriting all their call operators; std::visit picks
// the one that matches the alternative held.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};

PhysicalPosition<double> to_position(PhysicalPosition<std::int32_t> p) {
  return {static_cast<double>(p.x), static_cast<double>(p.y)};
}

// Each lambda names DragDropEvent as its return type because std::visit needs one common type from
// all alternatives. Leave carries neither paths nor a position.
DragDropEvent to_drag_drop_event(const facility::DragEvent& event) {
  return std::visit(Overloaded{
                        [](const facility::drag::Enter& e) -> DragDropEvent {
                          return drag_drop::Enter{e.paths, to_position(e.position)};
                        },
                        [](const facility::drag::Over& e) -> DragDropEvent {
                          return drag_drop::Over{to_position(e.position)};
                        },
                        [](const facility::drag::Drop& e) -> DragDropEvent {
                          return drag_drop::Drop{e.paths, to_position(e.position)};
                        },
                        [](const facility::drag::Leave&) -> DragDropEvent { return drag_drop::Leave{}; },
                    },
                    event);
}

// Runs `notify` from the loop, after the work already queued there, so that a
// user callback never runs inside the engine's signal and notifications keep
// the order the engine gave them in (drags travel the same queue). Dropped
// when the runtime or its loop is gone.
void post_notification(const WeakRuntimeContext& weak, std::move_only_function<void()> notify) {
  // The lock succeeds only while the runtime lives. `notify` runs after the engine's callback has
  // returned, so it must own its data: the callers copy or move string views into strings or
  // parsed URLs first.
  auto context = weak.lock();
  if (!context) return;
  (void)context->post(message::Task{std::move(notify)});
}

}  // namespace

// The handler is called unchecked and so must be set. The cell is shared rather than copied, so
// each navigation sees the address of the last commit, not the one from when the bridge was built.
decltype(facility::WebviewCallbacks::navigation) navigation_bridge(NavigationHandler handler,
                                                                   std::shared_ptr<const DocumentCell> document) {
  return [handler = std::move(handler), document = std::move(document)](const facility::NavigationAction& action) mutable {
    auto url = url::Url::parse(action.url);
    if (!url) return true;
    // The request refers to the local `url` and views the cell's address, so a handler must copy
    // what it wants to keep after returning.
    return handler(NavigationRequest{*url, action.by_application, action.user_gesture, document->url});
  };
}

// The engine needs the decision as the return value, so the handler runs here directly instead of
// through the queue.
decltype(facility::WebviewCallbacks::new_window) new_window_bridge(NewWindowHandler handler,
                                                                   WeakRuntimeContext weak_context) {
  return [handler = std::move(handler), weak_context = std::move(weak_context)](
             std::string_view text, const facility::NewWindowFeatures& features) mutable -> facility::NewWindowDecision {
    auto url = url::Url::parse(text);
    auto context = weak_context.lock();
    // Without a parsed address or a living runtime the handler is not asked and the window is
    // denied.
    if (!url || !context) return facility::new_window::Deny{};
    auto response = handler(*url, features);
    return std::visit(
        Overloaded{
            [](new_window_response::Allow&) -> facility::NewWindowDecision { return facility::new_window::Allow{}; },
            [](new_window_response::Deny&) -> facility::NewWindowDecision { return facility::new_window::Deny{}; },
            [&](new_window_response::Create& create) -> facility::NewWindowDecision {
              // The window is looked up after the handler has answered, so one that the handler
              // itself closed or created is seen in its current state.
              auto& windows = context->main_thread().windows();
              auto it = windows.find(create.window);
              // Three cases end in a denial: an unknown window id, a window without web views, and
              // a record whose native window is gone.
              if (it == windows.end() || it->second.webviews.empty() || !it->second.inner) {
                log::error(kTarget, "window {} has no web view to show the new page in", create.window);
                return facility::new_window::Deny{};
              }
              return facility::new_window::Use{&it->second.webviews.front().inner->view()};
            },
        },
        response);
  };
}

// `facility` is held by reference and must outlive the returned callback. The handler is a shared
// pointer, so the started and finished bridges can call the same function.
decltype(facility::WebviewCallbacks::download_started) download_started_bridge(DownloadHandler handler,
                                                                               facility::Facility& facility) {
  return [handler = std::move(handler), &facility](
             std::string_view text, std::string_view suggested) -> std::optional<std::filesystem::path> {
    auto url = url::Url::parse(text);
    if (!url) return std::nullopt;
    std::error_code ignored;
    // value_or evaluates its argument even when a downloads directory exists; the error_code
    // overload keeps a failing current_path from throwing there.
    auto directory = facility.downloads_directory().value_or(std::filesystem::current_path(ignored));
    auto destination = propose_download_path(directory, suggested);
    // The handler gets a pointer to this local and may rewrite it, which is why `destination` is
    // read only after the call. The pointer is dead once the callback returns.
    if (!(*handler)(download_event::Requested{std::move(*url), &destination})) return std::nullopt;
    return destination;
  };
}

decltype(facility::WebviewCallbacks::download_finished) download_finished_bridge(DownloadHandler handler,
                                                                                 WeakRuntimeContext context) {
  return [handler = std::move(handler), context = std::move(context)](
             std::string_view text, std::optional<std::filesystem::path> path, bool success) {
    auto url = url::Url::parse(text);
    if (!url) return;
    // `handler` is copied, not moved, since this callback runs again for the next download.
    post_notification(context, [handler, url = std::move(*url), path = std::move(path), success]() mutable {
      (*handler)(download_event::Finished{std::move(url), std::move(path), success});
    });
  };
}

decltype(facility::WebviewCallbacks::load) page_load_bridge(PageLoadHandler handler, DocumentCommitHandler commit,
                                                            WeakRuntimeContext context,
                                                            std::shared_ptr<EvalQueue> queue,
                                                            std::shared_ptr<DocumentCell> document) {
  // A move-only handler cannot be copied into several queued tasks, so it is put behind a shared
  // pointer. An absent handler stays null and is skipped below.
  auto shared = handler ? std::make_shared<PageLoadHandler>(std::move(handler)) : nullptr;
  auto on_commit = commit ? std::make_shared<DocumentCommitHandler>(std::move(commit)) : nullptr;
  return [handler = std::move(shared), on_commit = std::move(on_commit), context = std::move(context),
          queue = std::move(queue), document = std::move(document)](facility::LoadEvent event, std::string_view text) {
    // The engine's Started is dropped; the application's Started is told at the commit. Started,
    // Committed, Finished from the engine thus reach the handler as Started, Finished.
    if (event == facility::LoadEvent::Started) return;
    if (event == facility::LoadEvent::Committed) {
      // Requests that arrive from here on belong to the new document, even
      // while the notification below still waits in the queue.
      document->stamp = next_document_stamp();
      document->url = text;
      // Posted before the page-load notification below, so the queue delivers the stamp first. The
      // stamp is captured by value: a further commit before the task runs does not change what
      // this one reports.
      if (on_commit) post_notification(context, [on_commit, stamp = document->stamp] { (*on_commit)(stamp); });
    }
    if (handler) {
      // An address that does not parse skips only the page-load handler; the stamp, the commit
      // notification and the queued scripts do not depend on it.
      if (auto url = url::Url::parse(text)) {
        const auto kind = event == facility::LoadEvent::Committed ? PageLoadEvent::Started : PageLoadEvent::Finished;
        post_notification(context, [handler, url = std::move(*url), kind] { (*handler)(url, kind); });
      }
    }
    // Only the first commit flushes the scripts that waited for a document; later commits find
    // `committed` set.
    if (event == facility::LoadEvent::Committed && !queue->committed) {
      queue->committed = true;
      // The list is emptied before the scripts run, in the order they were queued, so the loop
      // walks a private copy that nothing else can alter.
      auto pending = std::exchange(queue->pending, {});
      if (queue->view != nullptr) {
        for (const auto& script : pending) queue->view->evaluate_script(script);
      }
    }
  };
}

decltype(facility::WebviewCallbacks::title_changed) title_bridge(DocumentTitleChangedHandler handler,
                                                                 WeakRuntimeContext context) {
  return [handler = std::make_shared<DocumentTitleChangedHandler>(std::move(handler)),
          context = std::move(context)](std::string_view title) {
    post_notification(context, [handler, title = std::string(title)] { (*handler)(title); });
  };
}

// With an application handler the bridge only renews the stamp and notifies; reloading is then
// left to that handler. Without one the bridge itself reloads the page, or stops doing so when the
// crash history says so.
decltype(facility::WebviewCallbacks::content_process_terminated) content_process_terminated_bridge(
    ContentProcessTerminateHandler handler, CrashPageRenderer crash_page, BridgeTarget target) {
  if (handler) {
    return [handler = std::make_shared<ContentProcessTerminateHandler>(std::move(handler)),
            target = std::move(target)](facility::ContentProcessEnd) {
      // The document ended with its process, so requests that arrive from now on must not carry
      // its stamp.
      target.document->stamp = next_document_stamp();
      post_notification(target.context, [handler] { (*handler)(); });
    };
  }
  // The history lives in the callback, hence `mutable`: it carries over from one crash to the next
  // and belongs to this web view alone.
  return [crash_page = std::move(crash_page), target = std::move(target),
          history = CrashHistory()](facility::ContentProcessEnd why) mutable {
    target.document->stamp = next_document_stamp();
    auto context = target.context.lock();
    if (!context) return;
    auto& windows = context->main_thread().windows();
    // The window id is read at the time of the crash, through the shared cell, and not remembered
    // from when the bridge was built.
    auto window = windows.find(target.window_id->get());
    if (window == windows.end()) {
      log::error(kTarget, "failed to get window");
      return;
    }
    auto* webview = window->second.find_webview(target.webview_id);
    if (webview == nullptr) {
      log::error(kTarget, "failed to find webview");
      return;
    }
    auto& view = webview->inner->view();
    if (history.gives_up(why, CrashHistory::Clock::now())) {
      // The cell still holds the address of the last commit, which is the page that crashed. If it
      // does not parse, or no renderer was given, the crash is only logged and nothing is loaded.
      auto page = url::Url::parse(target.document->url);
      log::error(kTarget, "the page {} crashed {} times within {} s; it is not loaded again until the user asks",
                 target.document->url, kCrashesBeforeGivingUp, kCrashWindow.count());
      if (crash_page && page) view.show_alternate_html(crash_page(*page), page->href());
      return;
    }
    if (auto reloaded = view.reload(); !reloaded) log::error(kTarget, "{}", reloaded.error());
  };
}

decltype(facility::WebviewCallbacks::script_message) ipc_bridge(IpcHandler handler, BridgeTarget target) {
  // Without a handler the engine still gets a callable, one that discards the message.
  if (!handler) return [](facility::ScriptMessage) {};
  auto shared = std::make_shared<IpcHandler>(std::move(handler));
  return [handler = std::move(shared), target = std::make_shared<const BridgeTarget>(std::move(target))](
             facility::ScriptMessage message) {
    if (!message.body) return;
    // The parse is only a check: its result is discarded and the handler receives the address as
    // the engine wrote it.
    if (!url::Url::parse(message.frame_url)) return;
    // The stamp is read now, not when the task runs. A message posted under stamp 7 keeps 7 even
    // if a new document commits while the task waits in the queue.
    post_notification(target->context, [handler, target, request = IpcRequest{std::move(message.frame_url),
                                                                               std::move(*message.body),
                                                                               std::move(message.origin),
                                                                               message.main_frame,
                                                                               target->document->stamp}]() mutable {
      // Locked again, because the runtime may have gone between the post and this run.
      auto context = target->context.lock();
      if (!context) return;
      DetachedWebview webview{target->label, NativeWebviewDispatcher(target->window_id, target->webview_id, *context)};
      (*handler)(std::move(webview), std::move(request));
    });
  };
}

decltype(facility::WebviewCallbacks::drag) drag_drop_bridge(BridgeTarget target, WebviewKind kind) {
  return [target = std::move(target), kind](const facility::DragEvent& native) {
    auto context = target.context.lock();
    if (!context) return true;
    auto event = to_drag_drop_event(native);
    // Held until the message is posted, so that the id read here and the queueing form one step
    // for whoever changes the id under the same mutex.
    std::lock_guard lock(target.window_id->mutex);
    // A web view that fills its window reports the drag as an event of the window; a child reports
    // it as its own.
    WebviewPayload payload = kind == WebviewKind::Content
                                 ? WebviewPayload(WindowEvent(window_event::DragDrop{std::move(event)}))
                                 : WebviewPayload(WebviewEvent(webview_event::DragDrop{std::move(event)}));
    (void)context->post(message::Webview{target.window_id->value, target.webview_id, std::move(payload)});
    return true;
  };
}

// The handler is called at once but need not answer at once: it receives ownership of the
// responder and can respond later, from any thread.
facility::SchemeHandler scheme_bridge(std::string scheme, UriSchemeHandler handler, BridgeTarget target) {
  return facility::SchemeHandler{
      std::move(scheme),
      [handler = std::move(handler), target = std::move(target)](
          facility::HttpRequest request, std::unique_ptr<facility::SchemeResponder> responder) mutable {
        auto context = target.context.lock();
        if (!context) return;  // the engine's responder fails the request
        // Set before the request is moved into the handler, so the request names the document
        // shown when it arrived, whenever it is answered.
        request.document = target.document->stamp;
        handler(target.label, std::move(request), UriSchemeResponder(*context, std::move(responder)));
      }};
}

}  // namespace veyra::runtime
