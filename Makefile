# make example   set up, build and run an example job
# make test      set up, build and run the whole test suite
# make install   install tabfit and its man page (PREFIX=/usr/local by default)
BUILD   ?= build
PREFIX  ?= /usr/local
JOBS    ?= $(shell nproc)
EXAMPLE ?= examples/haireye_indep.tab

.PHONY: all setup build example test install clean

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

clean:
	rm -rf $(BUILD) $(BUILD)-asan
