/*
 * Runs a web view's scripts, or queues them until its first commit, and finds web views by id.
 */
#include "veyra/runtime/webview_wrapper.hpp"

#include "veyra/runtime/window_wrapper.hpp"

namespace veyra::runtime {

NativeWebview::~NativeWebview() {
  // Destroyed before the release, so the label is not given back while the view still exists.
  view_.reset();
  if (store_) store_->release(key_, label_);
}

void WebviewWrapper::evaluate_script(std::string script) {
  if (!eval_queue->committed) {
    eval_queue->pending.push_back(std::move(script));
    return;
  }
  inner->view().evaluate_script(script);
}

void WebviewWrapper::evaluate_script_in(DocumentStamp stamp, std::string script) {
  if (document->stamp != stamp) return;
  evaluate_script(std::move(script));
}

WebviewWrapper* WindowWrapper::find_webview(WebviewId id) {
  for (auto& webview : webviews) {
    if (webview.id == id) return &webview;
  }
  return nullptr;
}

}  // namespace veyra::runtime
