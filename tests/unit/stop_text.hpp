// The text of the stop that a piece of code raises, for tests of failure paths.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "utils/stop.hpp"

namespace testing_support {

// The text of the stop that `f` raises; a test failure, and "", when it raises none.
template <typename F>
std::string stopText(F&& f) {
  try {
    f();
  } catch (const utils::Stop& stop) {
    return std::string(stop.text());
  }
  ADD_FAILURE() << "no stop";
  return "";
}

}  // namespace testing_support
