#include "veyra/core/type_name.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace veyra {

std::string readable_type_name(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  if (status == 0 && demangled) return demangled.get();
  return type.name();
}

}  // namespace veyra
