// Available and ThreadsFor: the CPUs the process may use and the threads the work
// can use.
#include "utils/workers/cpus.hpp"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

#include "utils/workers/workers.hpp"

namespace workers {
namespace {

// The text must be a number from end to end: "12a" and the empty text give nothing, and so does a
// value too large for the type.
std::optional<std::size_t> number(std::string_view text) {
  std::size_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The whole of a small file, or nothing where it cannot be read.
std::optional<std::string> fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The CPUs in the process's affinity mask; the machine's where it cannot be read.
std::size_t affinityCpus() {
  // A mask large enough for the machine's CPUs, grown where the kernel's is larger.
  for (std::size_t cpus = 1024; cpus <= std::size_t{1} << 20; cpus *= 2) {
    const auto free = [](cpu_set_t* set) { CPU_FREE(set); };
    const std::unique_ptr<cpu_set_t, decltype(free)> set(CPU_ALLOC(cpus), free);
    if (!set) break;
    const std::size_t size = CPU_ALLOC_SIZE(cpus);
    if (::sched_getaffinity(0, size, set.get()) == 0) {
      return static_cast<std::size_t>(CPU_COUNT_S(size, set.get()));
    }
    // EINVAL is how the kernel reports a mask smaller than its own, so only that error is worth a
    // retry at twice the size.
    if (errno != EINVAL) break;
  }
  // hardware_concurrency may return 0 when the count is unknown.
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace

// "150000 100000" gives 150000 / 100000 = 1, rounded down, and "50000 100000" gives 0, raised to
// 1. "max 100000" gives nothing, as its first field is not a number, and so does a period of 0.
std::optional<std::size_t> QuotaCpus(std::string_view cpuMax) {
  while (cpuMax.ends_with('\n')) cpuMax.remove_suffix(1);
  const std::size_t space = cpuMax.find(' ');
  if (space == std::string_view::npos) return std::nullopt;
  const std::optional<std::size_t> quota = number(cpuMax.substr(0, space));
  const std::optional<std::size_t> period = number(cpuMax.substr(space + 1));
  if (!quota || !period || *period == 0) return std::nullopt;
  return std::max<std::size_t>(*quota / *period, 1);
}

// For the line "0::/a/b" the folders are root/a/b, root/a and root, innermost first, so that
// limits set on the parents are found too. Without a line starting "0::/" there are none.
std::vector<std::string> CgroupFolders(std::string_view procCgroup, std::string_view root) {
  std::string_view path;
  bool found = false;
  while (!procCgroup.empty() && !found) {
    const std::size_t end = std::min(procCgroup.find('\n'), procCgroup.size());
    const std::string_view line = procCgroup.substr(0, end);
    procCgroup.remove_prefix(std::min(end + 1, procCgroup.size()));
    if (line.starts_with("0::/")) {
      // Keeping the leading slash means `path` is empty or starts with one, so each cut at the
      // last slash shortens it until the loop ends.
      path = line.substr(3);
      found = true;
    }
  }
  std::vector<std::string> folders;
  if (!found) return folders;
  while (path.ends_with('/')) path.remove_suffix(1);
  for (;;) {
    folders.push_back(std::string(root) + std::string(path));
    if (path.empty()) break;
    path = path.substr(0, path.rfind('/'));
  }
  return folders;
}

std::size_t CpusWithin(std::size_t affinity, std::span<const std::string> cpuMaxTexts) {
  std::size_t cpus = affinity;
  for (const std::string& text : cpuMaxTexts) {
    if (const std::optional<std::size_t> quota = QuotaCpus(text)) cpus = std::min(cpus, *quota);
  }
  return std::max<std::size_t>(cpus, 1);
}

std::size_t Available() {
  std::vector<std::string> quotas;
  if (const std::optional<std::string> cgroup = fileText("/proc/self/cgroup")) {
    for (const std::string& folder : CgroupFolders(*cgroup, "/sys/fs/cgroup")) {
      if (std::optional<std::string> text = fileText(folder + "/cpu.max")) {
        quotas.push_back(std::move(*text));
      }
    }
  }
  return CpusWithin(affinityCpus(), quotas);
}

// A request is capped by `units` alone: 16 requested for 4 units give 4. Otherwise 100 units at 30
// per thread repay 3 threads, which 2 available CPUs cut to 2.
std::size_t ThreadsWithin(std::size_t available, std::size_t units, std::size_t unitsPerThread,
                          std::size_t requested) {
  const std::size_t most = std::max<std::size_t>(units, 1);
  if (requested > 0) return std::min(requested, most);
  const std::size_t repaid = units / std::max<std::size_t>(unitsPerThread, 1);
  return std::clamp<std::size_t>(std::min(repaid, most), 1, std::max<std::size_t>(available, 1));
}

std::size_t ThreadsFor(std::size_t units, std::size_t unitsPerThread, std::size_t requested) {
  // Available() reads files, so it is asked only where the count depends on it.
  if (requested > 0 || units < 2 * std::max<std::size_t>(unitsPerThread, 1)) {
    // Below two threads' worth of units the answer is 1 whatever is available, and a request
    // ignores it, so ThreadsWithin gets a 1 in its place.
    return ThreadsWithin(1, units, unitsPerThread, requested);
  }
  return ThreadsWithin(Available(), units, unitsPerThread, requested);
}

}  // namespace workers
