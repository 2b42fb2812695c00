# The two commands of the README. Both install what is missing first.
BUILD_DIR ?= build
SANITIZED_BUILD_DIR ?= build-sanitized
JOBS ?= $(shell nproc)
# Let every clone on this machine share ccache's results.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := true
# Compilations that use the precompiled headers are cached too.
export CCACHE_SLOPPINESS := pch_defines,time_macros,include_file_mtime,include_file_ctime

.PHONY: run test sanitized-test bench build program deps configure clean

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# The program alone, with the artwork of its bundle: no test is built.
program: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target tilvane

# Without a display (a server, a container) the program runs on a virtual X server.
run: program
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No display: running Tilvane on a virtual X server (Xvfb)"; \
	  exec xvfb-run -a -s "-screen 0 1920x1080x24" $(BUILD_DIR)/Tilvane.app/Contents/MacOS/tilvane; \
	else \
	  exec $(BUILD_DIR)/Tilvane.app/Contents/MacOS/tilvane; \
	fi

test: build sanitized-test
	@scripts/run-tests $(BUILD_DIR) $(JOBS)

# The model, platform and uninstaller tests under AddressSanitizer and
# UndefinedBehaviorSanitizer; a finding fails the test that made it.
sanitized-test: deps
	@cmake -S . -B $(SANITIZED_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DTILVANE_SANITIZE=ON -DTILVANE_BUILD_BENCHMARKS=OFF >/dev/null
	@cmake --build $(SANITIZED_BUILD_DIR) -j $(JOBS) --target tilvane_tests
	@ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 scripts/run-tests $(SANITIZED_BUILD_DIR) $(JOBS)

# The benchmarks are built only here, into the same build folder, and run by hand.
bench: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTILVANE_BUILD_BENCHMARKS=ON >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

clean:
	rm -rf $(BUILD_DIR) $(SANITIZED_BUILD_DIR)
