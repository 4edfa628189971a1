#include "harness/run/session.hpp"

namespace harness {
namespace {

std::atomic<Session*> gSession{nullptr};

}  // namespace

Session::Session(const Program& program, std::string_view marker, utils::Stream& out,
                 utils::Stream& err, std::size_t runnerOuterFrames)
    : program(program),
      marker(marker),
      mainThread(::pthread_self()),
      out(out),
      err(err),
      runnerOuterFrames(runnerOuterFrames) {}

ScopedSession::ScopedSession(Session& session) { gSession.store(&session); }
ScopedSession::~ScopedSession() { gSession.store(nullptr); }

Session* CurrentSession() { return gSession.load(); }

}  // namespace harness
