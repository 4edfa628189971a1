// The harness's folders are layers: a file includes files of its own folder or of a
// folder below it, never one above, and no includes go round in a circle.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each folder of the harness with the folders that it may include from, besides its
// own: those below it.
const std::map<std::string, std::set<std::string>> kBelow = {
    {"harness/parse", {}},
    {"harness/check", {}},
    {"harness/run/lines", {"harness/parse"}},
    {"harness/run/trace", {"harness/check"}},
    {"harness/run/end",
     {"harness/parse", "harness/check", "harness/run/lines", "harness/run/trace"}},
    {"harness/run",
     {"harness/parse", "harness/check", "harness/run/lines", "harness/run/trace",
      "harness/run/end"}},
    {"harness",
     {"harness/parse", "harness/check", "harness/run/lines", "harness/run/trace", "harness/run/end",
      "harness/run"}},
};

// Every file of the harness, from the source root, with the harness files it includes.
std::map<std::string, std::vector<std::string>> harnessIncludes() {
  constexpr std::string_view kInclude = "#include \"";
  std::map<std::string, std::vector<std::string>> includes;
  const fs::path root = SOURCE_ROOT;
  for (const auto& entry : fs::recursive_directory_iterator(root / "harness")) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".hpp" && ext != ".cpp") continue;
    const std::string file = fs::relative(entry.path(), root).string();
    std::ifstream in(entry.path());
    includes[file];
    for (std::string line; std::getline(in, line);) {
      if (!line.starts_with(kInclude)) continue;
      const std::string named =
          line.substr(kInclude.size(), line.find('"', kInclude.size()) - kInclude.size());
      if (named.starts_with("harness/")) includes[file].push_back(named);
    }
  }
  return includes;
}

std::string folderOf(const std::string& file) { return fs::path(file).parent_path().string(); }
// A header and its source are one module.
std::string moduleOf(const std::string& file) {
  return fs::path(file).replace_extension().string();
}

TEST(HarnessLayers, NoFileIncludesOneOfAFolderAboveItsOwn) {
  const auto includes = harnessIncludes();
  ASSERT_FALSE(includes.empty());
  for (const auto& [file, included] : includes) {
    const std::string folder = folderOf(file);
    ASSERT_TRUE(kBelow.contains(folder)) << "a folder of the harness without its layer: " << folder;
    for (const std::string& other : included) {
      const std::string otherFolder = folderOf(other);
      EXPECT_TRUE(otherFolder == folder || kBelow.at(folder).contains(otherFolder))
          << file << " includes " << other;
    }
  }
}

TEST(HarnessLayers, NoIncludesGoRoundInACircle) {
  std::map<std::string, std::set<std::string>> uses;
  for (const auto& [file, included] : harnessIncludes()) {
    for (const std::string& other : included) {
      if (moduleOf(other) != moduleOf(file)) uses[moduleOf(file)].insert(moduleOf(other));
    }
  }
  // Depth-first, with the path so far: a module met again on it closes a circle.
  std::set<std::string> done;
  std::vector<std::string> path;
  std::function<void(const std::string&)> visit = [&](const std::string& module) {
    if (done.contains(module)) return;
    if (std::find(path.begin(), path.end(), module) != path.end()) {
      std::string circle;
      for (auto it = std::find(path.begin(), path.end(), module); it != path.end(); ++it) {
        circle += *it + " -> ";
      }
      ADD_FAILURE() << "a circle: " << circle << module;
      return;
    }
    path.push_back(module);
    for (const std::string& next : uses[module]) visit(next);
    path.pop_back();
    done.insert(module);
  };
  for (const auto& [module, used] : uses) visit(module);
}

}  // namespace
