# One compile job per core, but no more than one per 2 GiB of available memory (ASan builds are large).
JOBS ?= $(shell n=$$(nproc); m=$$(awk '/MemAvailable/ {print int($$2/2097152)}' /proc/meminfo); [ $$m -lt 1 ] && m=1; [ $$m -lt $$n ] && n=$$m; echo $$n)
ARGS ?=

.PHONY: deps run backend test build release debug asan bench fuzz clean

# Seconds per reader for `make fuzz`.
FUZZ_SECONDS ?= 60

deps:
	@scripts/install-deps

release: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

debug: deps
	@cmake --preset debug >/dev/null
	@cmake --build --preset debug -j $(JOBS)

asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)

build: release

run: release
	./build/release/tessaline $(ARGS)

# The local backend on 127.0.0.1:8765, the address the shipped settings name; `make run` then plays against it.
backend: release
	./build/release/tools/local_backend/local_backend $(BACKEND_ARGS)

test: asan
	ctest --preset asan -j $(JOBS)

# The mutation run over the readers of stored data and content, longer than in `make test`; a failing input is kept
# under build/asan/fuzz/.
fuzz: asan
	TESSALINE_FUZZ_SECONDS=$(FUZZ_SECONDS) ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ./build/asan/fuzz_tests

bench: release
	@for b in build/release/bench/*_bench; do echo "== $$b"; $$b; done

clean:
	rm -rf build
