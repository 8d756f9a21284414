# Entry points: `make test` and `make run` (see README.md).

BUILD_DIR ?= build
TSAN_DIR  ?= build-tsan-clang
JOBS      ?= $(shell nproc)
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=Release

.PHONY: all deps configure build test run readme-picture bench bench-report tsan clean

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
# The filter masks images with a writable alpha channel: the photograph goes
# to it as an RGBA document (RUN_MODE, any mode of zbq_host --mode).
RUN_IMAGE ?= samples/coffee.png
RUN_MODE  ?= rgba8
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
	./$(BUILD_DIR)/bin/zbq_host $(if $(RUN_AUTO),--auto $(RUN_AUTO)) --mode $(RUN_MODE) $(RUN_IMAGE) $(RUN_OUT)

# The picture of the filter window in README.md (docs/images/filter-window.png),
# taken from this build under xvfb-run (no display needed).
readme-picture: build
	./scripts/refresh-readme-picture.sh $(BUILD_DIR) docs/images/filter-window.png

bench: build
	./$(BUILD_DIR)/bench/ilvex-bench

# One table of every pair against a peer library (OpenCV, pixman, lcms2,
# memcpy, a plain loop): threads on each side, both times, ratio ours / peer.
# Builds only the benchmark. BENCH_REPORT_ARGS passes options to the script,
# e.g. "--repetitions 1 --min-time 0.1" or "--save run.json".
BENCH_REPORT_ARGS ?=

bench-report: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target ilvex-bench
	/usr/bin/python3 scripts/bench-report.py --bench $(BUILD_DIR)/bench/ilvex-bench $(BENCH_REPORT_ARGS)

# Sanitizer builds with clang 14, each in a folder of its own (see README.md).
# asan-test: the whole project and every test with AddressSanitizer and
# UndefinedBehaviorSanitizer (any undefined behaviour is fatal), leaks checked.
# tsan-test: the tests labelled tsan (those that run code on several threads)
# with ThreadSanitizer. The llvm-symbolizer of LLVM 14 puts file and line into
# the reports. ASAN_OPTS, LSAN_OPTS, UBSAN_OPTS and TSAN_OPTS add options to
# the defaults below (a later option wins, so `ASAN_OPTS=detect_leaks=0`
# turns LeakSanitizer off where it cannot stop threads and keeps the rest).
# A report ends the process with exit code 66 (ThreadSanitizer's own), never
# with the 1 that tests expect from programs refusing bad input.
# asan-test and fuzz-run take ASAN_OPTS, LSAN_OPTS and UBSAN_OPTS; tsan-test
# takes TSAN_OPTS.
ASAN_DIR   ?= build-asan
ASAN_OPTS  ?=
LSAN_OPTS  ?=
UBSAN_OPTS ?=
TSAN_OPTS  ?=
asan_options  = $(call sanitizer_options,exitcode=66:fast_unwind_on_malloc=0:check_initialization_order=1,$(ASAN_OPTS))
lsan_options  = $(call sanitizer_options,suppressions=$(CURDIR)/tests/sanitizers/lsan.supp:print_suppressions=0,$(LSAN_OPTS))
ubsan_options = $(call sanitizer_options,print_stacktrace=1,$(UBSAN_OPTS))
tsan_options  = $(call sanitizer_options,halt_on_error=1:second_deadlock_stack=1:suppressions=$(CURDIR)/tests/sanitizers/tsan.supp,$(TSAN_OPTS))
# The defaults, then the user's options after a colon when there are any.
sanitizer_options = $(1)$(if $(strip $(2)),:$(strip $(2)))
SANITIZER_PATH = /usr/lib/llvm-14/bin:$$PATH

.PHONY: asan-test tsan-test

asan-test: deps
	@if [ ! -f $(ASAN_DIR)/build.ninja ]; then CC=clang-14 CXX=clang++-14 cmake -S . -B $(ASAN_DIR) $(CMAKE_FLAGS) -DILVEX_ASAN=ON; fi
	cmake --build $(ASAN_DIR) -j $(JOBS)
	cd $(ASAN_DIR) && PATH="$(SANITIZER_PATH)" ASAN_OPTIONS="$(asan_options)" LSAN_OPTIONS="$(lsan_options)" \
		UBSAN_OPTIONS="$(ubsan_options)" ctest --output-on-failure --timeout 1200 -j $(JOBS)

tsan-test: deps
	@if [ ! -f $(TSAN_DIR)/build.ninja ]; then CC=clang-14 CXX=clang++-14 cmake -S . -B $(TSAN_DIR) $(CMAKE_FLAGS) -DILVEX_TSAN=ON; fi
	cmake --build $(TSAN_DIR) -j $(JOBS) --target tsan_tests
	cd $(TSAN_DIR) && PATH="$(SANITIZER_PATH)" TSAN_OPTIONS="$(tsan_options)" \
		ctest --output-on-failure --timeout 1200 -j $(JOBS) -L tsan

# The former name of tsan-test.
tsan: tsan-test

clean:
	rm -rf $(BUILD_DIR) $(TSAN_DIR) $(ASAN_DIR)

# libFuzzer targets (clang 14), in their own build folder. `make fuzz` builds
# them; `make fuzz-run SECONDS=N` runs each for N seconds (`make -j5 fuzz-run`
# runs them side by side), starting from its committed corpus and keeping
# what it finds in $(FUZZ_DIR)/corpus/<target>; a crash stops the run with
# the input in $(FUZZ_DIR)/artifacts. Leaks are checked with the same
# suppressions as asan-test (what system libraries keep until exit). The
# committed corpora are replayed by
# `make test` (ctest fuzz_<target>_replay) without the fuzzer.
FUZZ_DIR     ?= build-fuzz
FUZZ_TARGETS := icc_profile host_link settings_xml log_rules path_elements blend_options history_script gradient_settings guideline_text ws_script step1_params gl_extensions qimage_plane palette_standard palette_extended gradient_library byte_stream codec_decode codec_roundtrip format_load input_image tiff_directories exif_blob iptc_block window_settings ilvex_index ilvex_planes ilvex_layers ilvex_paths hdr ilvex_metadata chroma_settings jpeg webp bmp tga png preset lzw ilvex_load morphology raster_transform adjust_params adjust_presets layer_effects lut_files shape_layer polar_grid_json svg_xml svg_path svg_css svg_values svg_walk psd_paths tiff_directory tiff_direct raw_file raw_sensor text_layer raw_demosaic svg_base64 svg_image_ref svg_load svg_gradient_map tiff_codecs tiff_encoders pdf_decoders odi_content odi_package tiff_preview psd_header psd_resources psd_merged tiff_roundtrip tiff psd_descriptor psd_engine_data psd_descriptor_roundtrip psd_lrfx psd_layers psd_fontname ilvex_late_records ilvex_texture svg_roundtrip blend_kernels psd_engine_data_roundtrip psd_descriptor_writer_roundtrip blend_rows svg_text psd_save_roundtrip psd_load
SECONDS      ?= 60

.PHONY: fuzz fuzz-run $(addprefix fuzz-run-,$(FUZZ_TARGETS))

fuzz: deps
	@if [ ! -f $(FUZZ_DIR)/build.ninja ]; then CC=clang-14 CXX=clang++-14 cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DILVEX_FUZZ=ON; fi
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_all

fuzz-run: $(addprefix fuzz-run-,$(FUZZ_TARGETS))

$(addprefix fuzz-run-,$(FUZZ_TARGETS)): fuzz-run-%: fuzz
	@mkdir -p $(FUZZ_DIR)/corpus/$* $(FUZZ_DIR)/artifacts
	QT_QPA_PLATFORM=offscreen ASAN_OPTIONS="$(ASAN_OPTS)" UBSAN_OPTIONS="$(ubsan_options)" LSAN_OPTIONS="$(lsan_options)" PATH="/usr/lib/llvm-14/bin:$$PATH" \
		$(FUZZ_DIR)/fuzz/fuzz_$* -max_total_time=$(SECONDS) -rss_limit_mb=2048 \
		-malloc_limit_mb=1024 -timeout=30 -print_final_stats=1 -artifact_prefix=$(FUZZ_DIR)/artifacts/$*- \
		$(if $(wildcard fuzz/$*/$*.dict),-dict=fuzz/$*/$*.dict) \
		$(FUZZ_DIR)/corpus/$* fuzz/$*/corpus
