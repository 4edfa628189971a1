// Plain answer-only solvers, the baselines that the solve programs are measured
// against: what a careful engineer writes in an afternoon, with no trace.
#pragma once

#include <cstdint>
#include <string_view>

namespace bench {

// day16 on a layout of equal rows of the five tiles: for each entry one
// breadth-first search over (tile, heading) states, capped at 1000 steps. Part 1
// enters row 0 heading east; part 2 is the best of the edge entries.
std::int64_t PlainBeams(std::string_view layout, int part);

// day22 on starting values one a line: part 1 steps each line 2000 times; part 2
// keeps one flat table of 19^4 totals, indexed by the four changes of prices, with
// the last line that added to each entry beside it.
std::int64_t PlainSecrets(std::string_view lines, int part);

// A plain solve program: `solver` on the file named by the last argument, both
// parts or only the one after --part; prints "part N: ANSWER" lines.
int PlainMain(int argc, char** argv, std::int64_t (*solver)(std::string_view, int));

}  // namespace bench
