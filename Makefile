# make           set up and build the programs (build/tabfit, build/tabfit-design,
#                build/tabfit-compare), nothing else
# make example   set up, build and run an example job
# make test      set up, build and run the whole test suite, warnings as errors
# make install   install the three programs, their man pages and the documents
#                (PREFIX=/usr/local by default)
# make deb       build the Debian package tabfit_VERSION_ARCH.deb in this directory
# make bench     set up, build and run the benchmarks and the job timings
#                (BENCH_REPS=n runs of each job, 3 by default)
# make bench-large  set up (R among it), build and time tables of thousands of
#                cells against R's glm (LARGE_REPS=n runs, 5 by default;
#                LARGE_SET=main or scaling for a part); the table goes to
#                $(BUILD)/large-tables.txt
# make r-package  set up (R among it) and build the R package's source tarball
#                build-r/tabfit_VERSION.tar.gz from r/ and the engine's sources
# make r-check   the same, then R CMD check --no-manual on it, its tests among
#                the checks (fails on an ERROR or a WARNING)
# VERBOSE=1      shows every command and all of its output.
BUILD   ?= build
PREFIX  ?= /usr/local
JOBS    ?= $(shell nproc)
EXAMPLE ?= examples/haireye_indep.tab
# Extra cmake options for every configure step, e.g. CMAKE_FLAGS=-DBLAS_LIB=...
CMAKE_FLAGS ?=
BENCH_BUILD ?= build-bench
BENCH_REPS  ?= 3
BENCH_FLAGS ?= --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
               --benchmark_enable_random_interleaving=true

# No "Entering directory" lines from the make that cmake --build runs.
MAKEFLAGS += --no-print-directory

# $(call quietly,COMMAND): COMMAND's output only when it fails (always with VERBOSE=1).
ifdef VERBOSE
quietly = $(1)
else
quietly = out=$$($(1) 2>&1) || { printf '%s\n' "$$out"; exit 1; }
endif
# $(call built,BUILD-COMMAND): the build's diagnostics without its progress lines.
ifdef VERBOSE
built = $(1)
else
built = out=$$($(1) 2>&1); status=$$?; \
  [ -z "$$out" ] || printf '%s\n' "$$out" | grep -v '^\[ *[0-9]*%\] Built target ' || true; \
  exit $$status
endif
say = @printf 'tabfit: %s\n'

# The program alone: no GoogleTest, no test programs, warnings stay warnings.
USER_CONFIG = -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTABFIT_TESTS=OFF -DTABFIT_WERROR=OFF \
              -DCMAKE_RULE_MESSAGES=$(if $(VERBOSE),ON,OFF)

.PHONY: all setup build example test install deb bench bench-large clean r-package r-check

all: build

setup:
	@scripts/setup.sh

build: setup
	$(say) "configure $(BUILD)"
	@$(call quietly,cmake -S . -B $(BUILD) $(USER_CONFIG) $(CMAKE_FLAGS))
	$(say) "build $(BUILD)/tabfit"
	@$(call built,cmake --build $(BUILD) -j $(JOBS))

example: build
	$(say) "run $(BUILD)/tabfit < $(EXAMPLE)"
	@$(BUILD)/tabfit < $(EXAMPLE)

# The suite runs twice: on the release build, and on a build with the address
# and undefined-behaviour sanitizers. CXX=clang++ CC=clang builds with Clang
# (a BUILD of its own, e.g. BUILD=build-clang).
test:
	@scripts/setup.sh libgtest-dev liblapack-dev parallel libpng-dev librsvg2-bin python3-jsonschema \
	  $(if $(findstring clang,$(CXX)),clang)
	$(say) "configure $(BUILD)-test"
	@$(call quietly,cmake -S . -B $(BUILD)-test -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DTABFIT_TESTS=ON -DTABFIT_WERROR=ON $(CMAKE_FLAGS))
	cmake --build $(BUILD)-test -j $(JOBS)
	cd $(BUILD)-test && ctest --output-on-failure -j $(JOBS)
	$(say) "configure $(BUILD)-asan"
	@$(call quietly,cmake -S . -B $(BUILD)-asan -DCMAKE_BUILD_TYPE=Debug -DTABFIT_SANITIZE=ON \
	  -DTABFIT_TESTS=ON -DTABFIT_WERROR=ON $(CMAKE_FLAGS))
	cmake --build $(BUILD)-asan -j $(JOBS)
	cd $(BUILD)-asan && ctest --output-on-failure -j $(JOBS)

install: build
	$(say) "install into $(PREFIX)"
	@cmake --install $(BUILD) --prefix $(PREFIX)

deb: build
	@scripts/setup.sh dpkg-dev
	$(say) "package $(BUILD) into $(CURDIR)"
	@cd $(BUILD) && $(call quietly,cpack -G DEB -D CPACK_OUTPUT_FILE_PREFIX=$(CURDIR))
	@ls tabfit_*.deb

# Every benchmark program (each prints its figures beside the literal
# evaluation as ratios), then the job timings with the report comparison.
bench:
	@scripts/setup.sh libbenchmark-dev
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTABFIT_BENCH=ON \
	      -DTABFIT_TESTS=OFF $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	@set -e; for b in $(BENCH_BUILD)/bench/bench_*; do \
	  if [ -f "$$b" ] && [ -x "$$b" ]; then echo "== $$b"; "$$b" $(BENCH_FLAGS); echo; fi; \
	done
	$(BENCH_BUILD)/bench/tabfit-bench-jobs --reps $(BENCH_REPS) --tabfit $(BENCH_BUILD)/tabfit \
	  --runner $(BENCH_BUILD)/bench/tabfit-bench-run bench/jobs/*.tab

# Large tables from a known model, fitted by R's glm and by tabfit in the same
# run; bench/results/large-tables.txt holds a run's figures.
bench-large: build
	@scripts/setup.sh r-base-core time
	bench/large/run.sh $(BUILD) $(BUILD)/large-tables.txt

# The R package: r/ and the engine's sources it compiles, staged in build-r.
r-package:
	@scripts/setup.sh r-base-dev
	$(say) "build the R package in build-r"
	@scripts/r-package.sh build-r

r-check: r-package
	@scripts/setup.sh r-base-dev r-cran-tinytest
	$(say) "R CMD check build-r/tabfit_*.tar.gz"
	@scripts/r-check.sh build-r

clean:
	rm -rf $(BUILD) $(BUILD)-test $(BUILD)-asan $(BENCH_BUILD) build-r

# make memcheck  run every job script under valgrind's memcheck (not part of test)
.PHONY: memcheck
memcheck: build
	scripts/memcheck.sh $(BUILD)
