// Shared utilities: the single failure path, decimal reading of integers, text
// facilities and the process's one standard output stream.
#pragma once

#include "utils/atoi.hpp"
#include "utils/output.hpp"
#include "utils/quote.hpp"
#include "utils/split.hpp"
#include "utils/stop.hpp"
#include "utils/utf8.hpp"
