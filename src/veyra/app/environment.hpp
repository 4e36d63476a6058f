#pragma once
// Facts about the process kept in the state registry at build time.

#include <string>
#include <vector>

namespace veyra {

// The process environment record: the command-line arguments, in order.
struct Env {
  std::vector<std::string> args;

  // The running process's arguments (from /proc/self/cmdline).
  static Env current();
};

// The scope registry: the access scopes that commands consult, by command.
struct Scopes {};

}  // namespace veyra
