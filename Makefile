# Thin front over the tools: every target first makes sure the machine is set up.
.PHONY: setup build run test bench

setup:
	scripts/setup

build: setup
	node scripts/build-web.js
	cmake -S . -B build/cmake -G Ninja -Wno-dev >/dev/null
	cmake --build build/cmake

run: build
	build/tarvo-slidora $(ARGS)

test: build
	scripts/test

bench: build
	scripts/bench
