# make build: install what is missing, configure and build into build/
# make test:  build, then run the whole suite (also under the sanitizers)
# make run:   build, then start the window (or, with no display, compare the example files)
SHELL := /bin/bash
PACKAGES := cmake ninja-build g++ qt6-base-dev qt6-qpa-plugins fonts-dejavu-core libgtest-dev libbenchmark-dev
SUDO := $(if $(filter 0,$(shell id -u)),,sudo)
EXAMPLES := build/examples

.PHONY: deps build build-asan test run clean

deps:
	@missing=$$(for p in $(PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	    echo "Installing:" $$missing; \
	    $(SUDO) apt-get update -qq && \
	    DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi

build: deps
	cmake --preset default
	cmake --build --preset default

build-asan: deps
	cmake --preset asan
	cmake --build --preset asan

test: build build-asan
	ctest --preset default
	ctest --preset asan

run: build
	@if [ -n "$${DISPLAY:-}$${WAYLAND_DISPLAY:-}" ]; then \
	    echo "Example files to compare: $(CURDIR)/$(EXAMPLES)/installed-artidx.mul and $(CURDIR)/$(EXAMPLES)/working-artidx.mul"; \
	    build/bin/artidx-compare; \
	else \
	    echo "No display to open the window on; comparing the example files with artidx-diff instead."; \
	    build/bin/artidx-diff $(EXAMPLES)/installed-artidx.mul $(EXAMPLES)/working-artidx.mul; \
	    [ $$? -le 1 ]; \
	fi

clean:
	rm -rf build build-asan
