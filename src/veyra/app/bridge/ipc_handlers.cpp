/*
 * Turns the raw requests of two transports into dispatched calls, and responses into what each
 * transport carries: a scheme answer, or a script run in the calling document. Each handler owns
 * its reader and origin cache, and locks its weak manager pointer for the length of one request.
 * The document stamp is copied from the request into the parsed call, so that commands can tell
 * which document asked.
 */
#include "veyra/app/bridge/ipc_handlers.hpp"

#include "veyra/app/app_manager.hpp"
#include "veyra/app/bridge/dispatch.hpp"
#include "veyra/ipc/format_callback.hpp"
#include "veyra/ipc/invoke_request.hpp"
#include "veyra/ipc/json_reader.hpp"
#include "veyra/ipc/scheme_answer.hpp"

#include <memory>

namespace veyra {
namespace {

constexpr std::string_view kWebviewGoneText = "failed to acquire webview reference";

// What one transport handler keeps between requests (loop thread only).
struct TransportState {
  ipc::JsonReader reader;
  OriginCache origins;
};

}  // namespace

// The runtime keeps each web view's handlers, and the manager keeps the
// handles that keep the runtime: the handlers hold the manager weakly.
runtime::UriSchemeHandler ipc_scheme_handler(AppHandle app) {
  return [weak = std::weak_ptr<AppManager>(app.shared_manager()), state = std::make_unique<TransportState>()](
             std::string_view label, facility::HttpRequest request, runtime::UriSchemeResponder responder) {
    // Browsers send OPTIONS ahead of a cross-origin POST that needs permission; it carries no
    // call, so it is answered before the manager is looked up.
    if (request.method == "OPTIONS") return std::move(responder).respond(ipc::preflight_answer());
    if (request.method != "POST") return std::move(responder).respond(ipc::method_not_allowed_answer());
    const auto manager = weak.lock();
    const auto webview = manager ? manager->get_webview(label) : std::nullopt;
    if (!webview) return std::move(responder).respond(ipc::failure_answer(kWebviewGoneText));
    // Read now, because the request is moved into the parser on the next line.
    const auto document = request.document;
    auto parsed = ipc::parse_scheme_request(std::move(request), state->reader);
    if (!parsed) return std::move(responder).respond(ipc::failure_answer(parsed.error().text));
    parsed->document = document;
    // The reference points into the cache, not into `parsed`, so it survives the move of `parsed`
    // into dispatch.
    const acl::Origin& origin = state->origins.classify(parsed->origin, *manager);
    dispatch_invoke(*webview, std::move(*parsed), origin,
                    [responder = std::move(responder)](InvokeResponse response) mutable {
                      std::move(responder).respond(ipc::invoke_answer(std::move(response)));
                    });
  };
}

runtime::IpcHandler ipc_message_handler(AppHandle app) {
  return [weak = std::weak_ptr<AppManager>(app.shared_manager()), state = std::make_unique<TransportState>()](
             runtime::DetachedWebview detached, runtime::IpcRequest request) {
    const auto manager = weak.lock();
    if (!manager) return;
    // Empty when the manager has no web view of this label; the detached dispatcher then stands in
    // for sending the parse error or the failure.
    const auto webview = manager->get_webview(detached.label);
    // Everything said to the page goes to the document that posted, and only while it is shown.
    const auto& dispatcher = webview ? webview->dispatcher() : detached.dispatcher;
    auto parsed = ipc::parse_message(request.body, std::move(request.origin), request.main_frame, state->reader);
    if (!parsed) {
      (void)dispatcher.eval_script_in(request.document, ipc::json_error_console_script(parsed.error()));
      return;
    }
    // Settled as the scheme settles the same call.
    if (!webview) {
      // This has to wait until after parsing, because the callbacks to answer with come from the
      // message itself.
      const InvokeResponse gone = std::unexpected(boost::json::value(kWebviewGoneText));
      (void)dispatcher.eval_script_in(request.document, ipc::format_result(gone, parsed->callback, parsed->error));
      return;
    }
    parsed->document = request.document;
    const acl::Origin& origin = state->origins.classify(parsed->origin, *manager);
    // Copied out before `parsed` is moved into dispatch, since the responder needs them
    // afterwards.
    const CallbackFn callback = parsed->callback;
    const CallbackFn error = parsed->error;
    const auto bytes_as = parsed->scheme_answers ? ipc::BytesAnswer::kArrayBuffer : ipc::BytesAnswer::kNumbers;
    // Capturing `dispatcher` copies the object although the name is a reference here, so an answer
    // given after this handler returns does not depend on its locals.
    dispatch_invoke(*webview, std::move(*parsed), origin,
                    [dispatcher, document = request.document, callback, error, bytes_as](InvokeResponse response) {
                      (void)dispatcher.eval_script_in(document,
                                                      ipc::format_result(response, callback, error, bytes_as));
                    });
  };
}

}  // namespace veyra
