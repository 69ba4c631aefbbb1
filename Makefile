# Thin front end over CMake: `make demo`, `make test`, `make build`, `make clean`.
BUILD_DIR ?= build
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo Ninja || echo "Unix Makefiles")
WERROR ?= OFF
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: build test demo clean

build:
	@cmake -S . -B $(BUILD_DIR) -G "$(GENERATOR)" -DQUIRLO_WERROR=$(WERROR) >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

demo: build
	@sh examples/demo.sh $(BUILD_DIR)/quirlo $(BUILD_DIR)/demo

clean:
	rm -rf $(BUILD_DIR)
