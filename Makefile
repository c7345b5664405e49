# Convenience front end over CMake. `make run` and `make test` install what a
# fresh Debian machine lacks first.
JOBS ?= $(shell nproc)
RELEASE := build/release
SANITIZE := build/sanitize
FUZZ_SECONDS ?= 60

.PHONY: all deps build run test sanitize bench fuzz clean format

all: build

deps:
	@bash tools/install_deps.sh

build: deps
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(RELEASE) -j $(JOBS)

run: build
	./$(RELEASE)/zar

test: build
	cd $(RELEASE) && ctest --output-on-failure -j $(JOBS)

sanitize: deps
	cmake -S . -B $(SANITIZE) -DCMAKE_BUILD_TYPE=Debug -DZAR_SANITIZE=ON >/dev/null
	cmake --build $(SANITIZE) -j $(JOBS)
	cd $(SANITIZE) && ctest --output-on-failure -j $(JOBS)

bench: build
	./$(RELEASE)/zar_bench

fuzz:
	@bash tools/install_deps.sh clang libclang-rt-14-dev
	bash tests/fuzz/run_fuzz.sh $(FUZZ_SECONDS)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
