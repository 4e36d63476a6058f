#pragma once
// Native web views: browsing contexts, the settled description a web view is
// built from (with the callbacks through which the engine reports to the
// runtime), and the operations on a built web view. Every callback is called
// on the main thread; every member is main thread only unless it says otherwise.

#include "veyra/config/color.hpp"
#include "veyra/config/window_styles.hpp"
#include "veyra/core/dpi.hpp"
#include "veyra/facility/http.hpp"
#include "veyra/facility/shared_text.hpp"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace veyra::facility {

class Window;
class Webview;

// A browsing context: the engine's data store and process group for the web
// views built on it. Shared by the web views that use the same data directory.
class BrowsingContext {
 public:
  virtual ~BrowsingContext() = default;
};

struct BrowsingContextOptions {
  std::optional<std::filesystem::path> data_directory;  // none: the default store
  bool allows_automation = false;
};

// An engine-specific configuration object a web view may be built on.
class PlatformWebviewConfiguration {
 public:
  virtual ~PlatformWebviewConfiguration() = default;
};

// A rectangle in points.
struct LogicalRect {
  LogicalPosition<double> position;
  LogicalSize<double> size;
  friend bool operator==(const LogicalRect&, const LogicalRect&) = default;
};

struct WebviewSettings {
  std::optional<std::string> user_agent;
  bool incognito = false;
  bool transparent = false;
  bool focused = true;
  bool accept_first_mouse = false;
  bool clipboard = false;
  bool zoom_hotkeys_enabled = false;
  bool javascript_disabled = false;  // page scripts only; injected and evaluated scripts still run
  bool allow_link_preview = true;
  bool general_autofill_enabled = true;
  std::optional<bool> devtools;
  std::optional<config::Color> background_color;
  std::optional<config::BackgroundThrottlingPolicy> background_throttling;
  std::optional<std::array<std::uint8_t, 16>> data_store_identifier;
  std::optional<LogicalPosition<double>> traffic_light_position;
  friend bool operator==(const WebviewSettings&, const WebviewSettings&) = default;
};

// A script injected into every page at document start, in order, with whether
// only the main frame gets it.
struct InitializationScript {
  std::string script;
  bool for_main_frame_only = true;
  friend bool operator==(const InitializationScript&, const InitializationScript&) = default;
};

struct ProxyEndpoint {
  enum class Kind : std::uint8_t { Http, Socks5 };
  Kind kind = Kind::Http;
  std::string host;  // domain, dotted IPv4, or bracketed IPv6
  std::string port;  // decimal, or empty
  friend bool operator==(const ProxyEndpoint&, const ProxyEndpoint&) = default;
};

// Answers one custom-scheme request. Main thread only; answers once. Answering
// after the page or the web view is gone does nothing; destroying it unanswered
// fails the request. Once the loop has ended it may be destroyed on any thread.


// The request-body bytes one web view may hold at once over all its custom
// schemes: from the first byte read until the request is answered. Any thread.
class BodyBudget {
 public:
  explicit BodyBudget(std::size_t limit) : limit_(limit) {}
  std::size_t limit() const { return limit_; }
  std::size_t in_flight() const { return in_flight_.load(std::memory_order_relaxed); }
  // Takes `bytes` more; false, taking nothing, when that would pass the limit.
  bool take(std::size_t bytes) {
    std::size_t held = in_flight_.load(std::memory_order_relaxed);
    do {
      if (bytes > limit_ - held) return false;
    } while (!in_flight_.compare_exchange_weak(held, held + bytes, std::memory_order_relaxed));
    return true;
  }
  void give_back(std::size_t bytes) { in_flight_.fetch_sub(bytes, std::memory_order_relaxed); }

 private:
  const std::size_t limit_;
  std::atomic<std::size_t> in_flight_{0};
};

// Bytes taken from a budget, given back when it goes.
class BodyReservation {
 public:
  BodyReservation() = default;
  explicit BodyReservation(std::shared_ptr<BodyBudget> budget) : budget_(std::move(budget)) {}
  BodyReservation(BodyReservation&& other) noexcept
      : budget_(std::move(other.budget_)), bytes_(std::exchange(other.bytes_, 0)) {}
  BodyReservation& operator=(BodyReservation&& other) noexcept {
    if (this != &other) {
      release();
      budget_ = std::move(other.budget_);
      bytes_ = std::exchange(other.bytes_, 0);
    }
    return *this;
  }
  ~BodyReservation() { release(); }

  // Takes `bytes` more from the budget; false when the budget refuses. Without
  // a budget everything is granted.
  bool grow(std::size_t bytes) {
    if (budget_ && !budget_->take(bytes)) return false;
    bytes_ += bytes;
    return true;
  }
  void release() {
    if (budget_ && bytes_ > 0) budget_->give_back(bytes_);
    bytes_ = 0;
  }

 private:
  std::shared_ptr<BodyBudget> budget_;
  std::size_t bytes_ = 0;
};

class SchemeResponder {
 public:
  virtual ~SchemeResponder() = default;
  virtual void respond(HttpResponse response) = 0;
  // The request's body bytes stay counted as in flight until this responder goes.
  void hold(BodyReservation body) { body_ = std::move(body); }

 private:
  BodyReservation body_;
};

struct SchemeHandler {
  std::string scheme;
  // Called once the whole body has been read. A body that cannot be read fails
  // the request without calling it.
  std::move_only_function<void(HttpRequest, std::unique_ptr<SchemeResponder>)> handle;
  // Only pages of local schemes (this kind of scheme, files) may reach it: a
  // remote page can neither fetch from it, frame it nor navigate to it.
  bool local = false;
  // A body longer than this is not read to its end: the request is answered
  // with `too_large` instead of being handed to `handle`.
  std::size_t max_body = std::numeric_limits<std::size_t>::max();
  HttpResponse too_large{};
  // A body that would take the web view's requests past its budget
  // (WebviewDescription::body_budget) is not read further: the request is
  // answered with `over_budget` instead.
  HttpResponse over_budget{};
};

// A message posted on the script-message channel. `body` is empty when the
// page posted something that is not a string; it is the engine's own buffer
// where the engine allows, handed on without a copy.
struct ScriptMessage {
  std::string frame_url;  // the posting frame's own URL (a sub-frame's, not the page's)
  // The posting document's security origin as the engine holds it: "null" for
  // an opaque origin (sandboxed and data: frames); an about:blank or srcdoc
  // frame has its creator's. Never what the page says about itself.
  std::string origin;
  bool main_frame = false;  // posted by the main frame
  std::optional<SharedText> body;
};

// The navigation lifecycle of the main frame.
enum class LoadEvent : std::uint8_t { Started, Committed, Finished };

// Why the engine could not load a main-frame page, settled from the engine's
// own error.
enum class LoadFailure : std::uint8_t {
  NameNotResolved,         // the host name could not be resolved
  ConnectionRefused,       // nothing listens at the address
  Unreachable,             // no route to the host or its network
  ConnectionLost,          // the connection closed before the answer
  SecureConnectionFailed,  // TLS: an unacceptable certificate or a failed handshake
  TimedOut,
  Cancelled,     // stopped, or replaced by another load
  PolicyRefused, // the engine or the application refused it
  Other,
};

struct LoadFailed {
  std::string url;  // the address that failed
  LoadFailure reason = LoadFailure::Other;
  std::string message;  // the engine's own text, for logs
};

// Why a web view's content process ended.
enum class ContentProcessEnd : std::uint8_t {
  Crashed,
  ExceededMemoryLimit,
  TerminatedByApplication,  // the shell asked for it
};

// One navigation the engine asks about, in any frame. The engine does not say
// which frame navigates, nor which document asked for it.
struct NavigationAction {
  std::string_view url;
  // The application started it: the view's own start-up load, a reload or
  // load it asked for, or a browser-automation session's navigation. Anything
  // else was asked for by a document in the view.
  bool by_application = false;
  // The engine saw a user gesture (a click or a key) behind it.
  bool user_gesture = false;
};

struct NewWindowFeatures {
  std::optional<LogicalSize<double>> size;
  std::optional<LogicalPosition<double>> position;
  friend bool operator==(const NewWindowFeatures&, const NewWindowFeatures&) = default;
};

namespace new_window {
struct Allow {};
struct Deny {};
// The new page is shown in this existing web view.
struct Use {
  Webview* webview;
};
}  // namespace new_window
using NewWindowDecision = std::variant<new_window::Allow, new_window::Deny, new_window::Use>;

// Files dragged over the web view; positions in the view's coordinates, origin
// at the top left, as the toolkit reports them.
namespace drag {
struct Enter {
  std::vector<std::filesystem::path> paths;
  PhysicalPosition<std::int32_t> position;
};
struct Over {
  PhysicalPosition<std::int32_t> position;
};
struct Drop {
  std::vector<std::filesystem::path> paths;
  PhysicalPosition<std::int32_t> position;
};
struct Leave {};
}  // namespace drag
using DragEvent = std::variant<drag::Enter, drag::Over, drag::Drop, drag::Leave>;

// Engine callbacks. An empty callback is not installed; the facility then
// does the engine's default, except where noted.
struct WebviewCallbacks {
  // Every navigation action, in any frame. True lets it proceed.
  std::move_only_function<bool(const NavigationAction& action)> navigation;
  // A page asks for a new window. Not installed: no window opens.
  std::move_only_function<NewWindowDecision(std::string_view url, const NewWindowFeatures&)> new_window;
  // A download starts with the engine's suggested file name. The answer is the
  // destination, or nothing to cancel it. Not installed: downloads are cancelled.
  std::move_only_function<std::optional<std::filesystem::path>(std::string_view url, std::string_view suggested_name)>
      download_started;
  std::move_only_function<void(std::string_view url, std::optional<std::filesystem::path> path, bool success)>
      download_finished;
  std::move_only_function<void(LoadEvent event, std::string_view url)> load;
  // A main-frame load failed (a load that became a download is no failure).
  // The answer true means the callback showed content of its own in its place
  // (`show_alternate_html`); false lets the engine show its own error text.
  std::move_only_function<bool(const LoadFailed& failure)> load_failed;
  // The platform's network monitor reports the network reachable again.
  std::move_only_function<void()> network_available;
  std::move_only_function<void(std::string_view title)> title_changed;
  std::move_only_function<void(ContentProcessEnd why)> content_process_terminated;
  // Messages on the script-message channel named in the description.
  std::move_only_function<void(ScriptMessage)> script_message;
  // Files dragged over the view. Installed, it takes the drag over: the answer
  // true keeps the engine from handling the drop itself.
  std::move_only_function<bool(const DragEvent&)> drag;
};

enum class WebviewPlacement : std::uint8_t {
  Content,  // fills the window's content view and follows its size
  Child,    // placed inside the content view at `bounds`
};

struct WebviewDescription {
  std::shared_ptr<BrowsingContext> context;
  std::optional<std::string> url;  // none: the view starts empty
  std::shared_ptr<PlatformWebviewConfiguration> platform_configuration;
  WebviewSettings settings;
  bool automation = false;
  WebviewPlacement placement = WebviewPlacement::Content;
  std::optional<LogicalRect> bounds;
  // The engine applies a proxy to a whole browsing context: every web view of
  // a context must ask for the same one (or all for none), else creation fails.
  std::optional<ProxyEndpoint> proxy;
  std::vector<InitializationScript> scripts;
  std::string message_channel = "ipc";
  // The longest text, in bytes of UTF-8, a page may post on the channel. A
  // longer post is refused in the page, before it is converted or sent, with
  // a TypeError that names the limit: it never reaches the host.
  std::size_t max_message = std::numeric_limits<std::size_t>::max();
  std::vector<SchemeHandler> schemes;  // asynchronous custom schemes
  // Shared by every scheme of the view; none: bodies are not counted.
  std::shared_ptr<BodyBudget> body_budget;
  WebviewCallbacks callbacks;
};

struct Cookie {
  std::string name;
  std::string value;
  std::string domain;
  std::string path = "/";
  std::optional<double> expires;  // seconds since the epoch; none for a session cookie
  bool secure = false;
  bool http_only = false;
  friend bool operator==(const Cookie&, const Cookie&) = default;
};

using CookiesDone = std::move_only_function<void(std::expected<std::vector<Cookie>, std::string>)>;
using CookieDone = std::move_only_function<void(std::expected<void, std::string>)>;

// One native web view. Destroying the object removes the view. It may outlive
// its window (the toolkit destroys views with their window); its operations
// then do nothing.
class Webview {
 public:
  virtual ~Webview() = default;

  virtual void evaluate_script(std::string_view script) = 0;
  virtual LogicalRect bounds() const = 0;
  virtual std::expected<void, std::string> set_bounds(const LogicalRect& bounds) = 0;
  virtual void set_background_color(std::optional<config::Color> color) = 0;
  virtual void set_zoom(double scale) = 0;
  virtual void focus() = 0;
  virtual void set_visible(bool visible) = 0;
  virtual void print() = 0;
  virtual void clear_all_browsing_data() = 0;
  virtual std::expected<void, std::string> reparent(Window& window) = 0;
  virtual std::expected<void, std::string> reload() = 0;
  // Shows `html` in place of the page at `url`, whose load just failed or
  // whose content process just ended: the document has that page's address
  // and origin, adds no history entry, and its load is not reported through
  // the `load` callback. Reloading loads `url` itself again. Called from
  // `load_failed` or `content_process_terminated`.
  virtual void show_alternate_html(std::string_view html, std::string_view url) = 0;
  // Cookies of the view's data store; `url` limits them to one URL. Answered
  // later on the main thread.
  virtual void cookies(std::optional<std::string> url, CookiesDone done) = 0;
  virtual void set_cookie(const Cookie& cookie, CookieDone done) = 0;
  virtual void delete_cookie(const Cookie& cookie, CookieDone done) = 0;
};

}  // namespace veyra::facility
