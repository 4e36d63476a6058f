#pragma once
// Custom-scheme requests: from WebKit's request to our HttpRequest, and the
// responder that finishes the request with an HttpResponse.

#include "veyra/facility/gtk/gtk_compat.hpp"
#include "veyra/facility/native_webview.hpp"

#include <memory>

namespace veyra::facility::gtk {

// The request callback registered on every context: hands the request to the
// web view that made it, or fails it when no web view of ours claims it.
void route_scheme_request(WebKitURISchemeRequest* request, gpointer);

// main thread. Method, URI (percent-encoding kept) and headers; the body is
// read apart (gtk_request_body.hpp).
HttpRequest read_scheme_request(WebKitURISchemeRequest* request);

// Finishes one request. `alive` is the web view's liveness flag: once the view
// is gone, answering does nothing.
class GtkSchemeResponder final : public SchemeResponder {
 public:
  GtkSchemeResponder(WebKitURISchemeRequest* request, std::weak_ptr<const bool> alive);
  // Unanswered, the request fails. Off the main thread (only once the loop has
  // ended) WebKit must not be touched, so the request is left to the process's end.
  ~GtkSchemeResponder() override;
  void respond(HttpResponse response) override;
  // main thread. Fails the request with `reason` instead of answering it.
  void fail_with(const char* reason);

 private:
  bool view_alive() const;

  WebKitURISchemeRequest* request_;
  std::weak_ptr<const bool> alive_;
};

}  // namespace veyra::facility::gtk
