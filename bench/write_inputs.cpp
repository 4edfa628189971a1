// write-bench-inputs: writes the inputs that bench/solve_ratio.sh and
// bench/day16_ratio.sh time the solve programs on into the folder given, the same that
// the benchmarks make; or, with a name after the folder, that one alone (day22-N.txt:
// N lines of starting values).
#include <fstream>
#include <string>
#include <string_view>

#include "layouts.hpp"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) return 2;
  const std::string folder = std::string(argv[1]) + "/";
  const auto write = [&](const std::string& name, const std::string& text) {
    std::ofstream(folder + name, std::ios::binary) << text;
  };
  if (argc == 3) {
    const std::string_view name = argv[2];
    if (!name.starts_with("day22-") || !name.ends_with(".txt")) return 2;
    const std::string lines(name.substr(6, name.size() - 10));
    write(std::string(name), bench::SecretLines(std::stoi(lines), 22));
    return 0;
  }
  write("day16-110-dense.txt", bench::BeamLayout(110, 6, 16));
  write("day16-1000-sparse.txt", bench::BeamLayout(1000, 500, 16));
  write("day16-3000-dense.txt", bench::BeamLayout(3000, 6, 16));
  write("day22-2000.txt", bench::SecretLines(2000, 22));
  write("day22-200000.txt", bench::SecretLines(200'000, 22));
  return 0;
}
