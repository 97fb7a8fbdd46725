# The two commands a new user types: `make run` and `make test`.
BUILD  ?= build
JOBS   ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The build's own make runs below this one: without this it names its folder on every step.
MAKEFLAGS += --no-print-directory

.PHONY: deps configure build run test bench demo clean

deps:
	@bash scripts/deps.sh

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Writes the demo game folder when it is missing or older than the demo builder.
STAMP = $(BUILD)/game/.demo-stamp
demo: build
	@if [ -x $(BUILD)/zarn_demo ] && { [ ! -f $(STAMP) ] || [ $(BUILD)/zarn_demo -nt $(STAMP) ]; }; then \
	  echo "Writing the demo game folder $(BUILD)/game"; \
	  $(BUILD)/zarn_demo $(BUILD)/game && touch $(STAMP); fi

run: demo
	@cd $(BUILD)/game && ./zarn

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench/*; do [ -x "$$b" ] && [ -f "$$b" ] && "$$b"; done; true

clean:
	@rm -rf $(BUILD)
