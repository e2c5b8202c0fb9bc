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
	npx --no-install eslint --no-warn-ignored build/web/editor/assets/js/app.js build/web/editor/assets/js/slides-profile.js build/web/editor/assets/js/tarvo-office/tarvo-ui.js \
	  build/web/editor/assets/js/tarvo-office/tarvo-charts.js build/web/editor/assets/js/slidora-chart-format-panel.js \
	  build/web/editor/assets/js/tarvo-office/tarvo-graphics.js \
	  build/web/editor/assets/js/runtime.js build/web/editor/assets/js/presentation-core.js build/web/editor/assets/js/dtp-text-flow.js build/web/preview/*.js build/web/viewer/*.js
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
	TARVO_FUZZ_SECONDS=300 node --test tests/unit/archive-fuzz.test.js
