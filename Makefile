# Quick start: `make run` builds and runs both check programs; `make test` builds
# and runs every test. Both install the Debian packages that are missing first.
PRESET ?= release
BUILD := build/$(PRESET)
PACKAGES := cmake ninja-build g++ pkg-config libgtest-dev libre2-dev libboost-stacktrace-dev \
            libbenchmark-dev
SUDO := $(shell [ "$$(id -u)" -eq 0 ] || echo sudo)

.PHONY: deps build run test bench clean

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

clean:
	rm -rf build
