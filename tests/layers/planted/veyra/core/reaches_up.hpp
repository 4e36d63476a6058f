#pragma once
// Planted fault: a leaf utility that includes the application layer.
#include "veyra/app/holder.hpp"
