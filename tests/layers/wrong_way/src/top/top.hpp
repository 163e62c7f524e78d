// Two includes that run the wrong way, for the test of the wall check itself.
#pragma once

#include "../mid/mid.hpp"
#include "low/low.hpp"
#include "mid/mid.hpp"
