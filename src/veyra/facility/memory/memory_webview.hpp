/*
 * Declares the web view and the scheme responder of the in-memory desktop as thin handles over
 * shared records. The web view's simple setters store straight into its WebviewState, while calls
 * that involve the window list, the loop or a failure result are defined out of line. The
 * responder watches the same state to decide whether its answer still counts.
 */
#pragma once
// A native web view of the in-memory desktop: records what it was built with
// and everything the system asked of it.

#include "veyra/facility/memory/memory_desktop.hpp"

#include <memory>

namespace veyra::facility::memory {

class MemoryWebview final : public Webview {
 public:
  MemoryWebview(std::shared_ptr<Desktop> desktop, std::shared_ptr<WebviewState> state)
      : desktop_(std::move(desktop)), state_(std::move(state)) {}
  ~MemoryWebview() override;

  void evaluate_script(std::string_view script) override;
  LogicalRect bounds() const override { return state_->bounds; }
  std::expected<void, std::string> set_bounds(const LogicalRect& bounds) override;
  void set_background_color(std::optional<config::Color> color) override { state_->background_color = color; }
  void set_zoom(double scale) override { state_->zoom = scale; }
  // Marks the view alone; the desktop's key window, which decides a window's own focus, stays as
  // it is.
  void focus() override { state_->focused = true; }
  void set_visible(bool visible) override { state_->visible = visible; }
  // Counted per call, so repeated requests can be told apart from a single one.
  void print() override { ++state_->prints; }
  void clear_all_browsing_data() override { ++state_->data_clears; }
  std::expected<void, std::string> reparent(Window& window) override;
  std::expected<void, std::string> reload() override;
  void show_alternate_html(std::string_view html, std::string_view url) override;
  void cookies(std::optional<std::string> url, CookiesDone done) override;
  void set_cookie(const Cookie& cookie, CookieDone done) override;
  void delete_cookie(const Cookie& cookie, CookieDone done) override;

 private:
  std::shared_ptr<Desktop> desktop_;
  // Shared, so what was recorded stays readable by other holders after the view is destroyed.
  std::shared_ptr<WebviewState> state_;
};

// Answers into a SchemeExchange while its web view is alive.
class MemorySchemeResponder final : public SchemeResponder {
 public:
  MemorySchemeResponder(std::weak_ptr<WebviewState> webview, std::shared_ptr<SchemeExchange> exchange)
      : webview_(std::move(webview)), exchange_(std::move(exchange)) {}
  ~MemorySchemeResponder() override;
  void respond(HttpResponse response) override;

 private:
  bool webview_alive() const;

  // Weak, so a pending request does not keep the view's state in existence; an expired pointer
  // counts as a view that is gone.
  std::weak_ptr<WebviewState> webview_;
  // Shared, so the outcome survives the responder, whose destructor may be what writes it.
  std::shared_ptr<SchemeExchange> exchange_;
  // Makes the first answer final and tells the destructor whether the request was left unanswered.
  bool answered_ = false;
};

}  // namespace veyra::facility::memory
