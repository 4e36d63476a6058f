#pragma once
// The application's description of a web view: its label, its attributes and
// its handlers, each of which receives the Webview it belongs to.

#include "veyra/app/app_handle.hpp"
#include "veyra/app/app_error.hpp"
#include "veyra/app/plugin/plugin.hpp"
#include "veyra/config/window_config.hpp"
#include "veyra/runtime/webview_attributes.hpp"

#include <expected>
#include <functional>
#include <string>
#include <string_view>

namespace veyra {

class Webview;

class WebviewBuilder {
 public:
  using NavigationHandler = std::function<bool(const Webview&, const url::Url&)>;
  using PageLoadHandler = std::function<void(const Webview&, const PageLoadPayload&)>;
  using DownloadHandler = std::function<bool(const Webview&, const runtime::DownloadEvent&)>;
  using DocumentTitleChangedHandler = std::function<void(const Webview&, std::string_view)>;
  using NewWindowHandler =
      std::function<runtime::NewWindowResponse(const Webview&, const url::Url&, const facility::NewWindowFeatures&)>;

  WebviewBuilder(std::string label, config::WebviewUrl url);

  // The web view a window configuration describes: its label and its attributes.
  static WebviewBuilder from_config(const config::WindowConfig& config);

  const std::string& label() const { return label_; }
  runtime::WebviewAttributes& attributes() { return attributes_; }

  // A script of the web view's own, after every script the application adds.
  WebviewBuilder& initialization_script(std::string script, bool for_main_frame_only = true);
  WebviewBuilder& on_navigation(NavigationHandler handler);
  WebviewBuilder& on_page_load(PageLoadHandler handler);
  WebviewBuilder& on_download(DownloadHandler handler);
  WebviewBuilder& on_document_title_changed(DocumentTitleChangedHandler handler);
  WebviewBuilder& on_new_window(NewWindowHandler handler);
  // The page shown in place of a main-frame load that the network failed.
  WebviewBuilder& offline_page(runtime::OfflinePageRenderer renderer);

  // any thread. The pending web view for the window `window_label`: its label
  // checked, its URL the placeholder "veyra://localhost" until preparation
  // resolves it, and each handler wrapped to find its Webview by label. While
  // the web view is not recorded, events are dropped: a navigation is left to
  // the other hooks, a download and a new window are refused.
  std::expected<runtime::PendingWebview, Error> into_pending_webview(const AppHandle& app,
                                                                     std::string_view window_label) &&;

 private:
  std::string label_;
  runtime::WebviewAttributes attributes_;
  NavigationHandler navigation_handler_;
  PageLoadHandler page_load_handler_;
  DownloadHandler download_handler_;
  DocumentTitleChangedHandler document_title_changed_handler_;
  NewWindowHandler new_window_handler_;
  runtime::OfflinePageRenderer offline_page_;
};

}  // namespace veyra
