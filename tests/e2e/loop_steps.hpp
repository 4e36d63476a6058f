#pragma once
// A sequence of steps driven from the GTK loop: each step's condition is
// polled every 20 ms and, once true, its action runs once. A step that stays
// unready for `max_polls` polls stops the sequence and calls `give_up`.

#include <glib.h>

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace veyra::e2e {

class LoopSteps {
 public:
  struct Step {
    std::string name;
    std::function<bool()> ready;  // polled until true
    std::function<void()> act;    // then run once
  };
  LoopSteps(std::vector<Step> steps, std::function<void()> give_up, int max_polls)
      : steps_(std::move(steps)), give_up_(std::move(give_up)), max_polls_(max_polls) {}

  void start() {
    g_timeout_add(
        20, +[](gpointer self) -> gboolean { return static_cast<LoopSteps*>(self)->tick(); }, this);
  }
  // The name of the step the sequence gave up on; empty when none.
  const std::string& stuck_at() const { return stuck_; }
  bool finished() const { return next_ == steps_.size(); }

 private:
  gboolean tick() {
    if (next_ == steps_.size()) return G_SOURCE_REMOVE;
    auto& step = steps_[next_];
    if (!step.ready()) {
      if (++polls_ > max_polls_) {
        stuck_ = step.name;
        give_up_();
        return G_SOURCE_REMOVE;
      }
      return G_SOURCE_CONTINUE;
    }
    polls_ = 0;
    ++next_;
    step.act();
    return G_SOURCE_CONTINUE;
  }

  std::vector<Step> steps_;
  std::function<void()> give_up_;
  int max_polls_;
  std::size_t next_ = 0;
  int polls_ = 0;
  std::string stuck_;
};

}  // namespace veyra::e2e
