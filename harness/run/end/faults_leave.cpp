/*
 * Turns a fault during trace writing into a note and an exit. The constructor puts the descriptor,
 * the leave and the stack into the shared EndState before it installs onFault, which reads them
 * there.
 */
#include "harness/run/end/faults_leave.hpp"

#include "harness/run/end/end_state.hpp"
#include "harness/run/end/output_sink.hpp"
#include "harness/run/lines/texts.hpp"

namespace harness {
namespace {

void onFault(int) {
  const EndState::Faults& faults = TheEnd().faults;
  WriteNote(faults.fd, kTraceFaulted);
  LeaveNow(faults.how);
}

}  // namespace

FaultsLeave::FaultsLeave(int fd, Leave how) noexcept {
  EndState::Faults& faults = TheEnd().faults;
  faults.fd = fd;
  faults.how = how;
  stack_t alternate{};
  alternate.ss_sp = faults.stack.data();
  alternate.ss_size = faults.stack.size();
  ::sigaltstack(&alternate, &previousStack_);
  struct sigaction action {};
  action.sa_handler = onFault;
  action.sa_flags = SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kFaults.size(); ++i) ::sigaction(kFaults[i], &action, &previous_[i]);
}

FaultsLeave::~FaultsLeave() {
  // The actions go back before the stack does, so that onFault cannot run with its stack already
  // taken away.
  for (std::size_t i = 0; i < kFaults.size(); ++i) ::sigaction(kFaults[i], &previous_[i], nullptr);
  ::sigaltstack(&previousStack_, nullptr);
}

}  // namespace harness
