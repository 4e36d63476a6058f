# Script mode: writes HEADER with the contents of SOURCE as a string_view.
file(READ "${SOURCE}" content)
set(delimiter "veyra_embedded")
string(FIND "${content}" ")${delimiter}\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${SOURCE} contains the raw-string delimiter )${delimiter}\"")
endif()
file(WRITE "${HEADER}.tmp"
"// Generated from ${SOURCE}; edit that file instead.
#pragma once
#include <string_view>
namespace ${NAMESPACE} {
inline constexpr std::string_view ${SYMBOL} = R\"${delimiter}(${content})${delimiter}\";
}  // namespace ${NAMESPACE}
")
file(COPY_FILE "${HEADER}.tmp" "${HEADER}" ONLY_IF_DIFFERENT)
file(REMOVE "${HEADER}.tmp")
