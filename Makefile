# Thin front over the tools: every target first makes sure the machine is set up.
.PHONY: setup build run test bench fuzz

setup:
	scripts/setup

build: setup
	node scripts/build-web.js
	npx --no-install eslint --no-warn-ignored build/web/editor/assets/js/app.js build/web/editor/assets/js/tarvo-office/tarvo-ui.js \
	  build/web/editor/assets/js/tarvo-office/tarvo-charts.js \
	  build/web/editor/assets/js/runtime.js build/web/editor/assets/js/dtp-text-flow.js build/web/preview/*.js build/web/viewer/*.js
	cmake -S . -B build/cmake -G Ninja -Wno-dev >/dev/null
	cmake --build build/cmake

run: build
	build/tarvo-slidora $(ARGS)

test: build
	scripts/test

bench: build
	scripts/bench

fuzz: build
	host/fuzz/run-fuzz.sh 300
