# Thin wrapper around CMake. The two commands of the README:
#   make demo   build and start chanbox against the simulated receiver
#   make test   build and run every test
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps test-deps configure build demo test unit e2e bench clean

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

unit: configure
	cmake --build $(BUILD) -j $(JOBS) --target chanbox_tests
	$(BUILD)/chanbox_tests

e2e: configure
	cmake --build $(BUILD) -j $(JOBS) --target chanbox_e2e
	$(BUILD)/chanbox_e2e

clean:
	rm -rf $(BUILD)
