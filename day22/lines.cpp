/*
 * Parses all lines into numbers, then feeds them in input order to a Solver, which is returned
 * with its last lines possibly still waiting.
 */
#include "day22/lines.hpp"

#include <cstdint>
#include <vector>

#include "utils/atoi.hpp"

namespace day22 {

Solver solved(std::string_view input, Solver::Parts parts, const workers::Request& request) {
  const std::vector<std::string_view> lines = split_lines(input);
  std::vector<std::int64_t> starts;
  starts.reserve(lines.size());
  for (const std::string_view line : lines) starts.push_back(utils::MustAtoi(line));
  // Comes before the first Add, because an Add that fills a batch already searches it and reports
  // progress.
  request.Start(lines.size());
  Solver solver(parts, request);
  for (const std::int64_t start : starts) solver.Add(start);
  return solver;
}

}  // namespace day22
