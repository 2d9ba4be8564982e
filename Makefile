# The two entry points: `make demo` builds and runs the demo, `make test`
# builds and runs the whole test suite. Both install what they need first.
JOBS ?= $(shell nproc)

.PHONY: help demo test test-asan fuzz bench guard deps-build deps-test configure build clean

# Plain `make` says what there is rather than doing nothing.
help:
	@echo "make demo       installs what it needs, builds, and runs the demo program"
	@echo "make test       installs what it needs, builds, and runs the whole test suite"
	@echo ""
	@echo "Other targets:"
	@echo "  make test-asan   the test suite under AddressSanitizer and UndefinedBehaviorSanitizer"
	@echo "  make fuzz        builds the libFuzzer targets and runs each for 20 s"
	@echo "  make bench       builds and runs the benchmarks and the start-up figures"
	@echo "  make web         builds the demo as a web page in build/web/page"
	@echo "  make test-web    the web page's test in headless Chromium"
	@echo "  make guard       the headline figures as instruction counts against their baseline"
	@echo "  make clean       removes build/"

deps-build:
	@scripts/deps.sh demo

deps-test:
	@scripts/deps.sh test

# The demo's own tree: no tests or benchmarks, so it needs only the demo's
# packages, and only the demo and its libraries are built.
DEMO_BUILD := build/demo

configure: deps-build
	@cmake -S . -B $(DEMO_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DKV_BUILD_TESTS=OFF -DKV_BUILD_BENCH=OFF >/dev/null

# With the package's libraries, so that `cmake --install build/demo` works.
build: configure
	@cmake --build $(DEMO_BUILD) -j $(JOBS) --target demo kv_package

demo: build
	@scripts/run-demo.sh $(DEMO_BUILD)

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

bench: deps-test
	@cmake --preset default >/dev/null
	@cmake --build --preset default -j $(JOBS)
	@for b in build/default/bench/bench_*; do [ -x "$$b" ] && "$$b"; done
	@bench/startup.py build/default/demo/demo 10
	@bench/startup_instructions.py build/default/demo/demo

# The headline figures as instruction counts against bench/guard_baseline.txt;
# `bench/guard.py --update` rewrites the baseline on purpose.
guard: deps-test
	@cmake --preset default >/dev/null
	@cmake --build --preset default -j $(JOBS)
	@bench/guard.py --build build/default

clean:
	rm -rf build

# The demo as a web page (emscripten): build/web/page.
.PHONY: web test-web
web:
	@scripts/web-deps.sh build
	@scripts/web-build.sh $(JOBS)
	@echo "The page is in build/web/page. Serve it and open it in a browser:"
	@echo "  python3 -m http.server -b 127.0.0.1 -d build/web/page 8000"
	@echo "  then http://127.0.0.1:8000/ (add ?now=YYYY-MM-DD to pin today)"

# The page in headless Chromium, through real input, against the native tour.
test-web: build
	@scripts/web-deps.sh test
	@scripts/web-test.sh $(DEMO_BUILD) $(JOBS)
