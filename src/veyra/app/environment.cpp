/*
 * Reads the arguments back from the kernel, which ends each with a NUL byte; an unopened file
 * leaves the list empty.
 */
#include "veyra/app/environment.hpp"

#include <fstream>

namespace veyra {

Env Env::current() {
  Env env;
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  for (std::string arg; std::getline(file, arg, '\0');) env.args.push_back(std::move(arg));
  return env;
}

}  // namespace veyra
