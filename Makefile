# Thin front end over CMake: `make demo`, `make test`, `make build`, `make clean`,
# `make release` then `make install` (PREFIX, DESTDIR, DEBUG_INFO, STATIC_RUNTIME),
# `make uninstall` (the same PREFIX and DESTDIR), `make package` (MAINTAINER),
# the reliability checks: `make test-sanitize`, `make fuzz`, `make fuzz-smoke`,
# `make test-fresh`, and `make bench` (bench/README.md).
BUILD_DIR ?= build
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
# The PDF row: corpus size in MB (0: none) and rounds.
BENCH_PDF_MB ?= 50
BENCH_PDF_ROUNDS ?= 3

# The Debian packages that building and testing need; tools/ensure-packages.sh
# installs the missing ones as root, or prints the command that does. The
# tests get fonts beyond DejaVu, as a user's machine has, so that the PDF's
# fallback for what the monospace font lacks meets several fonts everywhere,
# an OpenType (CFF) one among them; and cups, the print server that the tests
# of -print start for themselves.
BUILD_PACKAGES := cmake ninja-build g++ pkg-config libutf8proc-dev libfontconfig-dev libfreetype-dev \
  libharfbuzz-dev libdeflate-dev libcups2-dev fonts-dejavu-core
TEST_PACKAGES := libgtest-dev lintian poppler-utils qpdf python3 cups \
  fonts-droid-fallback fonts-noto-mono fonts-noto-cjk

# What `make install` builds: the program alone, for PREFIX (it looks for its
# configuration in PREFIX/etc/quirlo), Release and stripped; DEBUG_INFO=ON
# keeps the debug information, STATIC_RUNTIME=ON links the C++ runtime in.
RELEASE_DIR ?= $(BUILD_DIR)/release
DEBUG_INFO ?= OFF
STATIC_RUNTIME ?= OFF
RELEASE_TYPE := $(if $(filter ON,$(DEBUG_INFO)),RelWithDebInfo,Release)
RELEASE_CONFIG := -DCMAKE_BUILD_TYPE=$(RELEASE_TYPE) -DQUIRLO_BUILD_TESTS=OFF \
  -DQUIRLO_STATIC_RUNTIME=$(STATIC_RUNTIME) -DQUIRLO_WERROR=$(WERROR)
# The package's own build, for the prefix /usr, with the compiler and linker
# flags that Debian builds its packages with (hardening included).
PACKAGE_DIR ?= $(BUILD_DIR)/package
DEB_FLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
PACKAGE_CONFIG = $(if $(shell command -v dpkg-buildflags), \
  "-DCMAKE_CXX_FLAGS=$(shell $(DEB_FLAGS) CPPFLAGS) $(shell $(DEB_FLAGS) CXXFLAGS)" \
  "-DCMAKE_EXE_LINKER_FLAGS=$(shell $(DEB_FLAGS) LDFLAGS)")

# What `make install` put where, DESTDIR included, for `make uninstall`: one
# list for each DESTDIR and PREFIX, so that installs elsewhere (a staging
# directory, a test's scratch directory) leave it alone. CMake's own manifest
# leaves DESTDIR out and is rewritten by every install.
INSTALLED := $(BUILD_DIR)/installed/$(subst /,%,$(DESTDIR)$(PREFIX)).txt

# The CMake generator of the build directory $(1), for a recipe: the one it was
# configured with, as CMake refuses another; for a new one Ninja where it is
# installed, else Unix Makefiles. The shell, not make, looks when the recipe
# runs, after `make packages` may have installed Ninja.
GENERATOR_OF = -G "$$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$(1)/CMakeCache.txt" 2>/dev/null | \
  grep . || { command -v ninja >/dev/null 2>&1 && echo Ninja || echo 'Unix Makefiles'; })"

.PHONY: packages test-packages configure build test demo bench clean release install uninstall package \
  test-sanitize test-fresh fuzz fuzz-smoke

packages:
	@sh tools/ensure-packages.sh $(BUILD_PACKAGES)

test-packages:
	@sh tools/ensure-packages.sh $(BUILD_PACKAGES) $(TEST_PACKAGES)

configure: packages
	@cmake -S . -B $(BUILD_DIR) $(call GENERATOR_OF,$(BUILD_DIR)) -DQUIRLO_WERROR=$(WERROR) \
	  -DQUIRLO_SANITIZE=$(SANITIZE) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

test: test-packages build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# The whole suite once more, with AddressSanitizer and UBSan in the program
# and the tests. A finding aborts (status 134, not the program's own 1), so no
# test that expects a failing run can mistake one for it. Leaks of the system
# libraries themselves are suppressed by the library call they happen in
# (tools/lsan.supp); the libraries have no frame pointers, so only the slow
# unwinder gives a leak's whole stack, up to that call.
SANITIZER_ENV := \
  ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:strict_string_checks=1:fast_unwind_on_malloc=0 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan.supp:print_suppressions=0 \
  UBSAN_OPTIONS=abort_on_error=1:print_stacktrace=1:halt_on_error=1

test-sanitize:
	@$(SANITIZER_ENV) $(MAKE) --no-print-directory test BUILD_DIR=$(SANITIZE_DIR) SANITIZE=ON \
	  WERROR=$(WERROR)

# `make demo`, then `make test`, as a new user meets them: in a fresh minimal
# Debian root, from a clone in root's home directory (tools/test-fresh.sh).
# The clone is of the committed HEAD, so work not yet committed is not tested.
# Needs root; the base root is kept in ~/.cache/quirlo for the next run.
test-fresh:
	@sh tools/test-fresh.sh

fuzz:
	@test -n "$(FUZZ_CXX)" || { echo "make fuzz needs clang++ (libFuzzer)"; exit 1; }
	@cmake -S . -B $(FUZZ_DIR) $(call GENERATOR_OF,$(FUZZ_DIR)) -DCMAKE_CXX_COMPILER=$(FUZZ_CXX) \
	  -DQUIRLO_FUZZ=ON -DQUIRLO_WERROR=$(WERROR) >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS)

# Each fuzzer for a few seconds from its seed corpus: a quick check that the
# targets build, run and find nothing on the way in. Longer runs: fuzz/README.md.
fuzz-smoke: fuzz
	@sh fuzz/smoke.sh $(FUZZ_DIR) $(FUZZ_SMOKE_SECONDS)

# The program alone; the tests are built by `make test`.
demo: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target quirlo
	@sh examples/demo.sh $(BUILD_DIR)/quirlo $(BUILD_DIR)/demo

bench: build
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target quirlo_corpus quirlo_bench
	@$(BUILD_DIR)/quirlo_bench --quirlo $(BUILD_DIR)/quirlo --corpus $(BUILD_DIR)/quirlo_corpus \
	  --dir $(BUILD_DIR)/bench --mb $(BENCH_MB) --rounds $(BENCH_ROUNDS) \
	  --growth "$(BENCH_GROWTH)" --pdf-mb $(BENCH_PDF_MB) --pdf-rounds $(BENCH_PDF_ROUNDS)

# Configured again only when PREFIX or a switch changed, so that a `sudo make
# install` after `make release` writes nothing into the tree but the manifest.
release: packages
	@grep -qxF "CMAKE_INSTALL_PREFIX:PATH=$(PREFIX)" $(RELEASE_DIR)/CMakeCache.txt 2>/dev/null && \
	  grep -qxF "CMAKE_BUILD_TYPE:STRING=$(RELEASE_TYPE)" $(RELEASE_DIR)/CMakeCache.txt && \
	  grep -qxF "QUIRLO_STATIC_RUNTIME:BOOL=$(STATIC_RUNTIME)" $(RELEASE_DIR)/CMakeCache.txt || \
	  cmake -S . -B $(RELEASE_DIR) $(call GENERATOR_OF,$(RELEASE_DIR)) \
	    "-DCMAKE_INSTALL_PREFIX=$(PREFIX)" $(RELEASE_CONFIG) >/dev/null
	@cmake --build $(RELEASE_DIR) -j $(JOBS)

# After `sudo make install` the tree's owner must still be able to build,
# install elsewhere and clean: what root wrote into the build goes back to them.
install: release
	@DESTDIR="$(DESTDIR)" cmake --install $(RELEASE_DIR) $(if $(filter ON,$(DEBUG_INFO)),,--strip)
	@mkdir -p $(dir $(INSTALLED))
	@awk -v destdir="$(DESTDIR)" '{ print destdir $$0 }' $(RELEASE_DIR)/install_manifest.txt \
	  >"$(INSTALLED)"
	@if [ "$$(id -u)" -eq 0 ] && [ "$$(stat -c %u .)" -ne 0 ]; then \
	  chown -R --reference=. "$(BUILD_DIR)"; fi

uninstall:
	@test -f "$(INSTALLED)" || \
	  { echo "Nothing to uninstall: nothing installed into $(DESTDIR)$(PREFIX) from here."; exit 1; }
	@while IFS= read -r f; do \
	  if [ -e "$$f" ] || [ -L "$$f" ]; then rm -f "$$f" && echo "-- Removed: $$f"; fi; \
	done <"$(INSTALLED)"
	@grep -e '/doc/quirlo/' -e '/etc/quirlo/' "$(INSTALLED)" | xargs -n1 dirname | sort -ru | \
	  while IFS= read -r d; do rmdir "$$d" 2>/dev/null || true; done
	@rm -f "$(INSTALLED)"

package: packages
	@cmake -S . -B $(PACKAGE_DIR) $(call GENERATOR_OF,$(PACKAGE_DIR)) -DCMAKE_INSTALL_PREFIX=/usr \
	  $(RELEASE_CONFIG) $(PACKAGE_CONFIG) $(if $(MAINTAINER),"-DQUIRLO_MAINTAINER=$(MAINTAINER)") \
	  >/dev/null
	@cmake --build $(PACKAGE_DIR) -j $(JOBS)
	@cd $(PACKAGE_DIR) && cpack -G DEB >/dev/null
	@echo "Package: $$(ls $(PACKAGE_DIR)/quirlo_*.deb)"

clean:
	rm -rf $(BUILD_DIR)
