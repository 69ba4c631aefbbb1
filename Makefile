# Thin front end over CMake: `make demo`, `make test`, `make build`, `make bench`, `make clean`.
BUILD_DIR ?= build
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo Ninja || echo "Unix Makefiles")
WERROR ?= OFF
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

# The benchmark (bench/README.md): corpus sizes in MB and the number of rounds.
BENCH_MB ?= 200
BENCH_ROUNDS ?= 5
BENCH_SMALL_MB ?= 20
BENCH_BIG_MB ?= 1000

.PHONY: build test demo bench clean

build:
	@cmake -S . -B $(BUILD_DIR) -G "$(GENERATOR)" -DQUIRLO_WERROR=$(WERROR) >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

demo: build
	@sh examples/demo.sh $(BUILD_DIR)/quirlo $(BUILD_DIR)/demo

bench: build
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target quirlo_corpus quirlo_bench
	@$(BUILD_DIR)/quirlo_bench --quirlo $(BUILD_DIR)/quirlo --corpus $(BUILD_DIR)/quirlo_corpus \
	  --dir $(BUILD_DIR)/bench --mb $(BENCH_MB) --rounds $(BENCH_ROUNDS) \
	  --small-mb $(BENCH_SMALL_MB) --big-mb $(BENCH_BIG_MB)

clean:
	rm -rf $(BUILD_DIR)
