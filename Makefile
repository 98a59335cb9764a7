BUILD ?= build
ARGS ?=
JOBS ?= $(shell nproc)
# Warnings stop development and CI builds.
WERROR ?= ON
# The compiler cache keys on paths relative to the checkout, so a clone in
# another folder reuses it.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
export CCACHE_MAXSIZE ?= 25G

.PHONY: all deps configure build run test bench gallery time-ci clean

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	@test -f $(BUILD)/build.ninja || cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLIMRA_WERROR=$(WERROR)
	@grep -qx 'GLIMRA_WERROR:BOOL=$(WERROR)' $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -DGLIMRA_WERROR=$(WERROR) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@scripts/run.sh $(BUILD) $(ARGS)

test: build
	@scripts/test-env.sh ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: build
	@cmake --build $(BUILD) -j $(JOBS) --target glimra-benchmarks
	@scripts/test-env.sh scripts/run-bench.sh $(BUILD)

# Renders every registered view offscreen and writes the pictures to $(BUILD)/gallery.
gallery: build
	@rm -rf $(BUILD)/gallery
	@GLIMRA_GALLERY_DIR=$(abspath $(BUILD))/gallery scripts/test-env.sh $(BUILD)/tests/GlimraGalleryTests --gtest_brief=1
	@echo "gallery: $$(ls $(BUILD)/gallery | wc -l) pictures in $(BUILD)/gallery"

# Times .ci/run's steps on a fresh clone held to two cores (CORES=, MODE=cold|warm).
time-ci:
	@scripts/time-ci.sh --cores $(or $(CORES),2) --$(or $(MODE),warm)

clean:
	rm -rf $(BUILD)

# The media and view-model tests with AddressSanitizer and UBSan, in a tree of
# their own. The code under test is instrumented; the other libraries come
# uninstrumented from the compiler cache. Leaks are not reported (the
# libraries' caches live until exit), nor container overflows, which need
# every library instrumented.
ASAN_BUILD ?= build-asan
ASAN_TESTS ?= PlatformMediaTests GlimraCoreMediaTests GlimraViewModelTests
ASAN_TARGETS ?= Platform;GlimraCore;GlimraViewModel
.PHONY: asan
asan: deps
	@test -f $(ASAN_BUILD)/build.ninja || cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DGLIMRA_WERROR=$(WERROR) -DGLIMRA_SANITIZE=address,undefined "-DGLIMRA_SANITIZE_TARGETS=$(ASAN_TARGETS)"
	@cmake --build $(ASAN_BUILD) -j $(JOBS) --target $(ASAN_TESTS)
	@ASAN_OPTIONS=detect_leaks=0:detect_container_overflow=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
		scripts/test-env.sh ctest --test-dir $(ASAN_BUILD) -L 'unit|media' -E '^Layering\.|numbers@' --output-on-failure -j $(JOBS)
