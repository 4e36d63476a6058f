#pragma once
// The floor of the bridge benchmark: a bare WebKitGTK web view of its own web
// context that shows the same page and answers the same requests with no
// bridge at all: its "ipc" scheme answers fixed bytes (or echoes the body)
// without reading headers, keys or commands, and its "ipc" script-message
// handler answers each post by evaluating a script that names the post's
// callback id.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

namespace veyra::bench {

class BridgeFloor {
 public:
  // main thread, after GTK is initialized. Opens a window showing `page` (the
  // HTML text) at "testapp://localhost/bench.html"; keeps its data under `data_dir`.
  BridgeFloor(std::string page, const std::string& data_dir);
  ~BridgeFloor();
  BridgeFloor(const BridgeFloor&) = delete;
  BridgeFloor& operator=(const BridgeFloor&) = delete;

  WebKitWebView* view() const { return view_; }
  // main thread. Closes the window.
  void close();

 private:
  static void on_page_request(WebKitURISchemeRequest* request, gpointer self);
  static void on_ipc_request(WebKitURISchemeRequest* request, gpointer self);
  static void on_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self);

  std::string page_;
  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
};

}  // namespace veyra::bench
