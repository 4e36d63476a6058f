/*
 * Collects a web view's label, attributes and handlers through chained setters, then turns them
 * into the pending web view that the runtime is given. The conversion consumes the builder:
 * attributes and handlers are moved out, so it runs once, after the last setter. Each handler that
 * was set is wrapped in a closure holding a weak application handle and the label. When an event
 * arrives, the closure looks the web view up by that label, so it sees whatever is recorded at
 * that moment, and falls back to a fixed answer when there is none.
 */
#include "veyra/app/webview_builder.hpp"

#include "veyra/app/app_manager.hpp"
#include "veyra/app/webview_manager.hpp"
#include "veyra/runtime/pending_window.hpp"

#include <memory>

namespace veyra {
namespace {

// Calls `handler` with the web view recorded under `label`, or answers
// `absent` when the application or the web view is gone.
template <typename Result, typename Call>
Result with_webview(const WeakAppHandle& weak, const std::string& label, Result absent, Call&& call) {
  // The strong handle stays in scope until `call` returns, so the application outlives the handler
  // it is running.
  auto app = weak.lock();
  if (!app) return absent;
  auto webview = app->manager().get_webview(label);
  if (!webview) return absent;
  return call(*webview);
}

}  // namespace

WebviewBuilder::WebviewBuilder(std::string label, config::WebviewUrl url) : label_(std::move(label)) {
  attributes_.url = std::move(url);
}

WebviewBuilder WebviewBuilder::from_config(const config::WindowConfig& config) {
  WebviewBuilder builder(config.label, config.url);
  // Replaces the whole attribute set, including the URL the constructor stored, so setters that
  // touch attributes must come after this.
  builder.attributes_ = runtime::WebviewAttributes::from_config(config);
  return builder;
}

WebviewBuilder& WebviewBuilder::initialization_script(std::string script, bool for_main_frame_only) {
  // Repeated calls accumulate and keep their order, whereas a second call to a handler setter
  // below replaces the first handler.
  attributes_.initialization_scripts.push_back(InitializationScript{std::move(script), for_main_frame_only});
  return *this;
}
WebviewBuilder& WebviewBuilder::on_navigation(NavigationHandler handler) {
  navigation_handler_ = std::move(handler);
  return *this;
}
WebviewBuilder& WebviewBuilder::on_page_load(PageLoadHandler handler) {
  page_load_handler_ = std::move(handler);
  return *this;
}
WebviewBuilder& WebviewBuilder::on_download(DownloadHandler handler) {
  download_handler_ = std::move(handler);
  return *this;
}
WebviewBuilder& WebviewBuilder::on_document_title_changed(DocumentTitleChangedHandler handler) {
  document_title_changed_handler_ = std::move(handler);
  return *this;
}
WebviewBuilder& WebviewBuilder::on_new_window(NewWindowHandler handler) {
  new_window_handler_ = std::move(handler);
  return *this;
}
WebviewBuilder& WebviewBuilder::offline_page(runtime::OfflinePageRenderer renderer) {
  offline_page_ = std::move(renderer);
  return *this;
}

std::expected<runtime::PendingWebview, Error> WebviewBuilder::into_pending_webview(const AppHandle& app,
                                                                                   std::string_view) && {
  // Checked before anything is moved out, so a refused label leaves the builder's attributes and
  // handlers intact.
  if (!runtime::is_valid_label(label_)) return std::unexpected(Error(runtime::Error(runtime::ErrorKind::InvalidWindowLabel)));

  runtime::PendingWebview pending;
  // Copied rather than moved, because each wrapper below captures label_ again.
  pending.label = label_;
  pending.url = std::string(kAppUrlBase);
  pending.webview_attributes = std::move(attributes_);
  pending.offline_page = std::move(offline_page_);

  // The runtime keeps these handlers, so they hold the application weakly.
  const WeakAppHandle weak(app);
  // An unset handler stays empty in the result. Wrapping it anyway would give a non-empty function
  // that throws std::bad_function_call when invoked, and would defeat the emptiness tests made
  // during preparation.
  if (navigation_handler_) {
    pending.navigation_handler = [weak, label = label_, handler = std::move(navigation_handler_)](
                                     const runtime::NavigationRequest& request) {
      return with_webview(weak, label, true, [&](const Webview& webview) { return handler(webview, request.url); });
    };
  }
  if (page_load_handler_) {
    pending.on_page_load_handler = [weak, label = label_, handler = std::move(page_load_handler_)](
                                       const url::Url& url, runtime::PageLoadEvent event) {
      // The zeros only give with_webview a result type, since it cannot return void here; the
      // value is discarded.
      with_webview(weak, label, 0, [&](const Webview& webview) {
        handler(webview, PageLoadPayload{std::string(url.href()), event});
        return 0;
      });
    };
  }
  if (download_handler_) {
    pending.download_handler = std::make_shared<std::function<bool(const runtime::DownloadEvent&)>>(
        [weak, label = label_, handler = std::move(download_handler_)](const runtime::DownloadEvent& event) {
          return with_webview(weak, label, false, [&](const Webview& webview) { return handler(webview, event); });
        });
  }
  if (document_title_changed_handler_) {
    pending.document_title_changed_handler = [weak, label = label_, handler = std::move(document_title_changed_handler_)](
                                                 std::string_view title) {
      with_webview(weak, label, 0, [&](const Webview& webview) {
        handler(webview, title);
        return 0;
      });
    };
  }
  if (new_window_handler_) {
    pending.new_window_handler = [weak, label = label_, handler = std::move(new_window_handler_)](
                                     const url::Url& url, const facility::NewWindowFeatures& features) {
      // Deny is wrapped in NewWindowResponse explicitly because Result is deduced from this
      // argument, and the handler's answer must convert to it.
      return with_webview(weak, label, runtime::NewWindowResponse(runtime::new_window_response::Deny{}),
                          [&](const Webview& webview) { return handler(webview, url, features); });
    };
  }
  return pending;
}

}  // namespace veyra
