# Quick start: `make run` builds and runs both check programs; `make test` builds
# and runs every test. Each first installs the Debian packages it needs that are
# missing, without their recommended extras.
PRESET ?= release
BUILD := build/$(PRESET)
# Build the benchmarks along with the tests (ON or OFF).
BENCH ?= OFF
# More options for CMake's configure step, e.g. -DCMAKE_COMPILE_WARNING_AS_ERROR=ON.
CMAKE_FLAGS ?=

# Debian's packages, by what needs them. Building and running the two programs:
RUN_PACKAGES := cmake ninja-build g++ pkg-config libre2-dev
# What the tests add: GoogleTest, valgrind for the memcheck test, Unicode's data
# for the test of the table of printable characters.
TEST_PACKAGES := libgtest-dev valgrind unicode-data
# What the benchmarks add.
BENCH_PACKAGES := libbenchmark-dev
# What the clang presets (clang-release, fuzz, tidy) add: the compiler with its
# sanitizer and libFuzzer runtimes.
CLANG_PACKAGES := clang-19 libclang-rt-19-dev
# What CI adds beyond all of the above: static analysis and the formatter.
CHECK_PACKAGES := clang-tidy-19 clang-format

COMPILER_PACKAGES := $(if $(filter clang-% fuzz tidy,$(PRESET)),$(CLANG_PACKAGES))
SUDO := $(shell [ "$$(id -u)" -eq 0 ] || echo sudo)

# Installs those of the packages named in $(1) that are missing.
define install
	@missing=$$(for p in $(1); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'ok installed' || echo $$p; \
	done); \
	if [ -n "$$missing" ]; then \
	  echo "installing:" $$missing; \
	  $(SUDO) apt-get update -qq && \
	  $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi
endef

.PHONY: deps deps-run deps-test deps-bench build run test bench tidy fuzz clean

deps-run:
	$(call install,$(RUN_PACKAGES) $(COMPILER_PACKAGES))

deps-test:
	$(call install,$(RUN_PACKAGES) $(TEST_PACKAGES) $(COMPILER_PACKAGES) \
	  $(if $(filter ON,$(BENCH)),$(BENCH_PACKAGES)))

deps-bench:
	$(call install,$(RUN_PACKAGES) $(BENCH_PACKAGES))

# Everything that CI uses.
deps:
	$(call install,$(RUN_PACKAGES) $(TEST_PACKAGES) $(BENCH_PACKAGES) $(CLANG_PACKAGES) \
	  $(CHECK_PACKAGES))

# Runs both check programs, built with the solve programs and without the tests and
# benchmarks; ends with the first non-zero status, or 0.
run: deps-run
	cmake --preset $(PRESET) -DQUILLMERE_TESTS=OFF -DQUILLMERE_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build --preset $(PRESET) --target day16-check day22-check day16-solve day22-solve
	@status=0; \
	$(BUILD)/day22-check || status=$$?; \
	$(BUILD)/day16-check || { s=$$?; [ $$status -ne 0 ] || status=$$s; }; \
	exit $$status

# The programs and the tests (and, with BENCH=ON, the benchmarks).
build: deps-test
	cmake --preset $(PRESET) -DQUILLMERE_TESTS=ON -DQUILLMERE_BENCH=$(BENCH) $(CMAKE_FLAGS)
	cmake --build --preset $(PRESET)

# How many tests CTest runs at a time.
TEST_JOBS ?= 1

test: build
	ctest --preset $(PRESET) -j $(TEST_JOBS)

# Benchmarks (Google Benchmark; reports on stderr, traces to /dev/null), then the
# whole day16-check in a pipe against cat moving its recorded output.
bench: deps-bench
	cmake --preset release -DQUILLMERE_TESTS=OFF -DQUILLMERE_BENCH=ON $(CMAKE_FLAGS)
	cmake --build --preset release --target quillmere_bench day16-check
	build/release/bench/quillmere_bench
	bench/pipe_ratio.sh build/release/day16-check

# clang-tidy (.clang-tidy) on every source file that compile_commands.json names,
# fuzz targets included, and on the project's headers that they include; fails on
# any finding. TIDY_SKIP names files (from the source root) to pass over.
TIDY_JOBS ?= $(shell nproc)
TIDY_SKIP ?=
empty :=
space := $(empty) $(empty)
any_of = ($(subst $(space),|,$(subst .,\.,$(strip $(1)))))
TIDY_SOURCES := $(if $(filter %.cpp,$(TIDY_SKIP)),'^(?!.*/$(call any_of,$(filter %.cpp,$(TIDY_SKIP)))$$)')
TIDY_HEADERS := $(if $(filter %.hpp,$(TIDY_SKIP)),-exclude-header-filter='/$(call any_of,$(filter %.hpp,$(TIDY_SKIP)))$$')

tidy: deps
	cmake --preset tidy $(CMAKE_FLAGS)
	run-clang-tidy-19 -p build/tidy -j $(TIDY_JOBS) -quiet -warnings-as-errors='*' \
	  $(TIDY_HEADERS) $(TIDY_SOURCES)

# Runs every fuzz target for FUZZ_SECONDS each, from its seed corpus and what
# earlier runs found (kept in build/fuzz/tests/fuzz/corpus/). A failing input is
# saved as build/fuzz/tests/fuzz/TARGET-crash-*; rerun it with `TARGET FILE`.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := parse_int_fuzz flags_fuzz grid_fuzz duration_fuzz diff_fuzz
FUZZ_DIR := build/fuzz/tests/fuzz

fuzz:
	$(MAKE) build PRESET=fuzz
	@for t in $(FUZZ_TARGETS); do \
	  echo "fuzzing $$t for $(FUZZ_SECONDS)s"; \
	  $(FUZZ_DIR)/$$t -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	    -artifact_prefix=$(FUZZ_DIR)/$$t- $(FUZZ_DIR)/corpus/$$t tests/fuzz/corpus/$$t || exit 1; \
	done

clean:
	rm -rf build
