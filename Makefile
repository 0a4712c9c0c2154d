# Two entry points: `make run` opens the demo help base, `make check` builds
# and runs every test. Both install what they need on a fresh Debian machine.
BUILD ?= build
JOBS  ?= $(shell nproc)
PACKAGES = cmake g++ make pkg-config libncurses-dev libgtest-dev libbenchmark-dev \
           libvterm-dev cups libcups2-dev libasound2-dev tmux

.PHONY: all deps configure build run check bench clean

all: build

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "installing:$$missing"; \
	    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing || \
	    { apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing; }; \
	  else echo "missing packages (run as root to install):$$missing"; fi; \
	fi

configure: deps
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# zem reads ZEM.CFG from the current directory: the demo's is in $(BUILD)/demo.
run: build
	cd $(BUILD)/demo && ../zem DEMO

check: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done; true
	bench/bench_zemc.sh $(BUILD)

clean:
	rm -rf $(BUILD)
