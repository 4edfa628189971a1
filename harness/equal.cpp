#include "harness/equal.hpp"
