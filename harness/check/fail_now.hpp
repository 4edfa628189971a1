// The signal that ends a check at once: thrown by T::FailNow, caught only where the
// runner starts the check.
#pragma once

namespace harness {

struct FailNowSignal {};

}  // namespace harness
