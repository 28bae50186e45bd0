# Thin wrapper around CMake. The two commands of the README:
#   make demo   build and start chanbox against the simulated receiver
#   make test   build and run every test
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# The sanitizer and fuzz builds live beside the normal one; make test runs both.
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 20
SMOKE_FUZZ_SECONDS ?= 3

.PHONY: all deps test-deps configure build demo test unit e2e bench clean sanitize fuzz \
	fuzz-build fuzz-smoke

all: build

deps:
	@scripts/install-deps.sh build

test-deps:
	@scripts/install-deps.sh test

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

configure: deps $(BUILD)/CMakeCache.txt

build: configure
	cmake --build $(BUILD) -j $(JOBS)

demo: build
	mkdir -p $(BUILD)/demo && cd $(BUILD)/demo && ../chanbox --simulate

test: test-deps configure
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure
	scripts/sanitizer-tests.sh $(ASAN_BUILD) $(JOBS)
	$(MAKE) --no-print-directory fuzz-smoke

# Every test again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: test-deps
	scripts/sanitizer-tests.sh $(ASAN_BUILD) $(JOBS)

$(FUZZ_BUILD)/CMakeCache.txt:
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCHANBOX_SANITIZE=ON -DCHANBOX_FUZZ=ON

fuzz-build: test-deps $(FUZZ_BUILD)/CMakeCache.txt
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers

# Each fuzz target for FUZZ_SECONDS (make fuzz FUZZ_SECONDS=600 for a longer run).
fuzz: fuzz-build
	scripts/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

fuzz-smoke: fuzz-build
	scripts/run-fuzzers.sh $(FUZZ_BUILD) $(SMOKE_FUZZ_SECONDS)

unit: configure
	cmake --build $(BUILD) -j $(JOBS) --target chanbox_tests
	$(BUILD)/chanbox_tests

e2e: configure
	cmake --build $(BUILD) -j $(JOBS) --target chanbox_e2e
	$(BUILD)/chanbox_e2e

clean:
	rm -rf $(BUILD)
