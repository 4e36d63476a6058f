#pragma once
// Allowed: the application layer includes a leaf utility below it.
#include "veyra/config/json_form.hpp"
