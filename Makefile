# The README's commands. Every target installs what a fresh Debian 12 lacks.
BUILD_DIR ?= build/release
TEST_BUILD_DIR ?= build/test
JOBS ?= $(shell nproc)
CMAKE_GENERATOR ?= Ninja

.PHONY: run test live bench fuzz build build-test format screenshots clean

build:
	bash scripts/setup.sh build
	cmake -S . -B $(BUILD_DIR) -G $(CMAKE_GENERATOR) -DCMAKE_BUILD_TYPE=Release -DVARZANO_BUILD_TESTS=OFF
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	KESTROVA_DEMO_MODE=1 $(BUILD_DIR)/varzano

build-test:
	bash scripts/setup.sh test
	cmake -S . -B $(TEST_BUILD_DIR) -G $(CMAKE_GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DVARZANO_SANITIZE=ON
	cmake --build $(TEST_BUILD_DIR) -j $(JOBS)

test: build-test
	bash scripts/test.sh $(TEST_BUILD_DIR)

live: build
	bash scripts/live.sh $(BUILD_DIR)

bench:
	bash scripts/setup.sh build
	cmake -S . -B build/bench -G $(CMAKE_GENERATOR) -DCMAKE_BUILD_TYPE=Release
	cmake --build build/bench -j $(JOBS)
	bash scripts/bench.sh build/bench

# FUZZ_SECONDS per target; FUZZ_TARGETS to pick some (default: all).
FUZZ_SECONDS ?= 600
fuzz:
	bash scripts/setup.sh test
	bash scripts/fuzz.sh --seconds $(FUZZ_SECONDS) $(FUZZ_TARGETS)

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
