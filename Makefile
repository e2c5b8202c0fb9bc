# Thin front over the tools: every target first makes sure the machine is set up.
# `make run` builds the program alone; `make build` and `make test` also build the test programs
# (the C++ tests and the host harness).
.PHONY: setup pages build run test bench fuzz

setup:
	scripts/setup

# The served pages and the configured host build.
pages: setup
	node scripts/build-web.js
	cmake -S . -B build/cmake -G Ninja -Wno-dev >/dev/null

build: pages
	npx --no-install eslint --no-warn-ignored build/web/editor build/web/preview build/web/viewer build/web/assets
	cmake --build build/cmake

run: pages
	cmake --build build/cmake --target tarvo-slidora
	build/tarvo-slidora $(ARGS)

test: build
	scripts/test

bench: build
	scripts/setup --bench
	scripts/bench $(BENCH)

fuzz: build
	host/fuzz/run-fuzz.sh 300
	TARVO_FUZZ_SECONDS=300 node --test tests/unit/archive/archive-fuzz.test.js
