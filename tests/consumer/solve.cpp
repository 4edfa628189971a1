/*
 * Adds one to what Base gives, so 41 becomes 42.
 */
#include "solve.hpp"

#include "utils.hpp"

namespace consumer {

int Answer() { return Base() + 1; }

}  // namespace consumer
