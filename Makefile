# Thin front end over CMake: `make demo`, `make test`, `make build`, `make clean`,
# `make install` (PREFIX, DESTDIR), `make uninstall`, `make package` (MAINTAINER).
BUILD_DIR ?= build
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo Ninja || echo "Unix Makefiles")
WERROR ?= OFF
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
DESTDIR ?=
MAINTAINER ?=

# What `make install` put where, DESTDIR included, for `make uninstall`.
# CMake's own manifest leaves DESTDIR out and is rewritten by every install,
# also by the test that installs into a scratch directory.
INSTALLED := $(BUILD_DIR)/installed-files.txt

.PHONY: build test demo clean install uninstall package

build:
	@cmake -S . -B $(BUILD_DIR) -G "$(GENERATOR)" -DQUIRLO_WERROR=$(WERROR) \
	  $(if $(MAINTAINER),"-DQUIRLO_MAINTAINER=$(MAINTAINER)") >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

demo: build
	@sh examples/demo.sh $(BUILD_DIR)/quirlo $(BUILD_DIR)/demo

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
