# Skyvane: `make run` builds and starts the program on its simulated camera and mount;
# `make test` builds and runs every test. Both install what a fresh Debian 12 machine lacks.
# `make install` installs it under PREFIX (DESTDIR stages the install elsewhere; UDEVDIR moves
# the camera's udev rule, e.g. to /etc/udev/rules.d); `make package` builds a Debian package.

BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
PREFIX ?= /usr/local
DESTDIR ?=
UDEVDIR ?=

.PHONY: run test build deps bench clean install package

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

install: build
	@if [ -n "$(UDEVDIR)" ]; then cmake -S . -B $(BUILD) -DSKYVANE_UDEV_RULES_DIR="$(UDEVDIR)" >/dev/null; fi
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

package: deps build
	cd $(BUILD) && cpack -G DEB
	@ls $(BUILD)/skyvane_*.deb

bench: deps
	@tools/install-deps.sh bench
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DSKYVANE_BENCH=ON
	cmake --build $(BUILD) -j$(JOBS) --target skyvane_bench
	$(BUILD)/bench/skyvane_bench

clean:
	rm -rf $(BUILD)
