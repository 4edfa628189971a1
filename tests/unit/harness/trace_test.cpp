// How traces name functions and files.
#include <gtest/gtest.h>

#include <string>

#include "harness/run/trace/trace_names.hpp"

namespace {

// One row of the table below: a name as the demangler spells it, and the exact text expected for
// it. The two are compared whole, so spacing counts too: "> >" has to come out as ">>".
struct Shortened {
  std::string demangled;
  std::string written;
};

// Template arguments that only repeat a default have to go at every depth. In the nested vector
// case the outer allocator's own argument holds another allocator, so a cut at the first ">" would
// leave brackets behind; the "const&" after the last bracket must survive. Names with nothing to
// shorten, the empty one included, come back unchanged.
TEST(ShortenName, WritesNamesAsPeopleDo) {
  const Shortened cases[] = {
      {"utils::Panic(std::variant<utils::Error, std::__cxx11::basic_string<char, "
       "std::char_traits<char>, std::allocator<char> > >)",
       "utils::Panic(std::variant<utils::Error, std::string>)"},
      {"utils::MustAtoi(std::basic_string_view<char, std::char_traits<char> >)",
       "utils::MustAtoi(std::string_view)"},
      {"day16::score(grid2d::Grid<day16::Tile>&, std::vector<day16::Beam, "
       "std::allocator<day16::Beam> >, day16::StartBeams&)",
       "day16::score(grid2d::Grid<day16::Tile>&, std::vector<day16::Beam>, day16::StartBeams&)"},
      {"f(std::vector<std::vector<int, std::allocator<int> >, std::allocator<std::vector<int, "
       "std::allocator<int> > > > const&)",
       "f(std::vector<std::vector<int>> const&)"},
      {"harness::Alarm::Alarm(std::chrono::duration<long, std::ratio<1l, 1000000000l> >)",
       "harness::Alarm::Alarm(std::chrono::nanoseconds)"},
      {"(anonymous namespace)::TestHang(harness::T&)", "TestHang(harness::T&)"},
      {"std::__cxx11::to_string(int)", "std::to_string(int)"},
      {"g(std::unique_ptr<int, std::default_delete<int> >)", "g(std::unique_ptr<int>)"},
      {"h(int) [clone .constprop.0] [clone .isra.0]", "h(int)"},
      {"harness::Main(std::span<harness::Check const, 18446744073709551615ul>, int)",
       "harness::Main(std::span<harness::Check const>, int)"},
      {"main", "main"},
      {"", ""},
  };
  // The expected text that a failure prints is what tells which row failed.
  for (const Shortened& c : cases) EXPECT_EQ(harness::ShortenName(c.demangled), c.written);
}

TEST(RelativePath, NamesProjectFilesFromTheRoot) {
  EXPECT_EQ(harness::RelativePath("/src/q/utils/atoi.cpp", "/src/q/"), "utils/atoi.cpp");
  // A file outside the root keeps its full path.
  EXPECT_EQ(harness::RelativePath("/usr/include/c++/12/bits/std_thread.h", "/src/q/"),
            "/usr/include/c++/12/bits/std_thread.h");
  // "../" is not "./": the path climbs out of its directory, so nothing is cut from it.
  EXPECT_EQ(harness::RelativePath("../sysdeps/unix/write.c", "/src/q/"), "../sysdeps/unix/write.c");
  // The root's closing slash keeps a sibling folder apart: "/src/q" alone would match the start of
  // "/src/qq/a.cpp".
  EXPECT_EQ(harness::RelativePath("/src/qq/a.cpp", "/src/q/"), "/src/qq/a.cpp");
  // An empty root is a prefix of every path, yet the leading slash must stay.
  EXPECT_EQ(harness::RelativePath("/src/q/a.cpp", ""), "/src/q/a.cpp");
  // A prefix map (-ffile-prefix-map=/src/q=.) records the project's files from ".".
  EXPECT_EQ(harness::RelativePath("./utils/atoi.cpp", "./"), "utils/atoi.cpp");
  // A leading "./" goes even where the root is a different one, or, as next, empty.
  EXPECT_EQ(harness::RelativePath("./utils/atoi.cpp", "/src/q/"), "utils/atoi.cpp");
  EXPECT_EQ(harness::RelativePath("./utils/atoi.cpp", ""), "utils/atoi.cpp");
}

}  // namespace
