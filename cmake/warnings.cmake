# The project's warnings, for every target of this project. They are errors
# when VEYRA_WARNINGS_AS_ERRORS is on, as it is in the project's own scripts and
# CI; a user's build of another compiler or build type is not stopped by a
# warning that compiler finds.
option(VEYRA_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)

add_library(veyra_warnings INTERFACE)
target_compile_options(veyra_warnings INTERFACE
  -Wall -Wextra -Wpedantic $<$<BOOL:${VEYRA_WARNINGS_AS_ERRORS}>:-Werror>
  -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Woverloaded-virtual
  -Wimplicit-fallthrough -Wformat=2
  # -Wnull-dereference is left out: GCC 12 reports it inside the standard
  # library headers at -O2 (false positives).
  # GCC 12 reports std::variant and std::optional members as maybe-uninitialized
  # after inlining at -O2 (false positives in the standard headers).
  $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)
