#pragma once
// Planted fault: the facility interface reaches Boost.JSON through a header
// of the layer below it (an allowed edge).
#include "veyra/config/json_form.hpp"
