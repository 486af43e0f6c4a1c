# The two commands of the README: `make run` and `make test`. Both install what they need
# (make test the packages of its later steps while its Linux tests run).
.PHONY: all deps build run test test-linux test-linux-installing test-repeat soak fuzz bench \
        format tidy clean formconv-host build-windows test-windows bench-windows \
        screenshot-windows deb package test-package check-reproducible check-fresh-machine

JOBS ?= $(shell nproc)

# One recipe at a time, even under make -j: several targets configure and build the same trees
# (build/dev, build/win32, build/win64), and two CMake builds of one tree at once break it.
# Each recipe still builds and tests with $(JOBS) jobs.
.NOTPARALLEL:

all: build

# Each target installs the Debian packages that it needs (scripts/install-deps.sh names the
# groups); `make deps` installs what `make test` needs.
DEPS = scripts/install-deps.sh

deps:
	@$(DEPS) run deb tests windows packages

# The dev build runs under AddressSanitizer and UndefinedBehaviorSanitizer: every Linux test
# runs with them, and the code under test is compiled with them (the tests' own code is not).
# UBSan's null and alignment checks are off: AddressSanitizer already stops at a null
# dereference, no code here reads bytes through a wider pointer type, and the two make
# compiling a third slower.
build:
	@$(DEPS) run tests
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)

# The program as a user gets it: the Debian package's build (optimised, Debian's flags, no
# sanitizers), not the sanitized dev build that the tests use. Without a display it says so
# before it installs or builds anything.
run:
	@scripts/run.sh --check-display
	@$(DEPS) run
	cmake --preset package
	cmake --build --preset package -j $(JOBS) --target filedemo
	@scripts/run.sh build/package/src/filedemo

test: test-linux-installing test-windows test-package

# Each suite as make test runs it: with a home folder of its own in its build folder and a
# temporary one, failing if it leaves anything there, or anything that names the program in
# the user's own home (scripts/with-test-home.sh).
TEST_HOME = scripts/with-test-home.sh
LINUX_TESTS = $(TEST_HOME) build/dev ctest --preset dev -j $(JOBS)
# Each Windows build's tests run on two virtual desktops, at 96 and 144 pixels per inch, each
# a virtual display and a fresh Wine prefix that the script makes and removes. The 32-bit ones
# need Wine's 32-bit loader: it runs natively where the kernel runs 32-bit code, elsewhere
# under qemu (scripts/with-wine32.sh).
WIN64_TESTS = $(TEST_HOME) build/win64 scripts/with-wine.sh build/win64 \
              ctest --preset win64 -j $(JOBS)
WIN32_TESTS = scripts/with-wine32.sh $(TEST_HOME) build/win32 scripts/with-wine.sh build/win32 \
              ctest --preset win32 -j $(JOBS)
PACKAGE_TESTS = $(TEST_HOME) build/package ctest --preset package -j $(JOBS)

# The Linux tests, while the packages of the later steps install: unpacking them is mostly
# disk work, and building is processor work. What the set-up says (a line per group) goes to
# a log that follows the tests; if it failed, the steps that need its packages install them
# again, in the foreground, with its errors.
test-linux-installing:
	@$(DEPS) run tests
	@mkdir -p build; $(DEPS) windows deb packages >build/install-deps.log 2>&1 & installing=$$!; \
	$(MAKE) --no-print-directory test-linux; status=$$?; wait $$installing; \
	sed 's|^|(meanwhile) |' build/install-deps.log; \
	exit $$status

test-linux: build
	$(LINUX_TESTS)

# The hunt for tests that fail only now and then: every suite ROUNDS times, each round as make
# test runs it; LOAD=1 runs a build with a job per processor beside. The logs of failed rounds
# stay in build/test-repeat/ (scripts/test-repeat.sh).
ROUNDS ?= 20
LOAD ?=
test-repeat: build build-windows package
	@$(DEPS) packages
	scripts/test-repeat.sh $(if $(filter 1 yes,$(LOAD)),--load) $(ROUNDS) \
	    linux '$(LINUX_TESTS)' win64 '$(WIN64_TESTS)' win32 '$(WIN32_TESTS)' \
	    package '$(PACKAGE_TESTS)'

# Long runs of real Opens on both back ends, outside `make test`: the tests labelled soak.
soak: build build-windows
	cmake --build --preset dev --target program_qt_soak
	ctest --preset soak-dev
	cmake --build --preset win64 --target filedemo_driver_soak
	scripts/with-wine.sh --resolutions 96 build/win64 ctest --preset soak-win64

# Windows: the 32-bit release program (build/win32) and the 64-bit one (build/win64), each with
# its tests, which run under Wine. Cross builds run the build machine's formconv, from a small
# build of its own (build/formconv) that needs neither Qt nor GoogleTest.
formconv-host:
	@$(DEPS) run tests windows
	cmake --preset formconv
	cmake --build --preset formconv -j $(JOBS)

build-windows: formconv-host
	cmake --preset win32
	cmake --build --preset win32 -j $(JOBS)
	cmake --preset win64
	cmake --build --preset win64 -j $(JOBS)

# The Windows tests' template prefix is made while the programs build: making it mostly waits
# on Wine. Should that fail, the tests' own run makes it again, with its errors.
test-windows:
	@mkdir -p build; scripts/wine-template.sh build >build/wine-template.log 2>&1 & making=$$!; \
	$(MAKE) --no-print-directory build-windows; status=$$?; wait $$making; exit $$status
	$(WIN64_TESTS)
	$(WIN32_TESTS)

bench-windows: build-windows
	cmake --build --preset win64 -j $(JOBS) --target filedemo_open_benchmark
	scripts/with-wine.sh --resolutions 96 build/win64 scripts/wine-emulator.sh \
	    build/win64/bench/windows/filedemo_open_benchmark.exe

# The picture of the Windows build's window, docs/window-windows.png.
screenshot-windows: build-windows
	cmake --build --preset win64 -j $(JOBS) --target filedemo_screenshot
	scripts/with-wine.sh --resolutions 96 build/win64 \
	    scripts/windows-screenshot.sh build/win64 docs/window-windows.png

# The Debian package alone, in dist/ (build/package: Debian's hardening flags, CPack): it
# installs and builds nothing of Windows.
deb:
	@$(DEPS) run deb
	cmake --preset package
	cmake --build --preset package -j $(JOBS)
	cmake --build --preset package --target deb

# All the packages, in dist/: the Debian package and the zips and installers of the 32- and
# 64-bit Windows programs (build/win32, build/win64). The Windows ones are signed when given a
# certificate: SIGNING_CERTIFICATE=file.pfx, or a PEM certificate with SIGNING_KEY=key.pem;
# SIGNING_PASSWORD_FILE=file for the key's password, SIGNING_TIMESTAMP=URL for a time-stamp
# authority (packaging/windows/sign.sh).
SIGNING = $(foreach v,CERTIFICATE KEY PASSWORD_FILE TIMESTAMP,\
              -DFILEDEMO_SIGNING_$(v)=$(if $(filter TIMESTAMP,$(v)),$(SIGNING_$(v)),$(if $(SIGNING_$(v)),$(abspath $(SIGNING_$(v))))))
package: deb formconv-host
	cmake --preset win32 $(SIGNING)
	cmake --build --preset win32 -j $(JOBS) --target zip msi
	cmake --preset win64 $(SIGNING)
	cmake --build --preset win64 -j $(JOBS) --target zip msi

# Lintian and the validators, the unpacked package's program on Wayland and over AT-SPI, and
# the zips and installers.
test-package: package
	@$(DEPS) packages
	$(PACKAGE_TESTS)

# Builds the packages again in other folders and checks that they are the same bytes.
check-reproducible: package
	scripts/check-reproducible.sh

# The README's two commands on a fresh Debian system made in build/fresh-machine, as a newcomer
# runs them: make run until its window is up, then make test; with their times. Not part of
# make test: run it when the dependencies, the install scripts or the README's commands change.
check-fresh-machine:
	@$(DEPS) run fresh
	@scripts/check-fresh-machine.sh $(JOBS)

# Runs each fuzz target for a bounded time (FUZZ_SECONDS each).
FUZZ_SECONDS ?= 60
fuzz:
	@$(DEPS) run fuzz
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	@scripts/fuzz.sh build/fuzz/fuzz $(FUZZ_SECONDS)

bench:
	@$(DEPS) run bench
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	@scripts/bench.sh build/release

format:
	@$(DEPS) format
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

# clang-tidy over the project's own sources that the dev build compiles, not generated ones,
# each file on its own (the tidy preset only configures); it prints only what it finds.
tidy:
	@$(DEPS) run tidy
	cmake --preset tidy
	@scripts/tidy.sh build/tidy $(JOBS) '^$(CURDIR)/(src|components|tools|tests|bench|fuzz)/'

clean:
	rm -rf build
