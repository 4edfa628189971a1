// The programs that the program tests run, as the build names them.
#pragma once

#include <string>

namespace testproc {

inline const std::string kFixture = FIXTURE_CHECK;
inline const std::string kDay22 = DAY22_CHECK;
inline const std::string kDay16 = DAY16_CHECK;
inline const std::string kDay22Solve = DAY22_SOLVE;
inline const std::string kDay16Solve = DAY16_SOLVE;

}  // namespace testproc
