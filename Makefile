# The README's commands. Every target installs what a fresh Debian 12 lacks.
BUILD_DIR ?= build/release
TEST_BUILD_DIR ?= build/test
BENCH_BUILD_DIR ?= build/bench
JOBS ?= $(shell nproc)
CMAKE_GENERATOR ?= Ninja

.PHONY: run test live bench fuzz build build-test package format screenshots clean

# Configured once; afterwards the build tool re-runs CMake itself when a
# CMakeLists.txt changes.
$(BUILD_DIR)/CMakeCache.txt:
	bash scripts/setup.sh build
	cmake -S . -B $(BUILD_DIR) -G $(CMAKE_GENERATOR) -DCMAKE_BUILD_TYPE=Release -DVARZANO_BUILD_TESTS=OFF

$(TEST_BUILD_DIR)/CMakeCache.txt:
	bash scripts/setup.sh test
	cmake -S . -B $(TEST_BUILD_DIR) -G $(CMAKE_GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DVARZANO_SANITIZE=ON

$(BENCH_BUILD_DIR)/CMakeCache.txt:
	bash scripts/setup.sh build
	cmake -S . -B $(BENCH_BUILD_DIR) -G $(CMAKE_GENERATOR) -DCMAKE_BUILD_TYPE=Release

build: $(BUILD_DIR)/CMakeCache.txt
	bash scripts/setup.sh build
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	KESTROVA_DEMO_MODE=1 $(BUILD_DIR)/varzano

# The Debian package of the Release build, beside it in $(BUILD_DIR)
# (varzano_<version>_amd64.deb).
package: build
	bash scripts/setup.sh package
	cmake --build $(BUILD_DIR) -t package

build-test: $(TEST_BUILD_DIR)/CMakeCache.txt
	bash scripts/setup.sh test
	cmake --build $(TEST_BUILD_DIR) -j $(JOBS)

test: build-test
	bash scripts/test.sh $(TEST_BUILD_DIR)

# Offscreen renders of every window, page, menu and kit widget into build/screenshots/.
screenshots: build-test
	bash scripts/test.sh $(TEST_BUILD_DIR) -L screenshots

live: build
	bash scripts/live.sh $(BUILD_DIR)

bench: $(BENCH_BUILD_DIR)/CMakeCache.txt
	bash scripts/setup.sh build
	cmake --build $(BENCH_BUILD_DIR) -j $(JOBS)
	bash scripts/bench.sh $(BENCH_BUILD_DIR)

# FUZZ_SECONDS per target; FUZZ_RUNS to stop a target earlier, after that
# many executions; FUZZ_TARGETS to pick some (default: all).
FUZZ_SECONDS ?= 600
FUZZ_RUNS ?= -1
fuzz:
	bash scripts/setup.sh test
	bash scripts/fuzz.sh --seconds $(FUZZ_SECONDS) --runs $(FUZZ_RUNS) $(FUZZ_TARGETS)

format:
	bash scripts/setup.sh format
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
