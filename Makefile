# Thin front end to CMake for the README's commands. Builds made here treat warnings as
# errors; a plain CMake build (a packager's) does not.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
RELEASE_BUILD ?= build-release
FUZZ_BUILD ?= build-fuzz
PACKAGE_BUILD ?= build-package
WINDOWS_BUILD ?= build-windows
WINDOWS_DEPS ?= build-windows-deps
FUZZ_SECONDS ?= 60
# The libFuzzer targets of fuzz/, built and run by `make fuzz`.
FUZZ_TARGETS := ReadLineFuzz SaveFileLoadFuzz CommandExchangeFuzz ReplyDecodeFuzz CsvImportFuzz \
	TraceReplayFuzz InstanceRequestFuzz BackupOrderFuzz BackupCountFuzz ChannelCardFuzz AprsDecodeFuzz
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
LAUNCHER := $(shell command -v ccache >/dev/null 2>&1 && echo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
MAKEFLAGS += --no-print-directory

CONFIGURED := $(BUILD)/CMakeCache.txt

.PHONY: all setup configure build run test demo bench package install-check release sanitize fuzz \
	windows windows-installer windows-check clean

all: build

setup:
	@./scripts/setup

# The build folder is configured once; after that CMake re-runs itself when a CMakeLists.txt
# changes, so an everyday build goes straight to the compiler. `make configure` forces it.
$(CONFIGURED):
	@./scripts/setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARN_WERROR=ON $(LAUNCHER) >/dev/null

configure: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARN_WERROR=ON $(LAUNCHER) >/dev/null

build: $(CONFIGURED)
	@cmake --build $(BUILD) -j $(JOBS)

# Builds the programs (the window and quarnctl), not the tests, and starts the window.
run: $(CONFIGURED)
	@cmake --build $(BUILD) -j $(JOBS) --target quarn quarnctl
	@./scripts/run-quarn $(BUILD)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

demo: $(CONFIGURED)
	@cmake --build $(BUILD) -j $(JOBS) --target quarn radiosim
	@./scripts/demo $(BUILD)

bench: build
	@./bench/run $(BUILD)

# The Debian package quarn_<version>-1_<arch>.deb, built with Debian's hardening flags in its
# own folder and checked with lintian.
package: setup
	@./scripts/package $(PACKAGE_BUILD) $(JOBS) $(LAUNCHER)

# Installs into a staging folder and checks the desktop entry, AppStream file and man pages.
install-check: $(CONFIGURED)
	@cmake --build $(BUILD) -j $(JOBS) --target quarn quarnctl
	@./scripts/check-install $(BUILD)

# Everything built as a packager builds it (Release: -O3), warnings as errors, in its own folder.
release: setup
	@cmake -S . -B $(RELEASE_BUILD) -DCMAKE_BUILD_TYPE=Release -DQUARN_WERROR=ON $(LAUNCHER) >/dev/null
	@cmake --build $(RELEASE_BUILD) -j $(JOBS)

# The test suite built with AddressSanitizer and UndefinedBehaviorSanitizer, in its own folder.
sanitize: setup
	@cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARN_WERROR=ON \
		-DQUARN_SANITIZE=ON $(LAUNCHER) >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0 \
		UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS)

# The libFuzzer targets (clang), each run for FUZZ_SECONDS from the seed corpus.
fuzz: setup
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARN_WERROR=ON \
		-DQUARN_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ $(LAUNCHER) >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(FUZZ_TARGETS)
	@./fuzz/run $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# quarnctl.exe and the Qt-free tests for 64-bit Windows, cross-built with Debian's mingw-w64.
windows:
	@./scripts/setup windows
	@./scripts/windows-deps $(WINDOWS_DEPS)
	@qt=$$(./scripts/windows-qt) && cmake -S . -B $(WINDOWS_BUILD) \
		-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
		-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARN_WERROR=ON -DQUARN_GUI=ON \
		-DQUARN_QT_PREFIX=$$qt -DCMAKE_PREFIX_PATH=$$qt \
		-DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
		-DQUARN_LIBCSV_SOURCE=$(CURDIR)/$(WINDOWS_DEPS)/libcsv $(LAUNCHER) >/dev/null
	@cmake --build $(WINDOWS_BUILD) -j $(JOBS)

# The 64-bit Windows installer (NSIS) and the portable zip, from the Windows build, in
# $(WINDOWS_BUILD)/packages.
windows-installer: windows
	@./scripts/windows-installer $(WINDOWS_BUILD)

# The Windows build checked under wine: the Qt-free tests, then quarnctl.exe reading and
# writing the virtual radio on a pseudo-terminal that wine sees as a COM port, compared byte for
# byte with the native quarnctl; then the installer installing and uninstalling silently and the
# portable zip.
windows-check: windows-installer build
	@./scripts/windows-check $(WINDOWS_BUILD) $(BUILD)
	@./scripts/windows-installer-check $(WINDOWS_BUILD)

clean:
	@rm -rf $(BUILD) $(RELEASE_BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD) $(PACKAGE_BUILD) \
		$(WINDOWS_BUILD) $(WINDOWS_DEPS)
