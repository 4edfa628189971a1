// Solver: the lines gathered into batches for the search.
#include <vector>

#include "day22/day22.hpp"
#include "day22/search.hpp"
#include "day22/secret.hpp"

namespace day22 {

// Collects starting values and passes them to the search a full batch at a time, so the buffer
// never outgrows its first reservation.
class Solver::State {
 public:
  State(Parts parts, const workers::Request& request) : search_(parts, request) {
    batch_.reserve(kBatchLines);
  }

  void Add(std::int64_t start) {
    // Later values depend on the low 24 bits alone, so nothing is lost; a start of -1 becomes
    // 16777215.
    batch_.push_back(static_cast<std::uint32_t>(static_cast<std::uint64_t>(start) & kSecretMask));
    if (batch_.size() == kBatchLines) flush();
  }

  // Flushes first, or the lines of a part-filled batch would be missing from the answer.
  batch_search& Search() {
    flush();
    return search_;
  }

 private:
  void flush() {
    if (batch_.empty()) return;
    search_.add(batch_);
    batch_.clear();
  }

  batch_search search_;
  std::vector<std::uint32_t> batch_;
};

Solver::Solver(Parts parts, workers::Request request)
    : state_(std::make_unique<State>(parts, request)) {}
// Defaulted here, where State is complete, as unique_ptr needs to delete it.
Solver::Solver(Solver&&) noexcept = default;
Solver& Solver::operator=(Solver&&) noexcept = default;
Solver::~Solver() = default;

void Solver::Add(std::int64_t start) { state_->Add(start); }

std::int64_t Solver::Sum() { return state_->Search().sum(); }

Sequence Solver::Best() { return state_->Search().best(); }

}  // namespace day22
