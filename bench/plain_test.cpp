// The plain solvers, the benchmarks' baseline, give the solve programs' answers on
// the same files, with a final newline and without.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "layouts.hpp"
#include "process.hpp"

namespace {

class PlainSolvers : public testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(folder_); }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // Both programs on `text` in a file, then with a final newline: the same standard
  // output, status 0.
  void expectTheSameAnswers(const std::string& solve, const std::string& plain,
                            const std::string& text) {
    for (const std::string ending : {"", "\n"}) {
      SCOPED_TRACE(ending.empty() ? "without a final newline" : "with a final newline");
      const std::string file = folder_ / "input.txt";
      std::ofstream(file, std::ios::binary) << text << ending;
      const testproc::Result expected = testproc::RunProgram(solve, {file});
      ASSERT_EQ(expected.status, 0) << expected.err;
      const testproc::Result got = testproc::RunProgram(plain, {file});
      EXPECT_EQ(got.status, 0);
      EXPECT_EQ(got.out, expected.out);
    }
  }

 private:
  std::filesystem::path folder_ = std::filesystem::temp_directory_path() /
                                  ("quillmere-plain-test-" + std::to_string(::getpid()));
};

TEST_F(PlainSolvers, AnswerAsTheSolvePrograms) {
  // The mirror at the end of the first row sends the beam down to a row that a final
  // newline must not lengthen.
  expectTheSameAnswers(DAY16_SOLVE, PLAIN_DAY16_SOLVE, "\\.\n./");
  expectTheSameAnswers(DAY16_SOLVE, PLAIN_DAY16_SOLVE, bench::BeamLayout(40, 5, 3));
  expectTheSameAnswers(DAY22_SOLVE, PLAIN_DAY22_SOLVE, "1");
  expectTheSameAnswers(DAY22_SOLVE, PLAIN_DAY22_SOLVE, bench::SecretLines(300, 5));
}

}  // namespace
