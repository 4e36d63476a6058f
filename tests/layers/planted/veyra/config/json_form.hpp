#pragma once
// Allowed: a configuration record's JSON form includes Boost.JSON.
#include <boost/json/value.hpp>
