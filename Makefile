# Thin wrapper over CMake presets. `make run` and `make test` do all set-up.
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60

.PHONY: all build bootstrap configure run test bench asan tsan fuzz clean install package

all: build

bootstrap:
	@scripts/bootstrap

configure: bootstrap
	@test -f build/build.ninja || cmake --preset default >/dev/null

build: configure
	@cmake --build build -j $(JOBS)

run: build
	@scripts/run-demo

test: build
	@ctest --test-dir build --output-on-failure -j $(JOBS)

bench: build
	@scripts/run-benchmarks build/bin

# The sanitizer runs' environment: scripts/sanitizers/asan.env (why each line is there).
SANITIZER_ENV = $(shell sed -e '/^\#/d' -e '/^$$/d' -e 's|@ROOT@|$(CURDIR)|g' scripts/sanitizers/asan.env)

# Under the sanitizers a real window, a compositor or a speech service answers
# slowly; those tests run after the others, a few at a time, so a busy machine
# does not starve them past their waits.
LIVE_TESTS = Window|Xvfb|Wayland|SelfVoicing
LIVE_JOBS ?= $(shell n=$(JOBS); echo $$(( n < 4 ? n : 4 )))

asan: bootstrap
	@test -f build-asan/build.ninja || cmake --preset asan >/dev/null
	@cmake --build build-asan -j $(JOBS)
	@$(SANITIZER_ENV) ctest --test-dir build-asan --output-on-failure -j $(JOBS) -E '$(LIVE_TESTS)'
	@$(SANITIZER_ENV) ctest --test-dir build-asan --output-on-failure -j $(LIVE_JOBS) -R '$(LIVE_TESTS)'

tsan: bootstrap
	@test -f build-tsan/build.ninja || cmake --preset tsan >/dev/null
	@cmake --build build-tsan -j $(JOBS) --target threaded_tests
	@TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build-tsan --output-on-failure -j $(JOBS) -L threaded

fuzz: bootstrap
	@test -f build-fuzz/build.ninja || cmake --preset fuzz >/dev/null
	@cmake --build build-fuzz -j $(JOBS)
	@JOBS=$(JOBS) scripts/run-fuzzers build-fuzz/bin $(FUZZ_SECONDS)

# make install PREFIX=/opt/tavok (DESTDIR works as usual for staged installs).
PREFIX ?= /usr/local
install: build
	@cmake --install build --prefix $(PREFIX)

# The Debian package, written to build/ (tavok_VERSION_ARCH.deb).
package: build
	@cd build && cpack -G DEB

clean:
	rm -rf build build-asan build-tsan build-fuzz
