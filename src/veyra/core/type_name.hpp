#pragma once
// Readable names of C++ types, for messages.

#include <string>
#include <typeinfo>

namespace veyra {

// any thread. The demangled name of a type ("veyra::path::PathResolver").
std::string readable_type_name(const std::type_info& type);

template <typename T>
std::string readable_type_name() {
  return readable_type_name(typeid(T));
}

}  // namespace veyra
