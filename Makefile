# Skyvane: `make run` builds and starts the program on its simulated camera and mount;
# `make test` builds and runs every test. Both install what a fresh Debian 12 machine lacks
# (`make test` also the outside readers and validators its checks use).
# `make test-sanitize` runs the tests again under AddressSanitizer and UndefinedBehaviorSanitizer
# (Clang, build-sanitize); `make fuzz` runs every fuzz target for FUZZ_SECONDS (tools/fuzz.sh).
# `make install` installs it under PREFIX (DESTDIR stages the install elsewhere; UDEVDIR moves
# the camera's udev rule, e.g. to /etc/udev/rules.d); `make package` builds a Debian package.

BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
PREFIX ?= /usr/local
DESTDIR ?=
UDEVDIR ?=

SANITIZE_BUILD ?= build-sanitize
FUZZ_SECONDS ?= 20

.PHONY: run test build deps test-deps bench clean test-sanitize fuzz install package

run: deps build
	$(BUILD)/skyvane $(ARGS)

test: test-deps build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS)

build: $(BUILD)/Makefile
	cmake --build $(BUILD) -j$(JOBS)

$(BUILD)/Makefile: CMakeLists.txt
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

deps:
	@tools/install-deps.sh

test-deps:
	@tools/install-deps.sh test

install: build
	@cmake -S . -B $(BUILD) -DSKYVANE_UDEV_RULES_DIR="$(if $(UDEVDIR),$(UDEVDIR),lib/udev/rules.d)" >/dev/null
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

package: build
	@tools/install-deps.sh package
	cd $(BUILD) && cpack -G DEB
	@ls $(BUILD)/skyvane_*.deb

bench: deps
	@tools/install-deps.sh bench
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DSKYVANE_BENCH=ON
	cmake --build $(BUILD) -j$(JOBS) --target skyvane_bench skyvane_fits_bench clock_bench guide_graph_bench indi_bench
	$(BUILD)/bench/skyvane_bench
	$(BUILD)/bench/skyvane_fits_bench
	$(BUILD)/bench/clock_bench
	QT_QPA_PLATFORM=offscreen $(BUILD)/bench/guide_graph_bench
	$(BUILD)/bench/indi_bench

test-sanitize: deps
	SANITIZE_BUILD=$(SANITIZE_BUILD) JOBS=$(JOBS) tools/test-sanitize.sh

fuzz: deps
	SANITIZE_BUILD=$(SANITIZE_BUILD) JOBS=$(JOBS) tools/fuzz.sh all $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)
