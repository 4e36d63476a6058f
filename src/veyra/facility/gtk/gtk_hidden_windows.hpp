#pragma once
// Hiding and showing the whole application. Linux has no application object
// to hide, so every shown toplevel window is hidden instead, and a later show
// brings back exactly those: a window hidden on purpose before stays hidden,
// and a blocking sheet comes back over its window (shown after it), so a
// disabled window stays blocked. Windows destroyed meanwhile are forgotten.

#include "veyra/facility/gtk/gtk_compat.hpp"

#include <memory>
#include <vector>

namespace veyra::facility::gtk {

class HiddenWindows {
 public:
  HiddenWindows() = default;
  HiddenWindows(const HiddenWindows&) = delete;
  HiddenWindows& operator=(const HiddenWindows&) = delete;
  ~HiddenWindows();

  // main thread. Hides every shown toplevel and remembers it (a second hide
  // adds the windows shown since).
  void hide_all();
  // main thread. Shows the remembered windows that still exist, owners before
  // the windows kept above them, and forgets them.
  void show_hidden();

 private:
  void forget();

  // Weak pointers: GTK clears a slot when its window is finalized. Each slot
  // lives on the heap, so its address stays put while the vector grows.
  std::vector<std::unique_ptr<GtkWidget*>> hidden_;
};

}  // namespace veyra::facility::gtk
