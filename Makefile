# The two commands of the README: `make run` and `make test`. Both install what they need first.
.PHONY: all deps build run test test-linux test-asan fuzz bench format tidy clean

JOBS ?= $(shell nproc)

all: build

deps:
	@scripts/install-deps.sh

build: deps
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)

run: build
	@scripts/run.sh build/dev/src/filedemo

test: test-linux test-asan

test-linux: build
	ctest --preset dev -j $(JOBS)

test-asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# Runs each fuzz target for a bounded time (FUZZ_SECONDS each).
FUZZ_SECONDS ?= 60
fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	@scripts/fuzz.sh build/fuzz/fuzz $(FUZZ_SECONDS)

bench: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	@scripts/bench.sh build/release

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

tidy: build
	git ls-files '*.cpp' | grep -v '^components/win32/' | xargs clang-tidy -p build/dev --quiet

clean:
	rm -rf build
