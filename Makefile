# The two commands of the README: `make run` and `make test`. Both install the
# Debian packages that are missing first.
BUILD_DIR ?= build
TEST_DIR ?= build-test
BENCH_DIR ?= build-bench
FUZZ_DIR ?= build-fuzz
PACKAGE_DIR ?= build-package
WEB_DIR ?= build/web
WEB_PORT ?= 8020
PREFIX ?= /usr/local
FUZZ_SECONDS ?= 60
FUZZ_TEST_SECONDS ?= 20
CMAKE_GEN := -G Ninja

.PHONY: all deps build run test web web-serve web-test install uninstall package bench fuzz format check-format clean

all: build

deps:
	@scripts/install-deps

build: deps
	cmake -S . -B $(BUILD_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DVANTEXER_TESTS=OFF
	cmake --build $(BUILD_DIR)

run: build
	$(BUILD_DIR)/bin/vantexer

# Tests run under AddressSanitizer and UndefinedBehaviorSanitizer, warnings as
# errors; the window's tests run under Xvfb when there is no display. Each fuzz
# target gets a short run first, so that ctest's summary closes the output.
test: deps
	cmake -S . -B $(TEST_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1" \
	  -DVANTEXER_SANITIZE=ON -DVANTEXER_WERROR=ON
	cmake --build $(TEST_DIR)
	$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=$(FUZZ_TEST_SECONDS)
	$(MAKE) --no-print-directory web-test
	scripts/run-tests $(TEST_DIR)

# The web edition: the engine as WebAssembly and the page, in WEB_DIR (a static folder any host
# serves); `make web-serve` serves it on localhost.
web: deps
	scripts/build-web $(WEB_DIR)

web-serve: web
	node web/serve.mjs $(WEB_DIR) $(WEB_PORT)

# The page in headless Chromium against the command line of the test build (make test builds
# both); its screenshot of the house goes to $(TEST_DIR)/web.png (the README's docs/web.png).
web-test: web
	node web/test/browser_test.mjs $(WEB_DIR) $(TEST_DIR)/bin/vantexer-cli $(TEST_DIR)/web.png

# Installs the programs, the menu entry, the icon, the MIME type, the manual pages and the
# bash completion under PREFIX (default /usr/local); DESTDIR stages the whole tree elsewhere.
install: deps
	cmake -S . -B $(BUILD_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DVANTEXER_TESTS=OFF \
	  "-DCMAKE_INSTALL_PREFIX=$(PREFIX)"
	cmake --build $(BUILD_DIR)
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR)

# Removes the files the last `make install` listed in its manifest and refreshes the desktop's
# caches below its prefix.
uninstall:
	xargs -r -d '\n' rm -f -- < $(BUILD_DIR)/install_manifest.txt
	rm -f $(BUILD_DIR)/install_manifest.txt
	if [ -z "$(DESTDIR)" ]; then \
	  cmake "-DPREFIX=$$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' $(BUILD_DIR)/CMakeCache.txt)" \
	    -P data/refresh-caches.cmake; \
	fi

# The Debian package vantexer_VERSION_ARCH.deb, built for /usr in its own folder and copied here.
package: deps
	cmake -S . -B $(PACKAGE_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DVANTEXER_TESTS=OFF \
	  -DCMAKE_INSTALL_PREFIX=/usr
	cmake --build $(PACKAGE_DIR)
	rm -f $(PACKAGE_DIR)/vantexer_*.deb
	cd $(PACKAGE_DIR) && cpack -G DEB
	cp $(PACKAGE_DIR)/vantexer_*.deb .

bench: deps
	cmake -S . -B $(BENCH_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DVANTEXER_TESTS=OFF \
	  -DVANTEXER_GUI=OFF -DVANTEXER_BENCH=ON
	cmake --build $(BENCH_DIR)
	$(BENCH_DIR)/bin/vantexer-bench
	$(BENCH_DIR)/bin/vantexer-report-bench
	$(BENCH_DIR)/bin/vantexer-preview-bench

# The libFuzzer targets (clang, ASan+UBSan), each run for FUZZ_SECONDS; fails on any finding.
fuzz: deps
	cmake -S . -B $(FUZZ_DIR) $(CMAKE_GEN) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
	  "-DCMAKE_CXX_FLAGS_DEBUG=-g -O2" -DVANTEXER_SANITIZE=ON -DVANTEXER_WERROR=ON \
	  -DVANTEXER_GUI=OFF -DVANTEXER_TESTS=OFF -DVANTEXER_FUZZ=ON
	cmake --build $(FUZZ_DIR) --target vantexer_fuzzers
	fuzz/run-fuzzers $(FUZZ_DIR) $(FUZZ_SECONDS)

format:
	clang-format -i $$(git ls-files '*.h' '*.cpp')

check-format:
	clang-format --dry-run --Werror $$(git ls-files '*.h' '*.cpp')

clean:
	rm -rf $(BUILD_DIR) $(TEST_DIR) $(BENCH_DIR) $(FUZZ_DIR) $(PACKAGE_DIR) build-wasm
