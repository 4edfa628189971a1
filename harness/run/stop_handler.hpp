// The report of a stop, or of anything else that escapes a thread of the run: the
// facts of what escaped and where, handed to the end of the process.
#pragma once

namespace harness {

// Makes whatever escapes a thread (a stop, above all) end the process with its report
// and status 2: a check's failed result line on standard output, then the report on
// standard error.
void InstallStopHandler();

}  // namespace harness
