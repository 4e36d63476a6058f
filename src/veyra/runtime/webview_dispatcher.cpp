/*
 * Turns calls made on any thread into messages that the main thread applies to one web view.
 * Setters go through `send` and report only whether the message went out; what fails later is
 * logged. Getters go through `query`, which carries a reply sender along and waits for the value.
 * Messages take their window from the shared id cell under its mutex, and `reparent` rewrites the
 * cell under that same mutex. Adding a listener and closing are posted to the queue instead, and
 * cookies are answered from an engine callback rather than from the operation itself.
 */
#include "veyra/runtime/webview_dispatcher.hpp"

#include "veyra/core/log.hpp"
#include "veyra/facility/native_window.hpp"
#include "veyra/runtime/window_wrapper.hpp"

namespace veyra::runtime {
namespace {

constexpr std::string_view kTarget = "veyra::runtime::webview";

// Recomputes a following child's ratios from its bounds and the content view.
void refresh_ratios(WebviewTarget& t) {
  // Held to the end of the function, so a caller must not hold the bounds mutex already.
  std::lock_guard lock(t.webview.bounds->mutex);
  // No value means the child does not follow the window, so there is nothing to refresh.
  if (!t.webview.bounds->value) return;
  const auto content = t.window.content_size();
  const auto b = t.webview.inner->view().bounds();
  // A content view without area keeps the old ratios instead of dividing by zero.
  if (content.width <= 0 || content.height <= 0) return;
  // A child at x 200 and 400 wide, in a content view 800 wide, gets x_rate 0.25 and width_rate
  // 0.5.
  t.webview.bounds->value = WebviewBounds{
      static_cast<float>(b.position.x / content.width), static_cast<float>(b.position.y / content.height),
      static_cast<float>(b.size.width / content.width), static_cast<float>(b.size.height / content.height)};
}

// An operation returns nothing to its sender, so the log is where its failure shows.
void log_failure(const std::expected<void, std::string>& result) {
  if (!result) log::error(kTarget, "{}", result.error());
}

}  // namespace

std::expected<void, Error> NativeWebviewDispatcher::send(
    std::move_only_function<void(WebviewTarget&)> operation) const {
  // Held across the send: a reparent on another thread either finishes before the id is read or
  // waits until this message is out.
  std::lock_guard lock(window_id_->mutex);
  return context_.send_user_message(
      message::Webview{window_id_->value, webview_id_, webview_message::Apply{std::move(operation)}});
}

template <typename T, typename F>
std::expected<T, Error> NativeWebviewDispatcher::query(F read) const {
  // The mutex goes to `request` with the builder, which therefore reads `value` directly; `get()`
  // would lock the same non-recursive mutex. The builder moves `read` away, so it can make one
  // message only.
  return context_.request<T>(window_id_->mutex, [&](ReplySender<T> reply) {
    return message::Webview{window_id_->value, webview_id_,
                            webview_message::Apply{[read = std::move(read), reply = std::move(reply)](
                                                       WebviewTarget& t) mutable { reply.send(read(t)); }}};
  });
}

std::expected<void, Error> NativeWebviewDispatcher::eval_script(std::string script) const {
  return send([script = std::move(script)](WebviewTarget& t) mutable { t.webview.evaluate_script(std::move(script)); });
}

std::expected<void, Error> NativeWebviewDispatcher::eval_script_in(DocumentStamp document, std::string script) const {
  // The stamp is compared when the operation runs, not here, so a navigation committed in between
  // drops the script although the send succeeded.
  return send([document, script = std::move(script)](WebviewTarget& t) mutable {
    t.webview.evaluate_script_in(document, std::move(script));
  });
}

ListenerId NativeWebviewDispatcher::on_webview_event(WebviewEventListener listener) const {
  const auto id = context_.next_webview_event_id().next();
  std::lock_guard lock(window_id_->mutex);
  (void)context_.post(
      message::Webview{window_id_->value, webview_id_, webview_message::AddEventListener{id, std::move(listener)}});
  return id;
}

std::expected<PhysicalPosition<std::int32_t>, Error> NativeWebviewDispatcher::position() const {
  return query<PhysicalPosition<std::int32_t>>(
      [](WebviewTarget& t) { return to_physical(t.webview.inner->view().bounds().position, t.window.scale_factor()); });
}

std::expected<PhysicalSize<std::uint32_t>, Error> NativeWebviewDispatcher::size() const {
  return query<PhysicalSize<std::uint32_t>>(
      [](WebviewTarget& t) { return to_physical(t.webview.inner->view().bounds().size, t.window.scale_factor()); });
}

std::expected<void, Error> NativeWebviewDispatcher::set_position(Position position) const {
  return send([position](WebviewTarget& t) {
    auto& view = t.webview.inner->view();
    // Starting from the current bounds keeps the size as it is; `set_size` keeps the position in
    // the same way.
    auto bounds = view.bounds();
    bounds.position = to_logical(position, t.window.scale_factor());
    log_failure(view.set_bounds(bounds));
    // Reads the bounds back from the view, so the ratios match its real place even when
    // `set_bounds` failed. With stale ratios a following child would return to its old place.
    refresh_ratios(t);
  });
}

std::expected<void, Error> NativeWebviewDispatcher::set_size(Size size) const {
  return send([size](WebviewTarget& t) {
    auto& view = t.webview.inner->view();
    auto bounds = view.bounds();
    bounds.size = to_logical(size, t.window.scale_factor());
    log_failure(view.set_bounds(bounds));
    refresh_ratios(t);
  });
}

std::expected<void, Error> NativeWebviewDispatcher::set_auto_resize(bool auto_resize) const {
  return send([auto_resize](WebviewTarget& t) {
    {
      // The inner scope frees the mutex before `refresh_ratios` locks it again; holding it on
      // would deadlock.
      std::lock_guard lock(t.webview.bounds->mutex);
      if (!auto_resize) {
        t.webview.bounds->value.reset();
        return;
      }
      // Zero ratios for the moment, but a present value is what takes `refresh_ratios` past its
      // early return.
      t.webview.bounds->value.emplace();
    }
    refresh_ratios(t);
  });
}

std::expected<void, Error> NativeWebviewDispatcher::set_background_color(std::optional<config::Color> color) const {
  return send([color](WebviewTarget& t) { t.webview.inner->view().set_background_color(color); });
}

std::expected<void, Error> NativeWebviewDispatcher::set_zoom(double scale) const {
  return send([scale](WebviewTarget& t) { t.webview.inner->view().set_zoom(scale); });
}

std::expected<void, Error> NativeWebviewDispatcher::set_focus() const {
  return send([](WebviewTarget& t) { t.webview.inner->view().focus(); });
}

std::expected<void, Error> NativeWebviewDispatcher::show() const {
  return send([](WebviewTarget& t) { t.webview.inner->view().set_visible(true); });
}

std::expected<void, Error> NativeWebviewDispatcher::hide() const {
  return send([](WebviewTarget& t) { t.webview.inner->view().set_visible(false); });
}

std::expected<void, Error> NativeWebviewDispatcher::print() const {
  return send([](WebviewTarget& t) { t.webview.inner->view().print(); });
}

std::expected<void, Error> NativeWebviewDispatcher::clear_all_browsing_data() const {
  return send([](WebviewTarget& t) { t.webview.inner->view().clear_all_browsing_data(); });
}

std::expected<void, Error> NativeWebviewDispatcher::reparent(WindowId window) const {
  // One lock covers both the send and the new id, so no dispatcher sharing the cell can send in
  // between with the old window. A failed send leaves the old id in place.
  std::lock_guard lock(window_id_->mutex);
  auto sent =
      context_.send_user_message(message::Webview{window_id_->value, webview_id_, webview_message::Reparent{window}});
  if (sent) window_id_->value = window;
  return sent;
}

std::expected<void, Error> NativeWebviewDispatcher::close() const {
  std::lock_guard lock(window_id_->mutex);
  return context_.post(message::Webview{window_id_->value, webview_id_, webview_message::Close{}});
}

std::expected<std::vector<facility::Cookie>, Error> NativeWebviewDispatcher::read_cookies(
    std::optional<std::string> url) const {
  using Answer = std::optional<std::vector<facility::Cookie>>;
  // The engine answers later on the main thread, which cannot wait for itself.
  if (context_.on_main_thread()) return std::unexpected(Error(ErrorKind::FailedToReceiveMessage));
  auto answer = context_.request<Answer>(window_id_->mutex, [&](ReplySender<Answer> reply) {
    return message::Webview{
        window_id_->value, webview_id_,
        webview_message::Apply{[url = std::move(url), reply = std::move(reply)](WebviewTarget& t) mutable {
          // The engine may answer after this operation has returned, so the reply moves into the
          // callback and is sent from there.
          t.webview.inner->view().cookies(
              std::move(url),
              [reply = std::move(reply)](std::expected<std::vector<facility::Cookie>, std::string> cookies) mutable {
                if (!cookies) {
                  log::error(kTarget, "failed to read cookies: {}", cookies.error());
                  // The empty answer still releases the waiting thread.
                  reply.send(std::nullopt);
                  return;
                }
                reply.send(std::move(*cookies));
              });
        }}};
  });
  if (!answer) return std::unexpected(std::move(answer.error()));
  // The caller sees one error kind for an engine failure; the engine's reason is only in the log.
  if (!*answer) return std::unexpected(Error(ErrorKind::FailedToReceiveMessage));
  return std::move(**answer);
}

std::expected<std::vector<facility::Cookie>, Error> NativeWebviewDispatcher::cookies() const {
  return read_cookies(std::nullopt);
}

std::expected<std::vector<facility::Cookie>, Error> NativeWebviewDispatcher::cookies_for_url(std::string url) const {
  return read_cookies(std::move(url));
}

std::expected<void, Error> NativeWebviewDispatcher::set_cookie(facility::Cookie cookie) const {
  return send([cookie = std::move(cookie)](WebviewTarget& t) {
    t.webview.inner->view().set_cookie(cookie, [](std::expected<void, std::string> done) {
      if (!done) log::error(kTarget, "failed to set cookie: {}", done.error());
    });
  });
}

std::expected<void, Error> NativeWebviewDispatcher::delete_cookie(facility::Cookie cookie) const {
  return send([cookie = std::move(cookie)](WebviewTarget& t) {
    t.webview.inner->view().delete_cookie(cookie, [](std::expected<void, std::string> done) {
      if (!done) log::error(kTarget, "failed to delete cookie: {}", done.error());
    });
  });
}

}  // namespace veyra::runtime
