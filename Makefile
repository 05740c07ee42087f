# Lumivox for newcomers: `make demo` plays the demo show, `make test` builds and runs every test.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
PACKAGES := cmake ninja-build g++ pkg-config libsdl2-dev libpng-dev libncurses-dev libgtest-dev \
            libgmock-dev libbenchmark-dev netpbm xvfb xdotool x11-utils tmux clang \
            libclang-rt-14-dev imagemagick

.PHONY: all deps print-packages build test demo bench fuzz clean

all: build

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg -s $$p >/dev/null 2>&1 || echo $$p; done); \
	if [ -z "$$missing" ]; then exit 0; fi; \
	if [ "$$(id -u)" = 0 ] && command -v apt-get >/dev/null; then \
	    apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y $$missing; \
	else \
	    echo "Missing packages; install them with:"; \
	    echo "  sudo apt-get install -y $$missing"; exit 1; \
	fi

print-packages:
	@echo $(PACKAGES)

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

test: deps build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

demo: deps build
	$(BUILD)/bin/lumidump $(BUILD)/examples/DEMO
	$(BUILD)/bin/lumishow $(BUILD)/examples/DEMO

clean:
	rm -rf $(BUILD)
