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

# The filter on a sample photograph through the project's own host: the filter
# window opens on the display; after Apply the host writes the result image and
# prints the filter's reply. RUN_AUTO=apply|cancel closes the window at once.
RUN_IMAGE ?= samples/coffee.png
RUN_OUT   ?= $(BUILD_DIR)/zbq-result.png
RUN_AUTO  ?=

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
		echo "make run opens the filter window and needs a display, but DISPLAY is not set."; \
		echo "Run it in a desktop session, or headless under a virtual X server:"; \
		echo "    xvfb-run -a make run RUN_AUTO=apply"; \
		echo "(nobody can press a button there: RUN_AUTO=apply presses Apply for you)"; \
		exit 1; \
	fi
	./$(BUILD_DIR)/bin/zbq_host $(if $(RUN_AUTO),--auto $(RUN_AUTO)) $(RUN_IMAGE) $(RUN_OUT)

bench: build
	./$(BUILD_DIR)/bench/ilvex-bench

# ThreadSanitizer build of the concurrency-relevant tests (pool, cursors, channels).
tsan: deps
	@if [ ! -f $(TSAN_DIR)/build.ninja ]; then cmake -S . -B $(TSAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DILVEX_TSAN=ON; fi
	cmake --build $(TSAN_DIR) -j $(JOBS)
	cd $(TSAN_DIR) && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" ctest --output-on-failure --timeout 1200 -L tsan

clean:
	rm -rf $(BUILD_DIR) $(TSAN_DIR)
