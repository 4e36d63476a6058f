// Prints the bundle kind the executable's marker names.
#include "veyra/app/bundle_marker.hpp"

#include <cstdio>
#include <string>

int main() {
  std::puts(std::string(veyra::config::to_text(veyra::current_bundle_type())).c_str());
  return 0;
}
