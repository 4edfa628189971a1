#include "utils.hpp"

namespace consumer {

int Base() { return 41; }

}  // namespace consumer
