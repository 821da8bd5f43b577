# The two commands of the README: `make run` and `make test`.
# Both install what the machine lacks, configure, build and then run.

BUILD_DIR ?= build
JOBS ?= 2
CMAKE_FLAGS ?=
PREFIX ?= /usr/local

.PHONY: all deps configure build run test test-e2e bench format format-check clean install package

all: build

deps:
	@scripts/deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR) -j$(JOBS)

run: build
	$(BUILD_DIR)/src/app/fiskora

# Every test: C++ unit tests, page tests and the end-to-end tests in a real window.
test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j1

# Only the end-to-end tests (real window under Xvfb, driven over WebDriver).
test-e2e: build
	cd $(BUILD_DIR) && ctest --output-on-failure -L e2e

# The program, the CLI, the desktop entry, the icons and the AppStream file under PREFIX.
install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# A Debian package in $(BUILD_DIR), its dependencies computed from the binaries.
package: build
	cd $(BUILD_DIR) && cpack -G DEB

# Every benchmark on a Release build of its own folder, one table each; they print, never fail on a time.
BENCH_DIR ?= build-bench
bench: deps
	cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DFISKORA_BUILD_BENCH=ON $(CMAKE_FLAGS)
	cmake --build $(BENCH_DIR) -j$(JOBS)
	scripts/bench.sh $(BENCH_DIR)

format:
	find src host tests bench \( -name '*.cpp' -o -name '*.hpp' \) -type f | xargs clang-format -i

format-check:
	scripts/format-check.sh

clean:
	rm -rf $(BUILD_DIR)
