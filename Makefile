# Two entry points: `make run` opens the demo help base, `make check` builds
# and runs every test. Both install what they need on a fresh Debian machine.
BUILD ?= build
JOBS  ?= $(shell nproc)
PACKAGES = cmake g++ make pkg-config libncurses-dev libgtest-dev libbenchmark-dev \
           libvterm-dev cups libcups2-dev libasound2-dev libstemmer-dev tmux \
           zlib1g-dev man-db groff-base bzip2 xz-utils

.PHONY: all deps configure build run check deb deb-deps lintian bench man-base fuzz fuzz-long fuzz-corpus fuzz-deps fuzz-build sanitize clean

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

# CMAKE_OPTIONS reach a build configured here first, such as CI's
# -DZEM_WERROR=ON (warnings as errors).
CMAKE_OPTIONS ?=
configure: deps
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_OPTIONS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# zem reads ZEM.CFG from the current directory: the demo's is in $(BUILD)/demo.
run: build
	cd $(BUILD)/demo && ../zem DEMO

check: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The Debian package of zem and zemc: $(DEB_BUILD)/zem_VERSION_ARCH.deb,
# from a build of its own with Debian's hardening flags, linking the system's
# terminal library (not a copy of it), building only what is installed.
# dpkg-buildflags gives the flags and dpkg-shlibdeps names the libraries the
# package depends on (both dpkg-dev); `make lintian` checks the package.
DEB_BUILD ?= $(BUILD)-deb
deb-deps:
	@$(MAKE) --no-print-directory deps PACKAGES="$(PACKAGES) dpkg-dev"

deb: deb-deps
	@test -f $(DEB_BUILD)/CMakeCache.txt || { export DEB_BUILD_MAINT_OPTIONS=hardening=+all; \
	  cmake -S . -B $(DEB_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEM_STATIC_TERMINAL=OFF \
	  -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
	  -DCMAKE_CXX_FLAGS="$$(dpkg-buildflags --get CPPFLAGS) $$(dpkg-buildflags --get CXXFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$(dpkg-buildflags --get LDFLAGS)"; }
	cmake --build $(DEB_BUILD) -j $(JOBS) --target zem zemc demo compressed_docs
	cd $(DEB_BUILD) && cpack -G DEB

lintian: deb
	@$(MAKE) --no-print-directory deps PACKAGES="$(PACKAGES) lintian"
	lintian --fail-on error --info $(DEB_BUILD)/zem_*.deb

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done; true
	bench/bench_zemc.sh $(BUILD)
	bench/bench_import_man.sh $(BUILD)

# A help base of this machine's manual pages, sections 1 and 8, in
# $(BUILD)/man (not part of check: it depends on what is installed).
# MAN_IMPORT passes more options, such as --exclude 'gcloud*'.
MAN_IMPORT ?=
man-base: build
	mkdir -p $(BUILD)/man
	$(BUILD)/zemc import-man $(MAN_IMPORT) -o $(BUILD)/man/MAN
	@echo "Open it with: cd $(BUILD)/man && ../zem"

# Fuzz targets: a separate clang build (libFuzzer with address and undefined
# behaviour sanitizers). `make fuzz` runs each target FUZZ_SECONDS, `make
# fuzz-long` until FUZZ_RUNS executions, on a working corpus kept in
# $(FUZZ_BUILD)/corpus that starts from fuzz/corpus (which the test suite
# replays in full). A crash leaves its input in $(FUZZ_BUILD) and fails the
# run. `make fuzz-corpus` adds to fuzz/corpus the working inputs that reach
# code it does not (libFuzzer's merge, by new edges only: counting how often
# an edge runs would keep thousands of inputs that add nothing else). The targets are the fuzz/fuzz_*.cpp
# files, as in fuzz/CMakeLists.txt.
FUZZ_BUILD   ?= $(BUILD)-fuzz
FUZZ_SECONDS ?= 20
FUZZ_RUNS    ?= 10000000
FUZZ_CXX     ?= clang++-14
FUZZ_TARGETS = $(patsubst fuzz/fuzz_%.cpp,%,$(wildcard fuzz/fuzz_*.cpp))

fuzz-deps:
	@$(MAKE) --no-print-directory deps PACKAGES="$(PACKAGES) clang libclang-rt-14-dev"

# The build type Fuzz has no flags of its own: fuzz/CMakeLists.txt sets them.
fuzz-build: fuzz-deps
	@test -f $(FUZZ_BUILD)/CMakeCache.txt || CXX=$(FUZZ_CXX) cmake -S . -B $(FUZZ_BUILD) \
	  -DCMAKE_BUILD_TYPE=Fuzz -DZEM_FUZZ=ON
	cmake --build $(FUZZ_BUILD) --target fuzzers -j $(JOBS)

# $(call fuzz_each,LIMIT): every target with that libFuzzer limit.
define fuzz_each
	@for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$t; \
	  echo "fuzz_$$t: $(1)"; \
	  $(FUZZ_BUILD)/fuzz/fuzz_$$t $(1) -timeout=10 -rss_limit_mb=2048 \
	    -print_final_stats=1 -artifact_prefix=$(FUZZ_BUILD)/crash-$$t- \
	    $(FUZZ_BUILD)/corpus/$$t fuzz/corpus/$$t > $(FUZZ_BUILD)/fuzz_$$t.log 2>&1 || \
	    { tail -40 $(FUZZ_BUILD)/fuzz_$$t.log; exit 1; }; \
	  grep -E 'stat::number_of_executed_units' $(FUZZ_BUILD)/fuzz_$$t.log; \
	done
endef

fuzz: fuzz-build
	$(call fuzz_each,-max_total_time=$(FUZZ_SECONDS))

fuzz-long: fuzz-build
	$(call fuzz_each,-runs=$(FUZZ_RUNS))

fuzz-corpus: fuzz-build
	@for t in $(FUZZ_TARGETS); do \
	  mkdir -p fuzz/corpus/$$t $(FUZZ_BUILD)/corpus/$$t; \
	  $(FUZZ_BUILD)/fuzz/fuzz_$$t -merge=1 -use_counters=0 fuzz/corpus/$$t $(FUZZ_BUILD)/corpus/$$t 2>&1 | tail -1; \
	done

# The whole test suite built with address and undefined behaviour sanitizers.
SANITIZE_BUILD ?= $(BUILD)-sanitize
SANITIZE_FLAGS = -D_GLIBCXX_ASSERTIONS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer

sanitize: deps
	@test -f $(SANITIZE_BUILD)/CMakeCache.txt || cmake -S . -B $(SANITIZE_BUILD) \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS="$(SANITIZE_FLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD) $(SANITIZE_BUILD) $(DEB_BUILD)
