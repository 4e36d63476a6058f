#include "veyra/facility/gtk/gtk_event_loop.hpp"

#include "veyra/core/thread_check.hpp"
#include "veyra/facility/gtk/gtk_compat.hpp"

#include <mutex>
#include <unordered_set>
#include <utility>
#include <vector>

namespace veyra::facility::gtk {

// Shared with every proxy, so that a proxy outlives the loop safely.
struct GtkEventLoop::Queue final : LoopProxy, std::enable_shared_from_this<Queue> {
  // One posted task; owned by its idle source and freed by the source's destroy notify.
  struct Node {
    Task task;
    std::shared_ptr<Queue> queue;
    GSource* source = nullptr;
  };

  std::mutex mutex;
  bool closed = false;
  // Sources attached and not yet dispatched, each with a reference of ours.
  std::unordered_set<GSource*> pending;
  // Called after a task when nothing else is pending (main thread).
  std::move_only_function<void()> on_idle;

  bool post(Task task) override {
    auto* node = new Node{std::move(task), shared_from_this(), g_idle_source_new()};
    g_source_set_priority(node->source, G_PRIORITY_DEFAULT);
    g_source_set_callback(node->source, &Queue::dispatch, node, &Queue::free_node);
    {
      std::lock_guard lock(mutex);
      if (!closed) {
        g_source_ref(node->source);
        pending.insert(node->source);
        // Attached under our lock, so that close() sees every attached source.
        // GLib calls destroy notifies without its own lock, so this cannot deadlock.
        g_source_attach(node->source, nullptr);
        g_source_unref(node->source);  // the context holds it now
        return true;
      }
    }
    // Closed: the node and its task go here, outside the lock.
    g_source_unref(node->source);
    return false;
  }

  static gboolean dispatch(gpointer data) {
    auto* node = static_cast<Node*>(data);
    auto& q = *node->queue;
    bool idle = false;
    {
      std::lock_guard lock(q.mutex);
      if (q.closed) return G_SOURCE_REMOVE;
      q.pending.erase(node->source);
    }
    g_source_unref(node->source);  // ours; the context keeps its own during dispatch
    auto task = std::move(node->task);
    task();
    task = nullptr;  // captured state is destroyed before the next turn
    {
      std::lock_guard lock(q.mutex);
      idle = q.pending.empty() && !q.closed;
    }
    if (idle && q.on_idle) q.on_idle();
    return G_SOURCE_REMOVE;
  }

  static void free_node(gpointer data) { delete static_cast<Node*>(data); }

  // Refuses further posts and removes every pending source; their destroy
  // notifies destroy the tasks that never ran.
  void close() {
    std::unordered_set<GSource*> dropped;
    {
      std::lock_guard lock(mutex);
      if (closed) return;
      closed = true;
      dropped.swap(pending);
    }
    on_idle = nullptr;
    for (auto* source : dropped) {
      g_source_destroy(source);
      g_source_unref(source);
    }
  }
};

GtkEventLoop::GtkEventLoop() : queue_(std::make_shared<Queue>()) {}

GtkEventLoop::~GtkEventLoop() { queue_->close(); }

int GtkEventLoop::run(LoopHandler& handler) {
  VEYRA_ASSERT_MAIN_THREAD();
  handler_ = &handler;
  queue_->on_idle = [this] {
    if (handler_ != nullptr) handler_->on_loop_event(MainEventsCleared{});
  };
  handler.on_loop_event(NewEvents{StartCause::Init});
  if (!exit_status_) {
    running_ = true;
    gtk_main();
    running_ = false;
  }
  queue_->close();
  handler.on_loop_event(LoopDestroyed{});
  handler_ = nullptr;
  return exit_status_.value_or(0);
}

std::shared_ptr<LoopProxy> GtkEventLoop::proxy() { return queue_; }

bool GtkEventLoop::post(Task task) { return queue_->post(std::move(task)); }

void GtkEventLoop::exit(int status) {
  VEYRA_ASSERT_MAIN_THREAD();
  if (exit_status_) return;
  exit_status_ = status;
  if (running_) gtk_main_quit();
}

void GtkEventLoop::report_later(LoopEvent event) {
  VEYRA_ASSERT_MAIN_THREAD();
  (void)queue_->post([this, event = std::move(event)]() mutable {
    if (handler_ != nullptr) handler_->on_loop_event(std::move(event));
  });
}

bool GtkEventLoop::ended() const {
  std::lock_guard lock(queue_->mutex);
  return queue_->closed;
}

}  // namespace veyra::facility::gtk
