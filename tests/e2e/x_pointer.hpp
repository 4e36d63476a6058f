#pragma once
// The pointer of the X server, driven as a user would (XTest), through a
// connection of the test's own.

#include <memory>

namespace veyra::e2e {

class XPointer {
 public:
  XPointer();
  ~XPointer();
  XPointer(const XPointer&) = delete;
  XPointer& operator=(const XPointer&) = delete;

  // Root coordinates. Each call is sent to the server at once.
  void move_to(int x, int y);
  void press(unsigned button = 1);    // 1 the primary button, 3 the secondary
  void release(unsigned button = 1);

 private:
  struct Connection;
  std::unique_ptr<Connection> x_;
};

}  // namespace veyra::e2e
