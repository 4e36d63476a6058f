#pragma once
// The keyboard of the X server, driven as a user would (XTest), through a
// connection of the test's own.

#include <initializer_list>
#include <memory>

namespace veyra::e2e {

class XKeyboard {
 public:
  XKeyboard();
  ~XKeyboard();
  XKeyboard(const XKeyboard&) = delete;
  XKeyboard& operator=(const XKeyboard&) = delete;

  // Presses the keys (X keysym names: "Control_L", "Shift_L", "k") in order,
  // then releases them in reverse; sent to the server at once.
  void chord(std::initializer_list<const char*> keys);

 private:
  struct Connection;
  std::unique_ptr<Connection> x_;
};

}  // namespace veyra::e2e
