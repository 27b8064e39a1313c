# One entry point for people and CI. Every target installs what it needs first.
SHELL := /bin/bash
.SHELLFLAGS := -o pipefail -c
.DEFAULT_GOAL := help
JOBS ?= $(shell nproc)
LISTEN ?= 127.0.0.1:8080
DATA_DIR ?= ./data
# The public rate service is out of reach here: a local stand-in on this port takes its place.
RATES_PORT ?= 8089
CMAKE_BUILD = cmake --build --preset
export NEGOVA_SERVER_BIN := $(CURDIR)/build/server/negova-server

.PHONY: help deps deps-bench run run-desktop build build-interface build-interface-desktop build-server build-server-debug build-host \
        test test-all test-server test-fuzz fuzz test-interface test-contract test-browser test-host lint bench bench-interface bench-desktop clean

help:
	@echo "make run      build and start the service with the interface on http://$(LISTEN)"
	@echo "make test     build and run every suite (SQLite and a throwaway PostgreSQL)"
	@echo "finer targets: build test-server test-fuzz fuzz test-interface test-contract test-browser test-host lint bench run-desktop"

deps:
	@scripts/install-deps debian interface

deps-bench: deps
	@scripts/install-deps bench

build: build-interface build-server build-host

build-interface: deps
	cd interface && NEGOVA_RATES_PUBLIC_URL=http://127.0.0.1:$(RATES_PORT) npm run build

build-server: deps
	cd server && cmake --preset release >/dev/null && $(CMAKE_BUILD) release -j $(JOBS) --target negova-server

build-server-debug: deps
	cd server && cmake --preset debug >/dev/null && $(CMAKE_BUILD) debug -j $(JOBS)

# The desktop build of the interface calls the service cross-origin at DESKTOP_API_BASE.
DESKTOP_API_BASE ?= http://$(LISTEN)
build-interface-desktop: deps
	cd interface && NEGOVA_API_BASE=$(DESKTOP_API_BASE) NEGOVA_BUILD_DIR=../build/interface-desktop npm run build

build-host: build-interface-desktop
	cd host && cmake --preset release -DNEGOVA_INTERFACE_DIR=$(CURDIR)/build/interface-desktop \
	  -DNEGOVA_API_BASE=$(DESKTOP_API_BASE) -DNEGOVA_SERVER_BIN=$(NEGOVA_SERVER_BIN) >/dev/null && $(CMAKE_BUILD) release -j $(JOBS)

run: build-interface build-server
	@scripts/fake-rates $(RATES_PORT) & fake=$$!; trap 'kill $$fake 2>/dev/null' EXIT; \
	$(NEGOVA_SERVER_BIN) --listen $(LISTEN) --data-dir $(DATA_DIR) --static-dir interface/build \
	  --rates-url http://127.0.0.1:$(RATES_PORT)

run-desktop: build-host
	build/host/negova-desktop

# The suites run inside one throwaway PostgreSQL; -k keeps going so every suite reports.
test: deps
	scripts/with-postgres $(MAKE) -k test-all

test-all: test-server test-fuzz test-interface test-contract test-browser test-host

test-server: build-server-debug
	ctest --test-dir build/server-debug --output-on-failure -j $(JOBS)

# Every decoder of outside bytes under libFuzzer: a short run each, or FUZZ_SECONDS each for `fuzz`;
# what they find grows build/fuzz-corpus/<target>/.
FUZZ_SECONDS ?= 300
test-fuzz: deps
	server/fuzz/run 15 $(JOBS)

fuzz: deps
	server/fuzz/run $(FUZZ_SECONDS) $(JOBS)

test-interface: deps
	cd interface && npm run lint && npm run check && npm run test:unit

test-contract: build-server
	cd interface && npm run test:contract
	scripts/contract-coverage

test-browser: build-interface build-server
	cd interface && npm run test:browser

# The smoke test signs in to the real service on DESKTOP_API_BASE.
test-host: build-host build-server
	ctest --test-dir build/host --output-on-failure

lint: deps
	cd interface && npm run lint && npm run check

bench: deps-bench build-interface build-server
	bench/run

bench-interface: build-interface build-server
	bench/interface/run

bench-desktop: build-host build-interface build-server
	bench/desktop

clean:
	rm -rf build interface/build interface/.svelte-kit
