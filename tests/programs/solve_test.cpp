// The solve programs as their users see them: run as processes on files and on
// standard input, with stdout, stderr and exit status compared exactly.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "../support/layouts.hpp"
#include "process.hpp"
#include "programs.hpp"

namespace {

using testproc::Faults;
using testproc::RunFaulty;
using testproc::RunProgram;

using testproc::kDay16;
using testproc::kDay16Solve;
using testproc::kDay22Solve;

// The path has no slash at its end, so its users add one ("/day16-layout.txt"), while
// Scratch::Dir() ends in a slash and takes a bare name.
const std::string kExamples = EXAMPLES_DIR;

// A directory of this run's own for the files that the tests write; removed at the end.
class Scratch : public testing::Environment {
 public:
  // Empty until SetUp has run, so a path built from it belongs in a test's body or in a function
  // called from there. In a namespace-scope initializer it would name a file in the current
  // directory.
  static const std::string& Dir() { return dir_; }

  void SetUp() override {
    // mkdtemp overwrites the six X's in place, which is why the pattern is a string of its own
    // that can be changed. If it fails, the ASSERT returns before dir_ is set, and GoogleTest runs
    // no test after a fatal failure in an environment's SetUp.
    std::string pattern = testing::TempDir() + "solve_test.XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern + "/";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

 private:
  static inline std::string dir_;
};

// The initializer does the work: it registers the environment before main reaches RUN_ALL_TESTS,
// as GoogleTest requires. GoogleTest owns the object from then on and deletes it, so nothing here
// may.
const auto* const kScratch = testing::AddGlobalTestEnvironment(new Scratch);

// The path of a new file `name` in the scratch directory, holding `text`.
std::string write(const std::string& name, std::string_view text) {
  const std::string path = Scratch::Dir() + name;
  // The stream is a temporary, closed and thus flushed at the end of this statement, so a program
  // started with the returned path finds the whole text. An existing file of that name is
  // replaced: tests may reuse a name such as "bad" or "sample16", but files that one table of
  // cases writes before its first run need names that differ.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

std::string readFile(const std::string& path) {
  // A file that cannot be opened reads as an empty string, so a missing output shows up in the
  // caller's comparison and not here.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// `text` with every "\n" written as "\r\n".
std::string crlf(std::string_view text) {
  std::string out;
  // Each "\n" gets its "\r" whatever stands before it, so the text must have plain line ends:
  // "1\r\n" would become "1\r\r\n".
  for (const char c : text) out += c == '\n' ? "\r\n" : std::string(1, c);
  return out;
}

// Runs `program` with `args`, standard input read from `stdinFile` when one is given.
testproc::Result run(const std::string& program, const std::vector<std::string>& args,
                     const std::string& stdinFile = "") {
  if (stdinFile.empty()) return RunProgram(program, args);
  Faults faults;
  // The shell redirects its own standard input and then replaces itself with the program by exec,
  // which keeps the open file. The single quotes let the path hold spaces, but a single quote in
  // the path itself would end them early.
  faults.shellSetup = "exec <'" + stdinFile + "'";
  const testproc::FaultyResult r = RunFaulty(program, args, faults);
  return {.out = r.out, .err = r.err, .status = r.status, .signal = r.signal};
}

// Runs `program` on standard input written in `parts`, each after the program has
// read all of the one before, so that its reads meet the pipe empty between them.
testproc::Result runOnParts(const std::string& program, const std::vector<std::string>& parts) {
  int in[2];
  // Close-on-exec matters for the writing end: a child that inherited it would hold its own
  // standard input open and never read an end of file. The child keeps just the copy of the
  // reading end that adddup2 puts on descriptor 0, since the copy does not carry the flag.
  EXPECT_EQ(::pipe2(in, O_CLOEXEC), 0);
  const std::string out = Scratch::Dir() + "parts.out", err = Scratch::Dir() + "parts.err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  // The outputs go to files and not to pipes because nobody reads them while the parts are
  // written; a full output pipe could block the program and this loop with it. O_TRUNC drops what
  // an earlier call left under the same names.
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::string path = program;
  char* argv[] = {path.data(), nullptr};
  pid_t pid = -1;
  // The spawn comes before SIGPIPE is ignored in this process, because an ignored signal stays
  // ignored across exec and the program would then run with a disposition its users do not give
  // it.
  EXPECT_EQ(::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  // A program that stops reading early must not end the test by SIGPIPE.
  const auto previous = std::signal(SIGPIPE, SIG_IGN);
  for (const std::string& part : parts) {
    // Waits, up to a ceiling that only a hang reaches, until the pipe is read empty.
    const auto ceiling = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    // FIONREAD tells how many bytes still lie unread in the pipe. `held` starts at 1 so that the
    // pipe is asked at least once; before the first part it answers 0 and the part is written at
    // once. For "1\n2\n3\n20" and then "24\n", the second write waits until the 8 bytes of the
    // first are gone, so the program has to join "20" and "24" itself.
    for (int held = 1; held > 0 && std::chrono::steady_clock::now() < ceiling;) {
      if (::ioctl(in[1], FIONREAD, &held) != 0) break;
      if (held > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // With the parent's reading end closed, a program that has gone away makes this write fail
    // with EPIPE. The remaining parts are then dropped, and the caller judges the run by its
    // output and status.
    if (::write(in[1], part.data(), part.size()) != static_cast<ssize_t>(part.size())) break;
  }
  ::close(in[1]);
  // The old handler comes back only after the last write. The writing end is closed by now, and
  // that has to precede the waitpid below: the program waits for the end of its input, and this
  // process would wait for the program.
  std::signal(SIGPIPE, previous);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return {.out = readFile(out), .err = readFile(err), .status = WEXITSTATUS(status), .signal = 0};
}

// What day16-check prints for its checks selected by `args`, without the verdict:
// the traces of their simulations.
std::string checkTrace(const std::vector<std::string>& args) {
  const std::string out = RunProgram(kDay16, args).out;
  EXPECT_TRUE(out.ends_with("\nPASS\n"));
  // Only "PASS\n" is cut, and the newline before it stays as the end of the trace. Output shorter
  // than those 5 characters makes the subtraction wrap, and substr then returns the whole of it;
  // the expectation above has failed by then.
  return out.substr(0, out.size() - std::string_view("PASS\n").size());
}

// day16-check's built-in sample as its trace shows it first: the layout's rows, up
// to the empty line below them.
const std::string& day16Sample() {
  // The check program runs once, at the first call, and later calls share its result. The cut
  // falls before the first of the two newlines, so the sample has no newline at its end, and cases
  // that want one add it.
  static const std::string sample = [] {
    const std::string trace = checkTrace({"-test.run=Part1"});
    return trace.substr(0, trace.find("\n\n"));
  }();
  return sample;
}

// It has no newline after the last number, so it also covers a last line that just ends; the cases
// with a final newline spell the text out.
constexpr std::string_view kDay22Sample = "1\n2\n3\n2024";

// The byte order mark that some editors write first.
const std::string kBom = "\xef\xbb\xbf";

// One run and the standard output it must give. The expectations shared by these cases, an empty
// standard error and status 0, are in the loop and not in the table.
struct Answered {
  std::string what;
  std::string program;
  std::vector<std::string> args;
  std::string stdinFile;  // standard input is empty when none is given
  std::string out;
};

TEST(SolvePrograms, PrintTheAnswers) {
  const std::string layout = kExamples + "/day16-layout.txt";
  const std::string secrets = kExamples + "/day22-secrets.txt";
  const std::string sample = write("sample16", day16Sample());
  const std::string one = write("one", "1");
  const std::string four = write("four", kDay22Sample);
  const std::string both16 = "part 1: 46\npart 2: 51\n";
  const std::string both22 = "part 1: 37990510\npart 2: 23\n";
  const std::string bom22 = write("bom22", kBom + crlf("1\n2\n3\n2024\n"));
  // The expected answers follow from the one-line case: 30000 times 8685429 is 260562870000, and
  // 30000 times 9 is 270000. A line lost, doubled or split between two reads changes at least the
  // first. Each line takes 3 bytes, so blocks of a power-of-two size end at changing places within
  // a line.
  std::string ones;
  for (int line = 0; line < 30000; ++line) ones += "1\r\n";
  const Answered cases[] = {
      {"day16 example", kDay16Solve, {layout}, "", "part 1: 16\npart 2: 31\n"},
      {"day16 sample", kDay16Solve, {sample}, "", both16},
      {"day16 final newline", kDay16Solve, {write("newline16", day16Sample() + "\n")}, "", both16},
      {"day16 CRLF", kDay16Solve, {write("crlf16", crlf(day16Sample() + "\n"))}, "", both16},
      {"day16 stdin", kDay16Solve, {}, sample, both16},
      {"day16 stdin as -", kDay16Solve, {"-"}, sample, both16},
      {"day16 part 1", kDay16Solve, {"--part", "1", sample}, "", "part 1: 46\n"},
      {"day16 part=2", kDay16Solve, {"--part=2", sample}, "", "part 2: 51\n"},
      {"day16 option after FILE", kDay16Solve, {sample, "--part", "2"}, "", "part 2: 51\n"},
      {"day16 last part wins", kDay16Solve, {"--part=1", "--part=2", sample}, "", "part 2: 51\n"},
      {"day16 FILE after --", kDay16Solve, {"--", sample}, "", both16},
      {"day22 example", kDay22Solve, {secrets}, "", "part 1: 44934572\npart 2: 38\n"},
      {"day22 one line", kDay22Solve, {one}, "", "part 1: 8685429\npart 2: 9\n"},
      {"day22 sample", kDay22Solve, {four}, "", both22},
      {"day22 final newline", kDay22Solve, {write("newline22", "1\n2\n3\n2024\n")}, "", both22},
      {"day22 CRLF", kDay22Solve, {write("crlf22", crlf("1\n2\n3\n2024\n"))}, "", both22},
      {"day22 stdin", kDay22Solve, {}, four, both22},
      {"day22 part 1", kDay22Solve, {"--part", "1", one}, "", "part 1: 8685429\n"},
      {"day22 part 2", kDay22Solve, {"--part=2", four}, "", "part 2: 23\n"},
      {"day16 byte order mark", kDay16Solve, {write("bom16", kBom + day16Sample())}, "", both16},
      {"day16 byte order mark and CRLF on stdin",
       kDay16Solve,
       {},
       write("bomcrlf16", kBom + crlf(day16Sample() + "\n")),
       both16},
      {"day22 byte order mark and CRLF", kDay22Solve, {bom22}, "", both22},
      {"day22 byte order mark on stdin", kDay22Solve, {}, bom22, both22},
      {"day22 on 3 threads", kDay22Solve, {"--threads", "3", four}, "", both22},
      {"day22 threads=0", kDay22Solve, {"--threads=0", four}, "", both22},
      {"day16 on 2 threads", kDay16Solve, {"--threads=2", sample}, "", both16},
      // Lines across the reads of a file, and "\r\n" across two of them.
      {"day22 30000 lines",
       kDay22Solve,
       {write("ones22", ones)},
       "",
       "part 1: 260562870000\npart 2: 270000\n"},
      {"day22 signs and the range's ends",
       kDay22Solve,
       {write("ends22", "-9223372036854775808\n9223372036854775807\n+1")},
       "",
       "part 1: 25370132\npart 2: 18\n"},
  };
  for (const Answered& c : cases) {
    SCOPED_TRACE(c.what);
    const auto r = run(c.program, c.args, c.stdinFile);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
  }
}

TEST(SolvePrograms, ReadStandardInputToItsEndThroughShortReads) {
  const std::string& layout = day16Sample();
  // The parts break the input where a reader must carry something over: inside the number 2024,
  // inside the three bytes of the byte order mark, and between "\r" and "\n". The literal for
  // "\xbb\xbf" stands apart from "1\r" because a hex escape takes in each hex digit that follows,
  // so "\xbf1" would be read as one character.
  const struct {
    std::string program;
    std::vector<std::string> parts;
    std::string out;
  } cases[] = {
      {kDay16Solve, {layout.substr(0, 15), layout.substr(15)}, "part 1: 46\npart 2: 51\n"},
      {kDay22Solve, {"1\n2\n3\n20", "24\n"}, "part 1: 37990510\npart 2: 23\n"},
      {kDay22Solve,
       {"\xef",
        "\xbb\xbf"
        "1\r",
        "\n2\n3\r", "\n2024\r\n"},
       "part 1: 37990510\npart 2: 23\n"},
      {kDay16Solve,
       {"\xef\xbb", "\xbf" + layout.substr(0, 15), layout.substr(15)},
       "part 1: 46\npart 2: 51\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    const auto r = runOnParts(c.program, c.parts);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
  }
}

TEST(SolvePrograms, ExplainSaysWhereTheSecondAnswerComesFrom) {
  // In the first case the beam east into row 3 crosses its three tiles, turns north at the "/" and
  // lights two more in column 3, which makes 5. The beam south into column 3 lights the same five
  // in the other direction. The tie shows which entry is reported. The entry line belongs to part
  // 2, so the case with --part=1 expects none.
  const struct {
    std::string program;
    std::string input;
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      // Of the entries that give 5, the one east into row 3 comes before the one south
      // into column 3.
      {kDay16Solve,
       "...\n...\n../",
       {},
       "part 1: 3\npart 2: 5\npart 2 entry: row 3, column 1, heading east\n"},
      {kDay16Solve,
       "/..\n...\n...",
       {"--part=2"},
       "part 2: 5\npart 2 entry: row 1, column 3, heading west\n"},
      {kDay16Solve,
       ".\n.\n.",
       {"--part=2"},
       "part 2: 3\npart 2 entry: row 1, column 1, heading south\n"},
      {kDay16Solve,
       "-\n.\n.",
       {"--part=2"},
       "part 2: 3\npart 2 entry: row 3, column 1, heading north\n"},
      {kDay16Solve, "-\n.\n.", {"--part=1"}, "part 1: 1\n"},
      {kDay22Solve,
       std::string(kDay22Sample),
       {},
       "part 1: 37990510\npart 2: 23\npart 2 changes: -2,1,-1,3\n"},
      {kDay22Solve, "0", {"--part", "2"}, "part 2: 0\npart 2 changes: 0,0,0,0\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--explain", write("explained", c.input)});
    const auto r = RunProgram(c.program, args);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
  }
}

TEST(Day16Solve, NotesWhereTheStepsCutTheCount) {
  // A beam that walks every tile of a serpentine, one a step, is cut after 1000.
  const std::string note =
      "the 1000 steps ended before the beams had energized every tile they reach; ";
  // The serpentine's beam lights one new tile a step, so the count is the smaller of 1000 and rows
  // times columns. The sizes sit around that limit: 7 x 143 is 1001 and gets the note, 10 x 100 is
  // exactly 1000 and 9 x 111 is 999, and neither of these does, because nothing was cut.
  const struct {
    int rows, columns;
    std::string out, err;
  } cases[] = {
      {60, 60, "part 1: 1000\npart 2: 1000\n",
       "day16-solve: part 1: " + note + "3600 once they settle\nday16-solve: part 2: " + note +
           "3600 once they settle\n"},
      {7, 143, "part 1: 1000\npart 2: 1000\n",
       "day16-solve: part 1: " + note + "1001 once they settle\nday16-solve: part 2: " + note +
           "1001 once they settle\n"},
      {10, 100, "part 1: 1000\npart 2: 1000\n", ""},
      {9, 111, "part 1: 999\npart 2: 999\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + "x" + std::to_string(c.columns));
    const std::string layout = write("serpentine", support::SerpentineLayout(c.rows, c.columns));
    const auto r = RunProgram(kDay16Solve, {layout});
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, 0);
  }
  // With the trace, which takes the steps themselves, the answer and note are the same.
  const auto traced =
      RunProgram(kDay16Solve, {"--part=1", "--trace", Scratch::Dir() + "trace",
                               write("serpentine", support::SerpentineLayout(60, 60))});
  EXPECT_EQ(traced.out, "part 1: 1000\n");
  EXPECT_EQ(traced.err, "day16-solve: part 1: " + note + "3600 once they settle\n");
  EXPECT_EQ(traced.status, 0);
}

struct Traced {
  std::string what;
  std::string input;               // the layout given to day16-solve
  std::vector<std::string> solve;  // its options, before --trace
  std::vector<std::string> check;  // day16-check's flags for the same parts
  std::string out;                 // what day16-solve prints
};

TEST(Day16Solve, TraceFileHoldsWhatTheCheckPrints) {
  const Traced cases[] = {
      {"part 1", day16Sample(), {"--part=1"}, {"-test.run=Part1"}, "part 1: 46\n"},
      {"part 2", day16Sample(), {"--part=2"}, {"-test.run=Part2"}, "part 2: 51\n"},
      {"both", day16Sample(), {}, {}, "part 1: 46\npart 2: 51\n"},
      {"CRLF", crlf(day16Sample() + "\n"), {}, {}, "part 1: 46\npart 2: 51\n"},
  };
  // In the CRLF case the expected trace is still the check's own, made from its built-in sample,
  // so the carriage returns must leave no mark in the trace.
  for (const Traced& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case uses the same name, so from the second on the file already exists. The comparison
    // holds only if day16-solve replaces the old content and does not append to it.
    const std::string trace = Scratch::Dir() + "trace";
    std::vector<std::string> args = c.solve;
    args.insert(args.end(), {"--trace", trace, write("traced", c.input)});
    const auto r = RunProgram(kDay16Solve, args);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(readFile(trace) == checkTrace(c.check));  // megabytes: not printed
  }
}

TEST(Day16Solve, TraceToStandardOutputComesBeforeEachAnswer) {
  const auto r = RunProgram(kDay16Solve, {"--trace", "-", write("sample16", day16Sample())});
  // checkTrace keeps the newline at the end of each trace, so the answer follows directly on a
  // line of its own. The order also requires that part 1's answer is written before part 2's trace
  // begins, not saved up for the end.
  EXPECT_TRUE(r.out == checkTrace({"-test.run=Part1"}) + "part 1: 46\n" +
                           checkTrace({"-test.run=Part2"}) + "part 2: 51\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

const std::string kOutOfRange = " is out of range (-9223372036854775808 to 9223372036854775807)";

// Builds the excerpts whose bytes are written as escapes: 32 bytes of value 1 appear as 32 times
// the four characters \x01, so the quoted text is 128 characters long. A count of 0 or less gives
// an empty string.
std::string repeated(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

struct BadInput {
  std::string program;
  std::string text;
  std::string where;  // the message after the file's name
};

TEST(SolvePrograms, RefuseABadInputNamingItsPlace) {
  const BadInput cases[] = {
      {kDay16Solve, "", ":1:1: empty input"},
      {kDay16Solve, "\n", ":1:1: empty input"},
      {kDay16Solve, "\n..", ":1:1: empty line"},
      {kDay16Solve, "..\n.x", R"(:2:2: "x" is not a tile (. - | / \))"},
      {kDay16Solve, "..\n.\xc3\xa9", R"(:2:2: "é" is not a tile (. - | / \))"},
      {kDay16Solve, "..\n.\x01", R"(:2:2: "\x01" is not a tile (. - | / \))"},
      {kDay16Solve, "..\r.", R"(:1:3: "\r" is not a tile (. - | / \))"},
      {kDay16Solve, "...\n..", ":2:3: line is shorter than line 1, which has 3 tiles"},
      {kDay16Solve, ".\n..", ":2:2: line is longer than line 1, which has 1 tile"},
      {kDay16Solve, ".\n.\n\n", ":3:1: line is shorter than line 1, which has 1 tile"},
      {kDay16Solve, "..\n.x.", R"(:2:2: "x" is not a tile (. - | / \))"},
      {kDay16Solve, "..\n..x", ":2:3: line is longer than line 1, which has 2 tiles"},
      {kDay16Solve, kBom + "\n", ":1:1: empty input"},
      {kDay16Solve, "..\n" + kBom + "..", R"(:2:1: "\ufeff" is not a tile (. - | / \))"},
      {kDay22Solve, "", ":1: empty input"},
      {kDay22Solve, kBom, ":1: empty input"},
      {kDay22Solve, kBom + "\r\n", ":1: empty input"},
      {kDay22Solve, "1\n" + kBom + "2", R"(:2: "\ufeff2" is not a decimal number)"},
      {kDay22Solve, kBom + kBom + "1", R"(:1: "\ufeff1" is not a decimal number)"},
      // A long line quoted in part: where its excerpt is, and how long it is.
      {kDay22Solve, "1\n" + std::string(1'000'000, '9'),
       ":2: \"" + std::string(32, '9') + "\"... (bytes 1 to 32 of 1000000)" + kOutOfRange},
      {kDay22Solve, std::string(500'000, '1') + "x\n1",
       ":1: ...\"x\" (bytes 500001 to 500001 of 500001) is not a decimal number"},
      {kDay22Solve, std::string(2'000'000, '\x01'),
       ":1: \"" + repeated("\\x01", 32) +
           "\"... (bytes 1 to 32 of 2000000) is not a decimal number"},
      {kDay22Solve, "\n", ":1: empty input"},
      {kDay22Solve, "1\n\n2", ":2: empty line"},
      {kDay22Solve, "1\n2\n\n", ":3: empty line"},
      {kDay22Solve, "1\n2x", R"(:2: "2x" is not a decimal number)"},
      {kDay22Solve, " 1", R"(:1: " 1" is not a decimal number)"},
      {kDay22Solve, "1\n2\r", R"(:2: "2\r" is not a decimal number)"},
      {kDay22Solve, "+", R"(:1: "+" is not a decimal number)"},
      {kDay22Solve, "1\n0x10", R"(:2: "0x10" is not a decimal number)"},
      {kDay22Solve, "9223372036854775808", R"(:1: "9223372036854775808")" + kOutOfRange},
      {kDay22Solve, "1\n-99999999999999999999", R"(:2: "-99999999999999999999")" + kOutOfRange},
  };
  for (const BadInput& c : cases) {
    const std::string name = c.program == kDay16Solve ? "day16-solve" : "day22-solve";
    SCOPED_TRACE(name + " on \"" + c.text + "\"");
    const std::string path = write("bad", c.text);
    // The same file is given by name and then as standard input. The message must differ in the
    // name alone, so the place it reports cannot depend on how the input arrives.
    const auto fromFile = RunProgram(c.program, {path});
    EXPECT_EQ(fromFile.out, "");
    EXPECT_EQ(fromFile.err, name + ": " + path + c.where + "\n");
    EXPECT_EQ(fromFile.status, 2);
    const auto fromStdin = run(c.program, {}, path);
    EXPECT_EQ(fromStdin.out, "");
    EXPECT_EQ(fromStdin.err, name + ": (standard input)" + c.where + "\n");
    EXPECT_EQ(fromStdin.status, 2);
  }
}

TEST(Day16Solve, BadInputLeavesTheTraceFileUnmade) {
  // No other test may write this name, or the file it left would fail the check below. The layout
  // is bad at its second tile, so the test requires that the input is checked before the trace
  // file is created.
  const std::string trace = Scratch::Dir() + "unmade";
  const auto r = RunProgram(kDay16Solve, {"--trace", trace, write("bad", ".x")});
  EXPECT_EQ(r.status, 2);
  EXPECT_FALSE(std::filesystem::exists(trace));
}

struct Unreadable {
  std::string program;
  std::vector<std::string> args;
  std::string err;
};

TEST(SolvePrograms, RefuseAFileTheyCannotOpenWithTheSystemsReason) {
  const std::string missing = Scratch::Dir() + "missing";
  const std::string sample = write("sample16", day16Sample());
  // The folder does not exist, so the trace file cannot be created in it. These cases pass a good
  // layout, which leaves the trace file as the one thing to complain about.
  const std::string noFolder = Scratch::Dir() + "missing/trace";
  const Unreadable cases[] = {
      {kDay16Solve, {missing}, "day16-solve: " + missing + ": No such file or directory\n"},
      {kDay22Solve, {missing}, "day22-solve: " + missing + ": No such file or directory\n"},
      {kDay16Solve, {Scratch::Dir()}, "day16-solve: " + Scratch::Dir() + ": Is a directory\n"},
      {kDay22Solve, {Scratch::Dir()}, "day22-solve: " + Scratch::Dir() + ": Is a directory\n"},
      // An empty name shows as ''.
      {kDay16Solve, {""}, "day16-solve: '': No such file or directory\n"},
      {kDay22Solve, {"--", ""}, "day22-solve: '': No such file or directory\n"},
      // After "--" every argument is FILE, a second "--" too.
      {kDay16Solve, {"--", "--"}, "day16-solve: --: No such file or directory\n"},
      {kDay16Solve,
       {"--trace", noFolder, sample},
       "day16-solve: trace file " + noFolder + ": No such file or directory\n"},
      {kDay16Solve,
       {"--trace", "", sample},
       "day16-solve: trace file '': No such file or directory\n"},
      {kDay16Solve,
       {"--trace=", sample},
       "day16-solve: trace file '': No such file or directory\n"},
  };
  for (const Unreadable& c : cases) {
    SCOPED_TRACE(c.err);
    const auto r = RunProgram(c.program, c.args);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, 2);
  }
}

// `error` is the middle of the message: the loop puts the program's name before it and the line
// pointing to --help after it.
struct OptionError {
  std::string program;
  std::vector<std::string> args;
  std::string error;
};

TEST(SolvePrograms, RefuseABadOptionAndPointToTheUsage) {
  const OptionError cases[] = {
      {kDay16Solve, {"--part", "3"}, R"(--part takes 1 or 2, not "3")"},
      {kDay16Solve, {"--part=12"}, R"(--part takes 1 or 2, not "12")"},
      {kDay16Solve, {"--part"}, "option --part needs a value"},
      {kDay16Solve, {"--part="}, R"(--part takes 1 or 2, not "")"},
      {kDay16Solve, {"--part", ""}, R"(--part takes 1 or 2, not "")"},
      {kDay16Solve, {"--trace"}, "option --trace needs a value"},
      {kDay16Solve, {"--help=yes"}, "option --help takes no value"},
      {kDay16Solve, {"--bogus"}, R"(unknown option "--bogus")"},
      {kDay16Solve, {"-p", "1"}, R"(unknown option "-p")"},
      {kDay16Solve, {"-h=x"}, R"(unknown option "-h=x")"},
      {kDay22Solve, {"-h=", "--help"}, R"(unknown option "-h=")"},
      {kDay16Solve, {"a", "b"}, R"(unexpected argument "b": one FILE at most)"},
      {kDay16Solve, {"a", "--", "-b"}, R"(unexpected argument "-b": one FILE at most)"},
      {kDay22Solve, {"--trace", "t"}, R"(unknown option "--trace")"},
      {kDay22Solve, {"--part", "0"}, R"(--part takes 1 or 2, not "0")"},
      {kDay22Solve, {"--threads", "x"}, R"(--threads takes a number from 0 to 1024, not "x")"},
      {kDay16Solve, {"--threads=-1"}, R"(--threads takes a number from 0 to 1024, not "-1")"},
      {kDay22Solve,
       {"--threads", "1025"},
       R"(--threads takes a number from 0 to 1024, not "1025")"},
      {kDay22Solve, {"--threads", " 2"}, R"(--threads takes a number from 0 to 1024, not " 2")"},
      {kDay16Solve, {"--threads="}, R"(--threads takes a number from 0 to 1024, not "")"},
      {kDay22Solve, {"--threads"}, "option --threads needs a value"},
  };
  // The files named in these cases, such as "a" and "b", are not created, and the expected message
  // is still about the option. Arguments therefore have to be judged before a file is opened. The
  // first bad one decides: "-h=" is refused although --help follows it.
  for (const OptionError& c : cases) {
    SCOPED_TRACE(c.error);
    const std::string name = c.program == kDay16Solve ? "day16-solve" : "day22-solve";
    const auto r = RunProgram(c.program, c.args);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, name + ": " + c.error + "\nRun \"" + name + " --help\" for the usage.\n");
    EXPECT_EQ(r.status, 2);
  }
}

TEST(SolvePrograms, HelpPrintsTheUsageAndSucceeds) {
  for (const char* flag : {"-h", "--help"}) {
    SCOPED_TRACE(flag);
    // --help ends the reading: what follows it is not looked at.
    const auto day16 = RunProgram(kDay16Solve, {flag, "--bogus"});
    EXPECT_TRUE(day16.out.starts_with("usage: day16-solve [options] [FILE]\n")) << day16.out;
    // The newline and two spaces at the front pin the option to the start of its own line, so a
    // mention of --trace inside another option's text would not satisfy this. The spacing is
    // compared exactly, and realigning the usage text means changing these strings too.
    EXPECT_NE(day16.out.find("\n  --trace FILE  write the solver's step-by-step trace"),
              std::string::npos);
    EXPECT_EQ(day16.err, "");
    EXPECT_EQ(day16.status, 0);
    const auto day22 = RunProgram(kDay22Solve, {"--part=1", flag});
    EXPECT_TRUE(day22.out.starts_with("usage: day22-solve [options] [FILE]\n")) << day22.out;
    EXPECT_NE(day22.out.find("\n  --part 1|2   solve only that part\n"), std::string::npos);
    EXPECT_EQ(day22.out.find("--trace"), std::string::npos);
    EXPECT_NE(day22.out.find("\n  --version    print the version\n"), std::string::npos);
    EXPECT_NE(day22.out.find("\n  --threads N  run on N threads (0, the default: one a CPU it may "
                             "use)\n"),
              std::string::npos);
    EXPECT_TRUE(
        day22.out.ends_with("\nExit status: 0 with the answers printed, 2 when an option, "
                            "the file or the\ninput is bad, or when a write fails.\n"))
        << day22.out;
    EXPECT_EQ(day22.status, 0);
  }
}

TEST(SolvePrograms, VersionPrintsTheVersionAndSucceeds) {
  for (const auto& [program, name] :
       {std::pair{kDay16Solve, "day16-solve"}, std::pair{kDay22Solve, "day22-solve"}}) {
    // Nothing is read: not the input, nor what follows.
    const auto r = RunProgram(program, {"--version", "--bogus"});
    // PROJECT_NAME and PROJECT_VERSION must be string literals, because they are joined to their
    // neighbours when the test is compiled.
    EXPECT_EQ(r.out, std::string(name) + " (" PROJECT_NAME ") " PROJECT_VERSION "\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
  }
}

TEST(SolvePrograms, OutputThatCannotBeWrittenIsAnError) {
  const std::string sample = write("sample16", day16Sample());
  Faults full;
  // Opening this device succeeds and each write to it fails with ENOSPC, so the error appears only
  // when the program writes or flushes its answers. A program that ignored the result of its last
  // flush would exit with 0 here.
  full.stdoutFile = "/dev/full";
  const auto answers = RunFaulty(kDay22Solve, {write("one", "1")}, full);
  EXPECT_EQ(answers.err, "day22-solve: write error on standard output: No space left on device\n");
  EXPECT_EQ(answers.status, 2);
  const auto trace = RunProgram(kDay16Solve, {"--trace=/dev/full", sample});
  // The trace comes before its part's answer, so a trace that cannot be written must end the run
  // before an answer is printed.
  EXPECT_EQ(trace.out, "");
  EXPECT_EQ(trace.err, "day16-solve: write error on the trace file: No space left on device\n");
  EXPECT_EQ(trace.status, 2);
}

constexpr bool kSanitized = SANITIZED;
constexpr bool kThreadSanitized = THREAD_SANITIZED;

// `lines` starting values, one a line: enough of them for several threads to share.
std::string manyLines(int lines) {
  std::string text;
  for (int line = 1; line <= lines; ++line) text += std::to_string(line * 7919 % 16777216) + "\n";
  return text;
}

// One of the CPUs that this test may run on.
int oneCpu() {
  cpu_set_t cpus;
  // CPU 0 cannot simply be assumed, because a container or a CPU set may exclude it and taskset
  // would then refuse it. It is the fallback when the question itself fails.
  if (::sched_getaffinity(0, sizeof cpus, &cpus) != 0) return 0;
  int cpu = 0;
  while (cpu < CPU_SETSIZE - 1 && !CPU_ISSET(cpu, &cpus)) ++cpu;
  return cpu;
}

struct Counted {
  std::string what;
  std::string program;
  std::string input;
  bool oneCpu;                    // the program may run on one CPU alone
  std::vector<std::string> args;  // before the input
  // The threads started beside the program's own, at least and at most (the stages
  // of the work start theirs in turn), and the most that may run at once.
  int leastStarted, mostStarted, mostAtOnce;
};

// The counts that the counting library wrote, {started, at once}.
std::pair<int, int> countsIn(const std::string& text) {
  // The -1 values survive when the text does not match, for instance when the file was never
  // written and reads as empty. The caller's lower bound then fails as well, even where it is 0.
  std::pair<int, int> counts{-1, -1};
  if (std::sscanf(text.c_str(), "started %d\nat once %d\n", &counts.first, &counts.second) != 2) {
    ADD_FAILURE() << "no counts in \"" << text << '"';
  }
  return counts;
}

// A square layout of `size` rows, open but for a mirror or splitter about every 500
// tiles: large enough for day16-solve's entries to be shared by threads.
std::string sparseLayout(int size) {
  std::string text;
  std::uint32_t random = 16;
  for (int row = 0; row < size; ++row) {
    if (row > 0) text += '\n';
    for (int column = 0; column < size; ++column) {
      // The fixed seed and the wrapping 32-bit arithmetic give the same layout on each run. The
      // tile is chosen from the upper bits because a number divisible by 500 is also divisible by
      // 4: taking `random % 4` directly would give 0 each time, and so only "/" mirrors.
      random = random * 1664525 + 1013904223;
      text += random % 500 == 0 ? "/\\|-"[(random >> 16) % 4] : '.';
    }
  }
  return text;
}

TEST(SolvePrograms, StartAsManyThreadsAsAskedOrAsTheCpusAllow) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers' runtimes must come first in the process";
  const std::string lines = write("many22", manyLines(3000));
  const std::string layout = write("sparse16", sparseLayout(1000));
  // The program's own thread is one of those asked for, so N threads mean at most N - 1 others at
  // once. The upper bound on those started allows for two stages that each start their own:
  // --threads 3 gives 2 at once and up to 4 in total. An explicit --threads 2 starts a thread even
  // on one CPU, where the default starts none.
  const Counted cases[] = {
      {"day22, one CPU", kDay22Solve, lines, true, {}, 0, 0, 0},
      {"day22, one CPU, --threads 2", kDay22Solve, lines, true, {"--threads", "2"}, 1, 2, 1},
      {"day22, --threads 1", kDay22Solve, lines, false, {"--threads=1"}, 0, 0, 0},
      {"day22, --threads 3", kDay22Solve, lines, false, {"--threads=3"}, 2, 4, 2},
      {"day22, one CPU, --part 1", kDay22Solve, lines, true, {"--part=1"}, 0, 0, 0},
      {"day16, one CPU", kDay16Solve, layout, true, {"--part=2"}, 0, 0, 0},
      {"day16, one CPU, --threads 2",
       kDay16Solve,
       layout,
       true,
       {"--part=2", "--threads=2"},
       1,
       2,
       1},
      {"day16, --threads 1", kDay16Solve, layout, false, {"--threads=1"}, 0, 0, 0},
  };
  for (const Counted& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string counted = Scratch::Dir() + "counted";
    Faults f;
    f.env = {std::string("LD_PRELOAD=") + COUNTED_THREADS_PRELOAD,
             "THREADS_COUNTED_FILE=" + counted};
    // `$$` is the shell's own process, and the program takes that process over by exec, so the CPU
    // limit set on it carries over. taskset reports the old and new lists on standard output,
    // which would otherwise end up in the program's output.
    if (c.oneCpu) f.shellSetup = "taskset -pc " + std::to_string(oneCpu()) + " $$ >/dev/null";
    std::vector<std::string> args = c.args;
    args.push_back(c.input);
    const auto r = RunFaulty(c.program, args, f);
    EXPECT_EQ(r.status, 0) << r.err;
    const auto [started, atOnce] = countsIn(readFile(counted));
    EXPECT_GE(started, c.leastStarted);
    EXPECT_LE(started, c.mostStarted);
    EXPECT_LE(atOnce, c.mostAtOnce);
  }
}

TEST(SolvePrograms, GiveTheSameAnswersWhereThreadsCannotStart) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers' runtimes must come first in the process";
  const struct {
    std::string program;
    std::string input;
  } cases[] = {
      {kDay22Solve, write("many22", manyLines(3000))},
      {kDay16Solve, write("serpentine", support::SerpentineLayout(60, 60))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    // The run on one thread is the reference for both outputs. Standard error is compared too
    // because the 60 x 60 serpentine makes day16-solve write its notes about the step limit there,
    // and a failed thread must neither add to them nor drop one.
    const auto alone = RunProgram(c.program, {"--threads=1", "--explain", c.input});
    ASSERT_EQ(alone.status, 0) << alone.err;
    // The first thread starts, and every one after it fails as the system may.
    for (const std::string threads : {"0", "2", "5"}) {
      SCOPED_TRACE(threads + " threads");
      Faults f;
      // The preloaded pthread_create counts calls over the whole process, not per stage: the first
      // goes through, and the second and later ones return EAGAIN. A stage that starts later may
      // therefore get no thread at all and has to do its work on the calling one.
      f.env = {std::string("LD_PRELOAD=") + NO_THREADS_PRELOAD, "THREADS_ALLOWED=1"};
      f.limit = std::chrono::seconds(20);  // a wait for a thread that never started
      const auto r = RunFaulty(c.program, {"--threads", threads, "--explain", c.input}, f);
      EXPECT_FALSE(r.killed);
      EXPECT_EQ(r.out, alone.out);
      EXPECT_EQ(r.err, alone.err);
      EXPECT_EQ(r.status, 0);
    }
  }
}

TEST(SolvePrograms, RunOnASmallStack) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers' runtimes need a larger main stack";
  Faults small;
  // The limit is in KiB and is inherited through exec, so it holds for the program's main thread.
  // glibc also takes it as the default stack size of new threads, which is why the day22 run below
  // asks for 3 threads.
  small.shellSetup = "ulimit -s 32";
  const auto day16 = RunFaulty(kDay16Solve, {write("sample16", day16Sample())}, small);
  EXPECT_EQ(day16.out, "part 1: 46\npart 2: 51\n");
  EXPECT_EQ(day16.status, 0) << day16.err;
  const auto day22 =
      RunFaulty(kDay22Solve, {"--threads=3", write("many22", manyLines(3000))}, small);
  // The exact sum for these 3000 values is not worked out here, so the check is that an answer
  // comes and the run ends normally.
  EXPECT_TRUE(day22.out.starts_with("part 1: ")) << day22.out;
  EXPECT_EQ(day22.err, "");
  EXPECT_EQ(day22.status, 0);
}

TEST(SolvePrograms, AFileSizeLimitIsAWriteError) {
  if (kThreadSanitized) GTEST_SKIP() << "ThreadSanitizer's runtime writes a file as it starts";
  const struct {
    std::string program;
    std::string limit;
    std::vector<std::string> args;
  } cases[] = {
      {kDay16Solve, "ulimit -f 100", {"--trace", "-", write("sample16", day16Sample())}},
      {kDay22Solve, "ulimit -f 0", {write("four", kDay22Sample)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    Faults f;
    // The limit applies to regular files and not to pipes, so standard output has to be a file
    // here. Standard error stays a pipe, and the message still gets through.
    f.stdoutFile = Scratch::Dir() + "limited";
    f.shellSetup = c.limit;
    const auto r = RunFaulty(c.program, c.args, f);
    // By default the kernel ends a process that passes its file size limit with SIGXFSZ. The
    // program has to survive that signal for its write to fail with EFBIG, which is the "File too
    // large" below. The first limit is reached partway through a long trace, the second at the
    // first byte.
    EXPECT_EQ(r.signal, 0);
    const std::string name = c.program == kDay16Solve ? "day16-solve" : "day22-solve";
    EXPECT_EQ(r.err, name + ": write error on standard output: File too large\n");
    EXPECT_EQ(r.status, 2);
  }
}

}  // namespace
