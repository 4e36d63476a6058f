# Warnings are errors for every target of this project.
add_library(veyra_warnings INTERFACE)
target_compile_options(veyra_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Werror
  -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Woverloaded-virtual
  -Wimplicit-fallthrough -Wformat=2
  # -Wnull-dereference is left out: GCC 12 reports it inside the standard
  # library headers at -O2 (false positives).
  # GCC 12 reports std::variant and std::optional members as maybe-uninitialized
  # after inlining at -O2 (false positives in the standard headers).
  $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)
