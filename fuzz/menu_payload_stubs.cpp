// The menu payload readers only name the resource table and the application's
// errors through the image reader's declarations; reading never reaches them.
// These stand in for the application library the fuzzer does not link, and
// stop the run if anything calls them.

#include "veyra/app/app_error.hpp"
#include "veyra/app/resource_table.hpp"

#include <cstdlib>

namespace veyra {

std::string Resource::name() const { std::abort(); }
std::shared_ptr<Resource> ResourceTable::find(ResourceId) const { std::abort(); }
Error ResourceTable::invalid_id(ResourceId) { std::abort(); }
Error::Error(ErrorKind, std::initializer_list<std::string_view>) { std::abort(); }

}  // namespace veyra
