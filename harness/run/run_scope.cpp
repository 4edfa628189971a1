/*
 * Wires up one run: the registration and the alarm take the session member, already constructed,
 * not the constructor's parameters.
 */
#include "harness/run/run_scope.hpp"

namespace harness {

RunScope::RunScope(const Program& program, std::string_view marker, RunOutput out, RunOutput err,
                   RunLimit limit)
    : streams_(out.stream, err.stream),
      session_(program, marker, out, err, limit),
      registered_(session_),
      alarm_(session_.limit) {}

}  // namespace harness
