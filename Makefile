# The two entry points: `make demo` builds and runs the demo, `make test`
# builds and runs the whole test suite. Both install what they need first.
JOBS ?= $(shell nproc)

.PHONY: demo test test-asan fuzz bench deps-build deps-test configure build clean

deps-build:
	@scripts/deps.sh demo

deps-test:
	@scripts/deps.sh test

configure: deps-build
	@cmake --preset default >/dev/null

build: configure
	@cmake --build --preset default -j $(JOBS)

demo: build
	@scripts/run-demo.sh build/default

test: deps-test
	@cmake --preset default >/dev/null
	@cmake --build --preset default -j $(JOBS)
	@ctest --preset default -j $(JOBS)

test-asan: deps-test
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

fuzz: deps-test
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@scripts/run-fuzz.sh build/fuzz 20

bench: build
	@for b in build/default/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf build
