# Entry points: `make test` and `make run` (see README.md).

BUILD_DIR ?= build
TSAN_DIR  ?= build-tsan
JOBS      ?= $(shell nproc)
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=Release

.PHONY: all deps configure build test run bench tsan clean

all: build

deps:
	@./scripts/install-deps.sh

configure: deps
	@if [ ! -f $(BUILD_DIR)/build.ninja ]; then cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS); fi

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure --timeout 600 -j $(JOBS)

run: build
	./$(BUILD_DIR)/demo/ilvex-demo samples/coffee.png $(BUILD_DIR)/demo-out.png

bench: build
	./$(BUILD_DIR)/bench/ilvex-bench

# ThreadSanitizer build of the concurrency-relevant tests (pool, cursors, channels).
tsan: deps
	@if [ ! -f $(TSAN_DIR)/build.ninja ]; then cmake -S . -B $(TSAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DILVEX_TSAN=ON; fi
	cmake --build $(TSAN_DIR) -j $(JOBS)
	cd $(TSAN_DIR) && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" ctest --output-on-failure --timeout 1200 -L tsan

clean:
	rm -rf $(BUILD_DIR) $(TSAN_DIR)
