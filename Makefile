# Thin wrapper around CMake. The commands of the README:
#   make demo      build chanbox and chanbox-sim only, and start chanbox against the simulator
#                  (MODEL=IC-R7100 for another model than the IC-R7000)
#   make test      build and run every test
#   make install   install into PREFIX (default /usr/local), under DESTDIR when given
#   make package   the Debian package, build/chanbox_<version>_<arch>.deb
#   make debian    debian/control and debian/changelog, for dpkg-buildpackage -us -uc -b
BUILD ?= build
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# The sanitizer and fuzz builds live beside the normal one; make test runs both.
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 20
SMOKE_FUZZ_SECONDS ?= 3

.PHONY: all deps test-deps configure configure-tests build programs demo install package debian \
	test unit e2e bench clean sanitize fuzz fuzz-build

all: build

deps:
	@scripts/install-deps.sh build

test-deps:
	@scripts/install-deps.sh test

# A fresh build directory leaves the tests out (they need GoogleTest and libvterm); the test
# targets below switch them on in the same directory.
$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF

configure: deps $(BUILD)/CMakeCache.txt

configure-tests: test-deps $(BUILD)/CMakeCache.txt
	@grep -q '^BUILD_TESTING:BOOL=ON' $(BUILD)/CMakeCache.txt || \
	  cmake -S . -B $(BUILD) -DBUILD_TESTING=ON

build: configure
	cmake --build $(BUILD) -j $(JOBS)

programs: configure
	cmake --build $(BUILD) -j $(JOBS) --target chanbox chanbox-sim

# The simulated receiver's model, given to chanbox as --model; empty for its IC-R7000.
MODEL ?=

demo: programs
	mkdir -p $(BUILD)/demo && cd $(BUILD)/demo && ../chanbox --simulate $(if $(MODEL),--model "$(MODEL)")

install: programs
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

package: programs
	cd $(BUILD) && cpack -G DEB

# The Debian source package's two generated files, with the maintainer chosen as for "make
# package" (CHANBOX_MAINTAINER, else DEBFULLNAME and DEBEMAIL); dpkg-buildpackage reads them
# before it runs debian/rules.
debian:
	@cmake $(if $(CHANBOX_MAINTAINER),"-DCHANBOX_MAINTAINER=$(CHANBOX_MAINTAINER)") \
	  -P cmake/debian_files.cmake

test: configure-tests
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure
	scripts/sanitizer-tests.sh $(ASAN_BUILD) $(JOBS)
	FUZZ_RANDOM_SEED=1 scripts/run-fuzzers.sh $(ASAN_BUILD) $(SMOKE_FUZZ_SECONDS)

# Every test again, built with AddressSanitizer and UndefinedBehaviorSanitizer (and the fuzz
# targets, which make test runs for SMOKE_FUZZ_SECONDS each from the same build).
sanitize: test-deps
	scripts/sanitizer-tests.sh $(ASAN_BUILD) $(JOBS)

$(FUZZ_BUILD)/CMakeCache.txt:
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
	  "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -gline-tables-only" -DCHANBOX_SANITIZE=ON -DCHANBOX_FUZZ=ON

fuzz-build: test-deps $(FUZZ_BUILD)/CMakeCache.txt
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers

# Each fuzz target for FUZZ_SECONDS (make fuzz FUZZ_SECONDS=600 for a longer run).
fuzz: fuzz-build
	scripts/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

unit: configure-tests
	cmake --build $(BUILD) -j $(JOBS) --target chanbox_tests
	$(BUILD)/chanbox_tests

e2e: configure-tests
	cmake --build $(BUILD) -j $(JOBS) --target chanbox_e2e
	$(BUILD)/chanbox_e2e

# Transfer times against the line's physical limit and against Hamlib's rigctl (not a test);
# the IC-R9000's 1000 memories at 1200 bit/s take some 14 minutes of it
# (make bench BENCH_ARGS="--r9000-memories 100" for a tenth; doc/benchmark.md).
bench: configure-tests
	cmake --build $(BUILD) -j $(JOBS) --target chanbox_bench
	$(BUILD)/chanbox_bench $(BENCH_ARGS)

# Every build directory (the normal one, the sanitizer and the fuzz builds, dpkg-buildpackage's),
# what dpkg-buildpackage leaves in debian/, and the two files "make debian" writes.
clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) obj-*/ debian/chanbox debian/.debhelper \
	  debian/files debian/*.substvars debian/debhelper-build-stamp debian/control debian/changelog
