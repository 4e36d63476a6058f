#pragma once
// The description of a web view before it is built: its attributes, its
// initialization scripts, its custom schemes and the application's handlers.

#include "veyra/config/color.hpp"
#include "veyra/config/window_config.hpp"
#include "veyra/config/window_effects.hpp"
#include "veyra/config/window_styles.hpp"
#include "veyra/facility/http.hpp"
#include "veyra/facility/native_webview.hpp"
#include "veyra/runtime/document_stamp.hpp"
#include "veyra/runtime/geometry.hpp"
#include "veyra/runtime/ids.hpp"
#include "veyra/runtime/offline_page.hpp"
#include "veyra/runtime/uri_scheme_responder.hpp"
#include "veyra/runtime/webview_dispatcher.hpp"
#include "veyra/url/url.hpp"

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace veyra::runtime {

using facility::InitializationScript;

struct WebviewAttributes {
  config::WebviewUrl url;
  std::optional<std::string> user_agent;
  std::vector<InitializationScript> initialization_scripts;
  std::optional<std::filesystem::path> data_directory;
  std::optional<std::string> additional_browser_args;  // carried; unused on this platform
  std::optional<std::filesystem::path> extensions_path;  // carried; unused on this platform
  std::optional<config::WindowEffectsConfig> window_effects;  // applied by the window layer
  std::optional<std::string> proxy_url;
  std::optional<Rect> bounds;
  std::optional<LogicalPosition<double>> traffic_light_position;
  std::shared_ptr<facility::PlatformWebviewConfiguration> webview_configuration;
  bool drag_drop_handler_enabled = true;
  bool clipboard = false;
  bool accept_first_mouse = false;
  bool incognito = false;
  bool transparent = false;
  bool focus = true;
  bool auto_resize = false;
  bool zoom_hotkeys_enabled = false;
  bool browser_extensions_enabled = false;  // carried; unused on this platform
  std::optional<std::array<std::uint8_t, 16>> data_store_identifier;
  bool use_https_scheme = false;
  std::optional<config::Color> background_color;
  bool javascript_disabled = false;
  bool allow_link_preview = true;
  bool general_autofill_enabled = true;
  std::optional<bool> devtools;
  std::optional<config::BackgroundThrottlingPolicy> background_throttling;

  // The attributes a window configuration gives its web view. The window key
  // "transparent" does not reach the web view on this platform.
  static WebviewAttributes from_config(const config::WindowConfig& config);
};

enum class WebviewKind : std::uint8_t {
  Content,  // fills its window
  Child,    // placed inside its window by bounds
};

enum class PageLoadEvent : std::uint8_t { Started, Finished };

namespace download_event {
struct Requested {
  url::Url url;
  std::filesystem::path* destination;  // never null; the handler may change it
};
struct Finished {
  url::Url url;
  std::optional<std::filesystem::path> path;
  bool success;
};
}  // namespace download_event
using DownloadEvent = std::variant<download_event::Requested, download_event::Finished>;

namespace new_window_response {
struct Allow {};
struct Deny {};
// Show the page in the first web view of this existing window.
struct Create {
  WindowId window;
};
}  // namespace new_window_response
using NewWindowResponse =
    std::variant<new_window_response::Allow, new_window_response::Deny, new_window_response::Create>;

// The IPC transport's request: the posting frame's URL, the posted text, and
// what the engine stamped on the post: the posting document's serialized
// origin and whether the main frame posted it. `document` is the stamp of the
// main-frame document the web view showed when the post arrived.
struct IpcRequest {
  std::string uri;
  facility::SharedText body;  // the engine's buffer, not a copy
  std::string origin = "null";
  bool main_frame = false;
  DocumentStamp document = 0;
};

// The application's handlers, all called on the main thread. Notifications
// (IPC messages, titles, page loads and document commits, finished downloads,
// a terminated content process) are called from the event loop after the engine reported them, in
// the engine's order; the decisions the engine waits for (navigation, new
// windows, a download's destination) and scheme requests are called while the
// engine waits. See webview_bridges.hpp.
using UriSchemeHandler =
    std::move_only_function<void(std::string_view label, facility::HttpRequest request, UriSchemeResponder responder)>;
using IpcHandler = std::move_only_function<void(DetachedWebview webview, IpcRequest request)>;
// A navigation, in any frame, as the application's handler sees it.
struct NavigationRequest {
  const url::Url& url;
  // Started by the application (see facility::NavigationAction); otherwise
  // asked for by a document in the view.
  bool by_application = false;
  bool user_gesture = false;
  // The address of the document the main frame shows (its last commit):
  // the page every document in the view belongs to. Empty before the first.
  std::string_view document_url;
};
using NavigationHandler = std::move_only_function<bool(const NavigationRequest& request)>;
using NewWindowHandler =
    std::move_only_function<NewWindowResponse(const url::Url& url, const facility::NewWindowFeatures& features)>;
using DocumentTitleChangedHandler = std::move_only_function<void(std::string_view title)>;
using WebResourceRequestHandler =
    std::move_only_function<void(const facility::HttpRequest& request, facility::HttpResponse& response)>;
using PageLoadHandler = std::move_only_function<void(const url::Url& url, PageLoadEvent event)>;
// Told the stamp of each document the main frame commits, just before the
// page-load handler hears of the commit.
using DocumentCommitHandler = std::move_only_function<void(DocumentStamp document)>;
using DownloadHandler = std::shared_ptr<std::function<bool(const DownloadEvent& event)>>;
using ContentProcessTerminateHandler = std::move_only_function<void()>;
// The page shown, in place of a page whose content process keeps crashing,
// instead of loading it yet again: it names the page and offers to reload it.
using CrashPageRenderer = std::move_only_function<std::string(const url::Url& page)>;

// A web view ready to be built; creation consumes it.
struct PendingWebview {
  WebviewAttributes webview_attributes;
  std::map<std::string, UriSchemeHandler> uri_scheme_protocols;
  std::string label;
  std::string url;  // resolved
  IpcHandler ipc_handler;
  NavigationHandler navigation_handler;
  NewWindowHandler new_window_handler;
  DocumentTitleChangedHandler document_title_changed_handler;
  WebResourceRequestHandler web_resource_request_handler;  // carried; not installed on this platform
  PageLoadHandler on_page_load_handler;
  DocumentCommitHandler on_document_commit_handler;
  DownloadHandler download_handler;
  ContentProcessTerminateHandler on_web_content_process_terminate_handler;
  // Given, a main-frame page that cannot be reached over the network is shown
  // as this page instead, and loaded again when the network comes back.
  OfflinePageRenderer offline_page;
  // Given, the default handler of a crashing content process shows this page
  // once the page has crashed too often (content_process_crashes.hpp).
  CrashPageRenderer crash_page;

  // Registers a custom scheme; a handler already registered under the name is replaced.
  void register_uri_scheme_protocol(std::string scheme, UriSchemeHandler handler) {
    uri_scheme_protocols.insert_or_assign(std::move(scheme), std::move(handler));
  }
};

}  // namespace veyra::runtime
