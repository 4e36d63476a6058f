#include "veyra/facility/gtk/gtk_automation.hpp"

#include "veyra/core/log.hpp"
#include "veyra/core/thread_check.hpp"

namespace veyra::facility::gtk {
namespace {

constexpr std::string_view kTarget = "veyra::facility::gtk::automation";

// The size of a window opened for a session, which gives none.
constexpr int kSessionWindowWidth = 800;
constexpr int kSessionWindowHeight = 600;

}  // namespace

struct AutomationState {
  ApplicationInfo info;
  // The first web view built under automation, until a session has taken it.
  GWeakRef first_view;
  bool first_taken = false;

  AutomationState() { g_weak_ref_init(&first_view, nullptr); }
  ~AutomationState() { g_weak_ref_clear(&first_view); }
  AutomationState(const AutomationState&) = delete;
  AutomationState& operator=(const AutomationState&) = delete;
};

namespace {

using StateRef = std::shared_ptr<AutomationState>;

// What a session's handlers need: the shared state and the context the session
// runs on (which owns the session, so it outlives the handlers).
struct SessionData {
  StateRef state;
  WebKitWebContext* context;
};

void release_state(gpointer data, GClosure*) { delete static_cast<StateRef*>(data); }
void release_session(gpointer data, GClosure*) { delete static_cast<SessionData*>(data); }

// A session closed the view (or its page called window.close()): its window
// closes as if its close button had been pressed.
void on_close(WebKitWebView* view, gpointer) {
  auto* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
  if (GTK_IS_WINDOW(toplevel)) gtk_window_close(GTK_WINDOW(toplevel));
}

// A view of the session's own, on its context, in a window of its own that we
// do not manage: both go when the session closes the view.
WebKitWebView* open_session_window(WebKitWebContext* context) {
  auto* view = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "is-controlled-by-automation", TRUE, nullptr));
  auto* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), kSessionWindowWidth, kSessionWindowHeight);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  connect(view, "close", +[](WebKitWebView*, gpointer win) { gtk_widget_destroy(GTK_WIDGET(win)); }, window);
  gtk_widget_show_all(window);
  return view;
}

// The view is kept by its window: WebKit takes no reference of ours.
WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer data) {
  auto& session = *static_cast<SessionData*>(data);
  auto& state = *session.state;
  if (!state.first_taken) {
    state.first_taken = true;
    auto* first = static_cast<WebKitWebView*>(g_weak_ref_get(&state.first_view));
    if (first != nullptr) {
      const bool usable = webkit_web_view_get_context(first) == session.context;
      g_object_unref(first);  // still held by its window
      if (usable) return first;
      log::warn(kTarget, "the main web view is on another context than the session; opening a new window");
    }
  }
  return open_session_window(session.context);
}

void on_automation_started(WebKitWebContext* context, WebKitAutomationSession* session, gpointer data) {
  const auto& state = *static_cast<StateRef*>(data);
  auto* info = webkit_application_info_new();
  webkit_application_info_set_name(info, state->info.name.c_str());
  webkit_application_info_set_version(info, state->info.major, state->info.minor, state->info.patch);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect_data(session, "create-web-view", reinterpret_cast<GCallback>(&on_create_web_view),
                        new SessionData{state, context}, &release_session, static_cast<GConnectFlags>(0));
}

}  // namespace

GtkAutomation::GtkAutomation() : state_(std::make_shared<AutomationState>()) {}

GtkAutomation::~GtkAutomation() = default;

void GtkAutomation::set_application_info(ApplicationInfo info) {
  VEYRA_ASSERT_MAIN_THREAD();
  state_->info = std::move(info);
}

void GtkAutomation::watch(WebKitWebContext* context) {
  VEYRA_ASSERT_MAIN_THREAD();
  // A shared context (a data store) is watched once.
  if (g_signal_handler_find(context, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr, reinterpret_cast<gpointer>(&on_automation_started),
                            nullptr) != 0) {
    return;
  }
  g_signal_connect_data(context, "automation-started", reinterpret_cast<GCallback>(&on_automation_started),
                        new StateRef(state_), &release_state, static_cast<GConnectFlags>(0));
}

void GtkAutomation::adopt(WebKitWebView* view) {
  VEYRA_ASSERT_MAIN_THREAD();
  if (!state_->first_taken) {
    auto* first = g_weak_ref_get(&state_->first_view);
    if (first == nullptr) {
      g_weak_ref_set(&state_->first_view, view);
    } else {
      g_object_unref(first);
    }
  }
  connect(view, "close", &on_close, nullptr);
}

}  // namespace veyra::facility::gtk
