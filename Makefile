# Quick start: `make run` builds and runs both check programs; `make test` builds
# and runs every test. Both install the Debian packages that are missing first.
PRESET ?= release
BUILD := build/$(PRESET)
PACKAGES := cmake ninja-build g++ pkg-config libgtest-dev libre2-dev \
            libbenchmark-dev clang libclang-rt-14-dev clang-format valgrind unicode-data
SUDO := $(shell [ "$$(id -u)" -eq 0 ] || echo sudo)

.PHONY: deps build run test bench fuzz clean

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg -s $$p >/dev/null 2>&1 || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "installing:" $$missing; \
	  $(SUDO) apt-get update -qq && $(SUDO) apt-get install -y -qq $$missing; \
	fi

build: deps
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET)

# Runs both programs; ends with the first non-zero status, or 0.
run: build
	@status=0; \
	$(BUILD)/day22-check || status=$$?; \
	$(BUILD)/day16-check || { s=$$?; [ $$status -ne 0 ] || status=$$s; }; \
	exit $$status

test: build
	ctest --preset $(PRESET)

# Benchmarks (Google Benchmark; reports on stderr, traces to /dev/null), then the
# whole day16-check in a pipe against cat moving its recorded output.
bench: build
	$(BUILD)/bench/quillmere_bench
	bench/pipe_ratio.sh $(BUILD)/day16-check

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
