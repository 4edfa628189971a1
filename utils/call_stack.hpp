// The calls active on the calling thread, for the traces of a stop and the timeout.
#pragma once

#include <cstddef>
#include <span>

namespace utils {

// Fills `frames` with the return addresses of the calls active on the calling
// thread, innermost first (this function's own first of all), and gives how many it
// holds: all of them, or as many as fit. It allocates nothing and loads no library,
// so that a signal handler may call it.
std::size_t CallStack(std::span<void*> frames);

// Where in `frames`, which CallStack filled, the caller of the function that took
// them begins, given that function's own return address: the frames before it are
// that function's and the walk's. 1 where the address is not among them.
std::size_t CallerIndex(std::span<void* const> frames, const void* returnAddress);

}  // namespace utils
