#include "harness/run/end/end_state.hpp"

namespace harness {
namespace {

// Made before main, with nothing to run: a signal handler may read it at any time.
constinit EndState gEnd;

}  // namespace

EndState& TheEnd() noexcept { return gEnd; }

}  // namespace harness
