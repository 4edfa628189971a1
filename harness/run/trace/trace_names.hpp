// Function names and source paths in traces, as people write them.
#pragma once

#include <string>
#include <string_view>

namespace harness {

// `name`, a demangled function name, with the standard library's spellings shortened
// ("std::string", "std::string_view", no "__cxx11", no default allocators or traits),
// no "(anonymous namespace)::" and no compiler clone suffix.
std::string ShortenName(std::string name);

// `path` relative to `root` (which ends in "/") when it lies under it; a path that a
// prefix map made relative ("./utils/stop.cpp") without its "./"; any other as it is.
std::string_view RelativePath(std::string_view path, std::string_view root);

}  // namespace harness
