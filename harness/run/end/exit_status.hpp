// The statuses that a check program ends with.
#pragma once

namespace harness {

enum class ExitStatus : int {
  pass = 0,  // every check passed; also -h and -test.list
  fail = 1,  // a check failed, or a pattern is invalid
  stop = 2,  // a stop, the timeout, or a flag error
};

}  // namespace harness
