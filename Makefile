# Thin front end over CMake: `make demo`, `make test`, `make build`, `make clean`,
# `make install` (PREFIX, DESTDIR), `make uninstall`, `make package` (MAINTAINER),
# the reliability checks: `make test-sanitize`, `make fuzz`, `make fuzz-smoke`,
# and `make bench` (bench/README.md).
BUILD_DIR ?= build
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo Ninja || echo "Unix Makefiles")
WERROR ?= OFF
SANITIZE ?= OFF
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
DESTDIR ?=
MAINTAINER ?=
SANITIZE_DIR ?= build-sanitize
FUZZ_DIR ?= build-fuzz
FUZZ_CXX ?= $(shell command -v clang++ || command -v clang++-14)
# Seconds that fuzz-smoke gives each fuzzer.
FUZZ_SMOKE_SECONDS ?= 8

# The benchmark (bench/README.md): corpus sizes in MB and the number of rounds.
BENCH_MB ?= 200
BENCH_ROUNDS ?= 5
BENCH_GROWTH ?= 20 200 1000

# The Debian packages that building and testing need; tools/ensure-packages.sh
# installs the missing ones as root, or prints the command that does.
BUILD_PACKAGES := cmake ninja-build g++ pkg-config libutf8proc-dev
TEST_PACKAGES := libgtest-dev

# What `make install` put where, DESTDIR included, for `make uninstall`.
# CMake's own manifest leaves DESTDIR out and is rewritten by every install,
# also by the test that installs into a scratch directory.
INSTALLED := $(BUILD_DIR)/installed-files.txt

.PHONY: packages test-packages build test demo bench clean install uninstall package test-sanitize fuzz fuzz-smoke

packages:
	@sh tools/ensure-packages.sh $(BUILD_PACKAGES)

test-packages:
	@sh tools/ensure-packages.sh $(BUILD_PACKAGES) $(TEST_PACKAGES)

build: packages
	@cmake -S . -B $(BUILD_DIR) -G "$(GENERATOR)" -DQUIRLO_WERROR=$(WERROR) \
	  -DQUIRLO_SANITIZE=$(SANITIZE) $(if $(MAINTAINER),"-DQUIRLO_MAINTAINER=$(MAINTAINER)") >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

test: test-packages build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# The whole suite once more, with AddressSanitizer and UBSan in the program
# and the tests. A finding aborts (status 134, not the program's own 1), so no
# test that expects a failing run can mistake one for it.
SANITIZER_ENV := ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:strict_string_checks=1 \
  UBSAN_OPTIONS=abort_on_error=1:print_stacktrace=1:halt_on_error=1

test-sanitize:
	@$(SANITIZER_ENV) $(MAKE) --no-print-directory test BUILD_DIR=$(SANITIZE_DIR) SANITIZE=ON \
	  WERROR=$(WERROR)

fuzz:
	@test -n "$(FUZZ_CXX)" || { echo "make fuzz needs clang++ (libFuzzer)"; exit 1; }
	@cmake -S . -B $(FUZZ_DIR) -G "$(GENERATOR)" -DCMAKE_CXX_COMPILER=$(FUZZ_CXX) \
	  -DQUIRLO_FUZZ=ON -DQUIRLO_WERROR=$(WERROR) >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS)

# Each fuzzer for a few seconds from its seed corpus: a quick check that the
# targets build, run and find nothing on the way in. Longer runs: fuzz/README.md.
fuzz-smoke: fuzz
	@sh fuzz/smoke.sh $(FUZZ_DIR) $(FUZZ_SMOKE_SECONDS)

demo: build
	@sh examples/demo.sh $(BUILD_DIR)/quirlo $(BUILD_DIR)/demo

bench: build
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target quirlo_corpus quirlo_bench
	@$(BUILD_DIR)/quirlo_bench --quirlo $(BUILD_DIR)/quirlo --corpus $(BUILD_DIR)/quirlo_corpus \
	  --dir $(BUILD_DIR)/bench --mb $(BENCH_MB) --rounds $(BENCH_ROUNDS) \
	  --growth "$(BENCH_GROWTH)"

install: build
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)"
	@awk -v destdir="$(DESTDIR)" '{ print destdir $$0 }' $(BUILD_DIR)/install_manifest.txt >$(INSTALLED)

uninstall:
	@test -f $(INSTALLED) || { echo "Nothing to uninstall: no $(INSTALLED)."; exit 1; }
	@while IFS= read -r f; do \
	  if [ -e "$$f" ] || [ -L "$$f" ]; then rm -f "$$f" && echo "-- Removed: $$f"; fi; \
	done < $(INSTALLED)
	@grep '/doc/quirlo/' $(INSTALLED) | xargs -n1 dirname | sort -ru | \
	  while IFS= read -r d; do rmdir "$$d" 2>/dev/null || true; done
	@rm -f $(INSTALLED)

package: build
	@cd $(BUILD_DIR) && cpack -G DEB
	@echo "Package: $$(ls $(BUILD_DIR)/quirlo_*.deb)"

clean:
	rm -rf $(BUILD_DIR)
