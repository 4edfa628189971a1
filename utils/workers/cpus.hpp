// Internal to workers: the CPU count from what the system says of the process, as
// pure functions of those texts, so that tests can feed them.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace workers {

// The whole CPUs that a cgroup v2 cpu.max text ("QUOTA PERIOD", in microseconds)
// allows, at least 1; none for "max QUOTA" (no quota) or a text that is not of that
// form.
std::optional<std::size_t> QuotaCpus(std::string_view cpuMax);

// The folders of the process's cgroup v2 and of the cgroups above it, nearest first,
// under `root`, from the text of /proc/self/cgroup (its "0::PATH" line): for
// "0::/a/b", ROOT/a/b, ROOT/a and ROOT. None where the text has no such line.
std::vector<std::string> CgroupFolders(std::string_view procCgroup, std::string_view root);

// `affinity` CPUs, capped by the least of the quotas in `cpuMaxTexts`, at least 1.
std::size_t CpusWithin(std::size_t affinity, std::span<const std::string> cpuMaxTexts);

}  // namespace workers
