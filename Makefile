# Front door: `make run` and `make test` install what is missing, build what is stale, then run.
SHELL := bash
.SHELLFLAGS := -euo pipefail -c
.DEFAULT_GOAL := help

NATIVE := build/native
FUZZ   := build/fuzz
WASM   := build/wasm
JOBS   ?= $(shell nproc)
export NODE_PATH := /usr/share/nodejs

.PHONY: help deps npm native wasm web web-desktop build run test test-native test-fuzz test-vectors test-web test-e2e lint bench clean

help:
	@echo "make run    start the local service with demo data and open the dashboard"
	@echo "make test   build everything and run every test suite"
	@echo "make bench  measure every speed goal and print one table"

# ---- set-up -------------------------------------------------------------------------------------
build/.deps: scripts/debian-packages.txt scripts/install-deps.sh
	@mkdir -p build
	./scripts/install-deps.sh
	@touch $@

deps: build/.deps

node_modules/.installed: package.json package-lock.json | build/.deps
	npm ci --no-audit --no-fund
	@touch $@

npm: node_modules/.installed

# ---- builds (each tool decides what is stale) --------------------------------------------------
$(NATIVE)/build.ninja: | build/.deps
	cmake --preset native

# tavro-dashboard embeds the desktop web build, so that build comes first whenever the host is in the tree.
HOST_WEB := $(if $(wildcard host/CMakeLists.txt),web-desktop)

native: $(HOST_WEB) $(NATIVE)/build.ninja
	cmake --build $(NATIVE) -j $(JOBS)

$(WASM)/build.ninja: | build/.deps
	cmake --preset wasm

wasm: $(WASM)/build.ninja
	cmake --build $(WASM) -j $(JOBS)

web: npm wasm
	npm run build

web-desktop: npm wasm
	npm run build:desktop

build: native wasm web

# ---- run ----------------------------------------------------------------------------------------
run: native web web-desktop
	./scripts/run.sh

# ---- tests --------------------------------------------------------------------------------------
test-native: native
	ctest --test-dir $(NATIVE) --output-on-failure -j $(JOBS)

# The service's fuzz targets, briefly (service/fuzz/README.md has the longer run).
$(FUZZ)/build.ninja: | build/.deps
	cmake --preset fuzz

test-fuzz: $(FUZZ)/build.ninja
	cmake --build $(FUZZ) -j $(JOBS) --target tavro_service_http_request_fuzz tavro_service_json_body_fuzz
	./service/fuzz/run.sh $(FUZZ) 15

test-vectors: wasm
	node core/tests/run_vectors.mjs --wasm $(WASM)/core/tavro-core.js core/tests/vectors
	node core/tests/run_vectors.mjs --wasm $(WASM)/core/tavro-core.js --held core/tests/vectors
	node --test core/tests/wasm_boundary.test.mjs

test-web: npm wasm
	npm test

# ESLint (module boundaries included) and the Prettier check.
lint: npm
	npm run lint

test-e2e: npm native web
	npm run e2e

test: lint test-native test-fuzz test-vectors test-web test-e2e
	@echo "All test suites passed."

# ---- speed goals (never part of `make test`) ---------------------------------------------------
bench: native web
	./bench/all.sh

clean:
	rm -rf build dist
