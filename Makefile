# `make` builds the four programs; `make run` runs the two check programs; `make test`
# builds and runs every test; `make help` lists the targets and variables. Each target
# first installs those of the Debian packages it needs that are missing, without their
# recommended extras (APT=OFF skips that).
PRESET ?= release
# Build the benchmarks along with the tests (ON or OFF).
BENCH ?= OFF
# More options for CMake's configure step, e.g. -DCMAKE_COMPILE_WARNING_AS_ERROR=ON.
CMAKE_FLAGS ?=
# How many tests CTest runs at a time, and clang-tidy's processes at a time.
TEST_JOBS ?= 1
TIDY_JOBS ?= $(shell nproc)
# How long `make fuzz` runs each fuzz target.
FUZZ_SECONDS ?= 60
# OFF: install nothing, for a machine where the packages come another way.
APT ?= ON
# Where `make install` puts the programs, their man pages and the harness's package,
# under DESTDIR (empty: the system itself), as packagers stage an install.
PREFIX ?= /usr/local
DESTDIR ?=

# Each kind of build has a tree of its own, so that none switches off what another
# built: the tests' tree is the preset's (the one `ctest --preset` runs), the programs
# alone and the benchmarks build beside it with the same preset's settings.
TEST_BUILD := build/$(PRESET)
RUN_BUILD := build/run$(if $(filter-out release,$(PRESET)),-$(PRESET))
BENCH_BUILD := build/bench

# Debian's packages, by what needs them. Building and running the programs, with the
# solve programs' man pages made from their --help:
RUN_PACKAGES := cmake ninja-build g++ pkg-config libre2-dev help2man
# What the tests add: GoogleTest, valgrind for the memcheck tests, Unicode's data
# for the test of the table of printable characters.
TEST_PACKAGES := libgtest-dev valgrind unicode-data
# What the benchmarks add.
BENCH_PACKAGES := libbenchmark-dev
# What the clang presets (clang-release, fuzz, tidy) add: the compiler with its
# sanitizer and libFuzzer runtimes.
CLANG_PACKAGES := clang-19 libclang-rt-19-dev
# What make tidy adds, what CI's format check adds, and what its build with a
# distribution's flags adds (dpkg-buildflags).
TIDY_PACKAGES := clang-tidy-19
FORMAT_PACKAGES := clang-format
DIST_PACKAGES := dpkg-dev

COMPILER_PACKAGES := $(if $(filter clang-% fuzz tidy,$(PRESET)),$(CLANG_PACKAGES))

# Installs those of the packages named in $(1) that are missing. Off Debian it names
# them and goes on, for the build to find what they hold where it was installed.
define install
	@[ "$(APT)" != OFF ] || exit 0; \
	if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then \
	  echo "No dpkg-query or apt-get here, so nothing is installed. This step needs what"; \
	  echo "these Debian packages hold: $(strip $(1))"; \
	  echo "(README.md, What a build needs). APT=OFF skips this check."; \
	  exit 0; \
	fi; \
	missing=$$(for p in $(1); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'ok installed' || echo $$p; \
	done); \
	missing=$$(echo $$missing); \
	[ -n "$$missing" ] || exit 0; \
	sudo=; \
	if [ "$$(id -u)" -ne 0 ]; then \
	  command -v sudo >/dev/null 2>&1 || { \
	    echo "Missing: $$missing"; \
	    echo "Install them as root (apt-get install $$missing), or run with APT=OFF."; \
	    exit 1; }; \
	  sudo=sudo; \
	fi; \
	echo "installing: $$missing"; \
	$$sudo apt-get update -qq && $$sudo apt-get install -y -qq --no-install-recommends $$missing
endef

.PHONY: all run install build test bench tidy fuzz deps clean help

# The four programs, without the tests and benchmarks.
all:
	$(call install,$(RUN_PACKAGES) $(COMPILER_PACKAGES))
	cmake --preset $(PRESET) -B $(RUN_BUILD) -DQUILLMERE_TESTS=OFF -DQUILLMERE_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(RUN_BUILD) --target quillmere_programs

# Runs both check programs; ends with the first non-zero status, or 0.
run: all
	@status=0; \
	$(RUN_BUILD)/day22-check || status=$$?; \
	$(RUN_BUILD)/day16-check || { s=$$?; [ $$status -ne 0 ] || status=$$s; }; \
	exit $$status

# The programs and their man pages into $(DESTDIR)$(PREFIX), with the license and the
# harness's CMake package.
install: all
	DESTDIR="$(DESTDIR)" cmake --install $(RUN_BUILD) --prefix "$(PREFIX)"

# The programs and the tests (and, with BENCH=ON, the benchmarks).
build:
	$(if $(filter tidy,$(PRESET)),$(error The tidy preset only configures, for clang-tidy: run make tidy))
	$(call install,$(RUN_PACKAGES) $(TEST_PACKAGES) $(COMPILER_PACKAGES) \
	  $(if $(filter ON,$(BENCH)),$(BENCH_PACKAGES)))
	cmake --preset $(PRESET) -DQUILLMERE_TESTS=ON -DQUILLMERE_BENCH=$(BENCH) $(CMAKE_FLAGS)
	cmake --build --preset $(PRESET)

test: build
	ctest --preset $(PRESET) -j $(TEST_JOBS)

# Benchmarks (Google Benchmark; reports on stderr, traces to /dev/null), then the
# whole day16-check in a pipe against cat moving its recorded output, and the solve
# programs against the plain solvers; release build.
bench:
	$(call install,$(RUN_PACKAGES) $(BENCH_PACKAGES))
	cmake --preset release -B $(BENCH_BUILD) -DQUILLMERE_TESTS=OFF -DQUILLMERE_BENCH=ON $(CMAKE_FLAGS)
	cmake --build $(BENCH_BUILD) --target quillmere_bench quillmere_programs \
	  plain-day16-solve plain-day22-solve write-bench-inputs
	$(BENCH_BUILD)/bench/quillmere_bench
	bench/pipe_ratio.sh $(BENCH_BUILD)/day16-check
	bench/solve_ratio.sh $(BENCH_BUILD)

# clang-tidy (.clang-tidy) on every source file that compile_commands.json names,
# benchmarks and fuzz targets included, and on the project's headers that they
# include; fails on any finding. TIDY_SKIP names files (from the source root) to pass
# over.
TIDY_SKIP ?=
empty :=
space := $(empty) $(empty)
any_of = ($(subst $(space),|,$(subst .,\.,$(strip $(1)))))
TIDY_SOURCES := $(if $(filter %.cpp,$(TIDY_SKIP)),'^(?!.*/$(call any_of,$(filter %.cpp,$(TIDY_SKIP)))$$)')
TIDY_HEADERS := $(if $(filter %.hpp,$(TIDY_SKIP)),-exclude-header-filter='/$(call any_of,$(filter %.hpp,$(TIDY_SKIP)))$$')

tidy:
	$(call install,$(RUN_PACKAGES) $(TEST_PACKAGES) $(BENCH_PACKAGES) $(CLANG_PACKAGES) \
	  $(TIDY_PACKAGES))
	cmake --preset tidy $(CMAKE_FLAGS)
	run-clang-tidy-19 -p build/tidy -j $(TIDY_JOBS) -quiet -warnings-as-errors='*' \
	  $(TIDY_HEADERS) $(TIDY_SOURCES)

# Runs every fuzz target for FUZZ_SECONDS each, from its seed corpus and what
# earlier runs found (kept in build/fuzz/tests/fuzz/corpus/). A failing input is
# saved as build/fuzz/tests/fuzz/TARGET-crash-*; rerun it with `TARGET FILE`.
FUZZ_TARGETS := parse_int_fuzz flags_fuzz grid_fuzz duration_fuzz diff_fuzz
FUZZ_DIR := build/fuzz/tests/fuzz

fuzz:
	$(MAKE) build PRESET=fuzz
	@for t in $(FUZZ_TARGETS); do \
	  echo "fuzzing $$t for $(FUZZ_SECONDS)s"; \
	  $(FUZZ_DIR)/$$t -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	    -artifact_prefix=$(FUZZ_DIR)/$$t- $(FUZZ_DIR)/corpus/$$t tests/fuzz/corpus/$$t || exit 1; \
	done

# Every package set: what CI uses.
deps:
	$(call install,$(RUN_PACKAGES) $(TEST_PACKAGES) $(BENCH_PACKAGES) $(CLANG_PACKAGES) \
	  $(TIDY_PACKAGES) $(FORMAT_PACKAGES) $(DIST_PACKAGES))

clean:
	rm -rf build

help:
	@echo 'Targets; each first installs the Debian packages it needs that are missing:'
	@printf '  %-14s %s\n' \
	  'make' 'the four programs, without tests or benchmarks, in $(RUN_BUILD)/' \
	  'make run' 'those, then day22-check and day16-check run' \
	  'make install' 'those and their man pages into $$DESTDIR$(PREFIX) (PREFIX, DESTDIR)' \
	  'make test' 'the programs and every test in $(TEST_BUILD)/, and the tests run' \
	  'make build' 'the same without running the tests' \
	  'make bench' 'the benchmarks in $(BENCH_BUILD)/ (a release build), run' \
	  'make tidy' 'clang-tidy on every file; fails on any finding' \
	  'make fuzz' 'the fuzz targets in build/fuzz/, each run for FUZZ_SECONDS' \
	  'make deps' 'every package set installed (what CI uses)' \
	  'make clean' 'build/ removed'
	@echo 'Variables, with their values now:'
	@printf '  %-22s %s\n' \
	  'PRESET=$(PRESET)' 'release, debug, asan, tsan, clang-release or fuzz' \
	  'BENCH=$(BENCH)' 'ON: make test builds the benchmarks too' \
	  'CMAKE_FLAGS=$(CMAKE_FLAGS)' 'more configure options (-DCMAKE_COMPILE_WARNING_AS_ERROR=ON)' \
	  'TEST_JOBS=$(TEST_JOBS)' 'tests that CTest runs at a time' \
	  'TIDY_JOBS=$(TIDY_JOBS)' 'clang-tidy processes at a time' \
	  'TIDY_SKIP=$(TIDY_SKIP)' 'files, from the source root, that make tidy passes over' \
	  'FUZZ_SECONDS=$(FUZZ_SECONDS)' 'seconds that make fuzz runs each of its $(words $(FUZZ_TARGETS)) targets' \
	  'APT=$(APT)' 'OFF: install nothing (the packages come another way)' \
	  'PREFIX=$(PREFIX)' 'where make install puts the programs' \
	  'DESTDIR=$(DESTDIR)' 'a folder that make install stages the install in'
