#pragma once
// The runtime's record of a built web view (main thread only), and the small
// shared cells its dispatchers and bridges hold.

#include "veyra/facility/native_webview.hpp"
#include "veyra/runtime/document_stamp.hpp"
#include "veyra/runtime/ids.hpp"
#include "veyra/runtime/listener_map.hpp"
#include "veyra/runtime/web_context.hpp"
#include "veyra/runtime/window_event.hpp"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace veyra::runtime {

// The window a web view lives in; every dispatcher clone shares it, so moving
// the web view updates them all.
struct WindowIdCell {
  explicit WindowIdCell(WindowId id) : value(id) {}
  std::mutex mutex;
  WindowId value;

  WindowId get() {
    std::lock_guard lock(mutex);
    return value;
  }
};

// A child web view's placement as fractions of its window's content view,
// kept while it follows the window's size.
struct WebviewBounds {
  float x_rate = 0;
  float y_rate = 0;
  float width_rate = 0;
  float height_rate = 0;
  friend bool operator==(const WebviewBounds&, const WebviewBounds&) = default;
};

struct WebviewBoundsCell {
  std::mutex mutex;
  std::optional<WebviewBounds> value;
};

// Scripts evaluated before the first navigation has committed wait here and
// run, in order, right after it. Main thread only.
struct EvalQueue {
  bool committed = false;
  std::vector<std::string> pending;
  // The engine's view, set once it is built. The queue is reached only from
  // the view's own callbacks and its wrapper, so the view outlives every use.
  facility::Webview* view = nullptr;
};

// The engine's web view. Its last release drops the view and gives the web
// view's label back to its browsing context.
class NativeWebview {
 public:
  NativeWebview(std::unique_ptr<facility::Webview> view, std::shared_ptr<WebContextStore> store, WebContextKey key,
                std::string label)
      : view_(std::move(view)), store_(std::move(store)), key_(std::move(key)), label_(std::move(label)) {}
  NativeWebview(const NativeWebview&) = delete;
  NativeWebview& operator=(const NativeWebview&) = delete;
  ~NativeWebview();

  facility::Webview& view() { return *view_; }

 private:
  std::unique_ptr<facility::Webview> view_;
  std::shared_ptr<WebContextStore> store_;
  WebContextKey key_;
  std::string label_;
};

struct WebviewWrapper {
  std::string label;
  WebviewId id = 0;
  // The data directory, or none when automation is on.
  WebContextKey context_key;
  std::shared_ptr<NativeWebview> inner;
  std::shared_ptr<WebContextStore> context_store;
  std::shared_ptr<WebviewListeners> listeners = std::make_shared<WebviewListeners>();
  std::shared_ptr<WebviewBoundsCell> bounds = std::make_shared<WebviewBoundsCell>();
  std::shared_ptr<EvalQueue> eval_queue = std::make_shared<EvalQueue>();
  std::shared_ptr<WindowIdCell> window_id;
  // The main-frame document the view shows now (advanced by its bridges).
  std::shared_ptr<const DocumentCell> document = std::make_shared<DocumentCell>();

  // main thread. Runs the script now, or after the first commit when that has not happened yet.
  void evaluate_script(std::string script);
  // main thread. Runs the script only while the view shows the document
  // stamped `stamp`; for any other document it is dropped.
  void evaluate_script_in(DocumentStamp stamp, std::string script);
};

}  // namespace veyra::runtime
