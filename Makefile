# Skyvane: `make run` builds and starts the program on its simulated camera and mount;
# `make test` builds and runs every test. Both install what a fresh Debian 12 machine lacks.
# `make test-sanitize` runs the tests again under AddressSanitizer and UndefinedBehaviorSanitizer
# (Clang, build-sanitize); `make fuzz` runs every fuzz target for FUZZ_SECONDS (tools/fuzz.sh).

BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

SANITIZE_BUILD ?= build-sanitize
FUZZ_SECONDS ?= 20

.PHONY: run test build deps bench clean test-sanitize fuzz

run: deps build
	$(BUILD)/skyvane $(ARGS)

test: deps build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS)

build: $(BUILD)/Makefile
	cmake --build $(BUILD) -j$(JOBS)

$(BUILD)/Makefile: CMakeLists.txt
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

deps:
	@tools/install-deps.sh

bench: deps
	@tools/install-deps.sh bench
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DSKYVANE_BENCH=ON
	cmake --build $(BUILD) -j$(JOBS) --target skyvane_bench clock_bench indi_bench
	$(BUILD)/bench/skyvane_bench
	$(BUILD)/bench/clock_bench
	$(BUILD)/bench/indi_bench

test-sanitize: deps
	SANITIZE_BUILD=$(SANITIZE_BUILD) JOBS=$(JOBS) tools/test-sanitize.sh

fuzz: deps
	SANITIZE_BUILD=$(SANITIZE_BUILD) JOBS=$(JOBS) tools/fuzz.sh all $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)
