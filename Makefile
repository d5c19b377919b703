# make example   set up, build and run an example job
# make test      set up, build and run the whole test suite
# make install   install tabfit and its man page (PREFIX=/usr/local by default)
# make bench     set up, build and run the benchmarks and the job timings
#                (BENCH_REPS=n runs of each job, 3 by default)
BUILD   ?= build
PREFIX  ?= /usr/local
JOBS    ?= $(shell nproc)
EXAMPLE ?= examples/haireye_indep.tab
BENCH_BUILD ?= build-bench
BENCH_REPS  ?= 3
BENCH_FLAGS ?= --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
               --benchmark_enable_random_interleaving=true

.PHONY: all setup build example test install bench clean

all: build

setup:
	@scripts/setup.sh

build: setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTABFIT_WERROR=ON >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

example: build
	$(BUILD)/tabfit < $(EXAMPLE)

# The suite runs twice: on the release build, and on a build with the address
# and undefined-behaviour sanitizers.
test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cmake -S . -B $(BUILD)-asan -DCMAKE_BUILD_TYPE=Debug -DTABFIT_SANITIZE=ON -DTABFIT_WERROR=ON >/dev/null
	cmake --build $(BUILD)-asan -j $(JOBS)
	cd $(BUILD)-asan && ctest --output-on-failure -j $(JOBS)

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# Every benchmark program (each prints its figures beside the literal
# evaluation as ratios), then the job timings with the report comparison.
bench:
	@scripts/setup.sh libbenchmark-dev
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTABFIT_BENCH=ON \
	      -DTABFIT_TESTS=OFF >/dev/null
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	@set -e; for b in $(BENCH_BUILD)/bench/bench_*; do \
	  if [ -f "$$b" ] && [ -x "$$b" ]; then echo "== $$b"; "$$b" $(BENCH_FLAGS); echo; fi; \
	done
	$(BENCH_BUILD)/bench/tabfit-bench-jobs --reps $(BENCH_REPS) --tabfit $(BENCH_BUILD)/tabfit \
	  --runner $(BENCH_BUILD)/bench/tabfit-bench-run bench/jobs/*.tab

clean:
	rm -rf $(BUILD) $(BUILD)-asan $(BENCH_BUILD)

# make memcheck  run every job script under valgrind's memcheck (not part of test)
.PHONY: memcheck
memcheck: setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTABFIT_WERROR=ON >/dev/null
	cmake --build $(BUILD) --target tabfit -j $(JOBS)
	scripts/memcheck.sh $(BUILD)
