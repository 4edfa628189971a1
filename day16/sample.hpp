// The built-in 10-by-10 sample layout that both checks run on.
#pragma once

#include <string_view>

namespace day16 {

// Found by a seeded search over random layouts so that Part1 gives 46 and Part2
// gives 51; it holds all five tile characters and has no final newline.
inline constexpr std::string_view kSample = R"(.-.....|..
-../......
/....-....
-\/-....\.
......\|..
...\|\....
....|...\.
..\./.....
....\\.-|/
-.../.....)";

}  // namespace day16
