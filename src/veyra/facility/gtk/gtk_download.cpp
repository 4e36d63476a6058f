#include "veyra/facility/gtk/gtk_download.hpp"

#include "veyra/core/log.hpp"
#include "veyra/facility/gtk/gtk_webview.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

namespace veyra::facility::gtk {
namespace {

constexpr std::string_view kTarget = "veyra::facility::gtk";

// One download of one of our web views, from its destination to its end.
struct Download {
  GtkNativeWebview* view;
  std::weak_ptr<const void> view_lifetime;
  std::string url;
  std::optional<std::filesystem::path> destination;
  bool failed = false;

  // The web view's callbacks, while it is there.
  WebviewCallbacks* callbacks() const { return view_lifetime.expired() ? nullptr : &view->callbacks(); }
};

// A destination WebKit can write to without harm, or nothing.
std::optional<std::filesystem::path> checked_destination(std::string_view url, std::filesystem::path destination) {
  if (destination.empty()) return std::nullopt;
  std::error_code ec;
  // WebKit takes only an absolute path (given another, it waits for ever).
  if (destination.is_relative()) destination = std::filesystem::absolute(destination, ec);
  if (ec) {
    log::warn(kTarget, "download of {} cancelled: no absolute destination ({})", url, ec.message());
    return std::nullopt;
  }
  // WebKit does not write over a file, but removes it when the download then
  // fails: a file that is there already is left alone, and nothing is saved.
  if (std::filesystem::exists(std::filesystem::symlink_status(destination, ec))) {
    log::warn(kTarget, "download of {} cancelled: {} exists", url, destination.string());
    return std::nullopt;
  }
  return destination;
}

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer data) {
  auto& d = *static_cast<Download*>(data);
  auto* callbacks = d.callbacks();
  std::optional<std::filesystem::path> destination;
  if (callbacks != nullptr && callbacks->download_started) {
    destination = callbacks->download_started(d.url, suggested != nullptr ? suggested : "");
  }
  if (destination) destination = checked_destination(d.url, std::move(*destination));
  if (!destination) {
    webkit_download_cancel(download);
    return TRUE;
  }
  d.destination = std::move(destination);
  webkit_download_set_destination(download, d.destination->c_str());
  return TRUE;
}

void on_failed(WebKitDownload*, GError* error, gpointer data) {
  auto& d = *static_cast<Download*>(data);
  d.failed = true;
  if (!g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) {
    log::warn(kTarget, "download of {} failed: {}", d.url, error != nullptr ? error->message : "");
  }
}

// WebKit emits it once, after `failed` when the download did not succeed.
void on_finished(WebKitDownload*, gpointer data) {
  auto& d = *static_cast<Download*>(data);
  auto* callbacks = d.callbacks();
  if (callbacks == nullptr || !callbacks->download_finished) return;
  const bool success = !d.failed && d.destination.has_value();
  callbacks->download_finished(d.url, success ? d.destination : std::nullopt, success);
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
  auto* owner = GtkNativeWebview::owner_of(webkit_download_get_web_view(download));
  if (owner == nullptr || !owner->callbacks().download_started) {
    webkit_download_cancel(download);
    return;
  }
  auto* d = new Download{owner, owner->lifetime(), {}, std::nullopt, false};
  if (auto* request = webkit_download_get_request(download)) {
    if (const char* uri = webkit_uri_request_get_uri(request)) d->url = uri;
  }
  // The record lives as long as the download object.
  g_object_set_data_full(G_OBJECT(download), "veyra-download", d,
                         +[](gpointer data) { delete static_cast<Download*>(data); });
  connect(download, "decide-destination", &on_decide_destination, d);
  connect(download, "failed", &on_failed, d);
  connect(download, "finished", &on_finished, d);
}

}  // namespace

void route_downloads(WebKitWebContext* context) {
  connect(context, "download-started", &on_download_started, nullptr);
}

bool response_is_download(WebKitResponsePolicyDecision* decision) {
  if (!webkit_response_policy_decision_is_mime_type_supported(decision)) return true;
  auto* response = webkit_response_policy_decision_get_response(decision);
  auto* headers = response != nullptr ? webkit_uri_response_get_http_headers(response) : nullptr;
  if (headers == nullptr) return false;
  char* disposition = nullptr;
  if (soup_message_headers_get_content_disposition(headers, &disposition, nullptr) == FALSE) return false;
  const bool attachment = disposition != nullptr && g_ascii_strcasecmp(disposition, "attachment") == 0;
  g_free(disposition);
  return attachment;
}

}  // namespace veyra::facility::gtk
