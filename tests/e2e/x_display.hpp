#pragma once
// The X display end-to-end tests run on: the one in DISPLAY (under xvfb-run),
// or an Xvfb of the test's own, started on a free display number. With
// `window_manager`, openbox is started on it and waited for.

#include <string>
#include <sys/types.h>

namespace veyra::e2e {

class XDisplay {
 public:
  // Stops the test (ASSERT-style failure, then abort) when no display can be had.
  explicit XDisplay(bool window_manager);
  ~XDisplay();
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  const std::string& name() const { return name_; }

 private:
  std::string name_;
  pid_t xvfb_ = -1;
  pid_t wm_ = -1;
};

}  // namespace veyra::e2e
