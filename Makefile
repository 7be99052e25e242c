JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: deps run test build release debug asan bench clean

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

test: asan
	ctest --preset asan -j $(JOBS)

bench: release
	@for b in build/release/bench/*_bench; do echo "== $$b"; $$b; done

clean:
	rm -rf build
