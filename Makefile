# Convenience front end over CMake. `make run` and `make test` install what a
# fresh Debian machine lacks first. `make run` and `make install` build the
# engine alone; `make install` copies it to $(DESTDIR)$(PREFIX)/bin.
#
# `make EXE=path/name` (as engine-testing frameworks call it) builds the engine
# alone with the caller's CXX and CXXFLAGS and puts it at that path: it needs
# only a compiler, CMake and make, and installs nothing when they are there.
JOBS ?= $(shell nproc)
RELEASE := build/release
SANITIZE := build/sanitize
TSAN := build/tsan
# The cases the ThreadSanitizer build runs: the parallel search, the table
# its threads share, the match runner's games in parallel, and the searches
# that run beside the input reader, with the front end reading the search's
# progress as it runs (these cases run the zar program, built with the
# tests), and the tuner's evaluations on several threads.
TSAN_CASES := ThreadsTest.*:ThreadsProcess.*:HashTableTest.*:CommandLoop.Cores*:MatchOfZar.ShortMatchAgainstItself:Referee.GamesOnSeveralThreads:ReaderInput.*:UciDialogue.*:UciSession.*:GuiDialogue.UciProgressDuringALongIteration:GuiDialogue.LinesDuringTheEnginesSearchAndMoveNow:TexelDescent.*
FUZZ_SECONDS ?= 60
PREFIX ?= /usr/local
BINDIR ?= $(PREFIX)/bin
MANDIR ?= $(PREFIX)/share/man
# Debian programs some tests talk to (the games under xboard and polyglot
# against fairymax on a virtual display, pgn-extract reading the self-play
# games, taskset pinning the wall-clock test, stockfish counting the Fischer
# random perft rows, phalanx playing the match runner over XBoard, headless
# chromium rendering the review page); a test
# skips with a message where one is missing, so failing to install them
# does not stop the run.
TEST_PACKAGES := xboard fairymax xvfb xauth polyglot pgn-extract util-linux stockfish phalanx \
  chromium

.PHONY: all deps test-deps build engine run install uninstall test sanitize tsan bench fuzz clean format format-check exe

ifdef EXE
all: exe
else
all: build
endif

deps:
	@bash tools/install_deps.sh

build: deps
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(RELEASE) -j $(JOBS)

# One build folder per compiler, so that a second compiler starts a fresh cache.
EXE_BUILD = build/exe-$(notdir $(firstword $(CXX)))

exe:
	@test -n "$(EXE)" || { echo "make exe needs EXE=path/name" >&2; exit 1; }
	@bash tools/install_deps.sh --engine "$(firstword $(CXX))"
	cmake -S . -B $(EXE_BUILD) -DCMAKE_BUILD_TYPE=Release -DZAR_TESTS=OFF \
	  -DCMAKE_CXX_COMPILER="$(firstword $(CXX))" -DCMAKE_CXX_FLAGS="$(CXXFLAGS)" >/dev/null
	cmake --build $(EXE_BUILD) --target zar -j $(JOBS)
	@mkdir -p "$(dir $(EXE))"
	cp $(EXE_BUILD)/zar "$(EXE)"

test-deps:
	@bash tools/install_deps.sh --optional $(TEST_PACKAGES)

# The engine alone, in the release build folder (the tests are left unbuilt).
engine: deps
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(RELEASE) --target zar -j $(JOBS)

# ARGS passes a mode word or a personality file: make run ARGS=xboard
run: engine
	./$(RELEASE)/zar $(ARGS)

install: engine
	install -d "$(DESTDIR)$(BINDIR)"
	install -m 755 $(RELEASE)/zar "$(DESTDIR)$(BINDIR)/zar"
	install -d "$(DESTDIR)$(MANDIR)/man6"
	install -m 644 docs/zar.6 "$(DESTDIR)$(MANDIR)/man6/zar.6"

uninstall:
	rm -f "$(DESTDIR)$(BINDIR)/zar" "$(DESTDIR)$(MANDIR)/man6/zar.6"

test: build test-deps
	cd $(RELEASE) && ctest --output-on-failure -j $(JOBS)

sanitize: deps
	cmake -S . -B $(SANITIZE) -DCMAKE_BUILD_TYPE=Debug -DZAR_SANITIZE=ON >/dev/null
	cmake --build $(SANITIZE) -j $(JOBS)
	cd $(SANITIZE) && ctest --output-on-failure -j $(JOBS)

tsan: deps
	cmake -S . -B $(TSAN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZAR_TSAN=ON >/dev/null
	cmake --build $(TSAN) -j $(JOBS) --target zar zar_tests
	TSAN_OPTIONS="halt_on_error=1 exitcode=66 $(TSAN_OPTIONS)" ./$(TSAN)/zar_tests --gtest_filter='$(TSAN_CASES)'

bench: build
	./$(RELEASE)/zar_bench

fuzz:
	@bash tools/install_deps.sh clang libclang-rt-14-dev
	bash tests/fuzz/run_fuzz.sh $(FUZZ_SECONDS)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

# Fails on any file the project's .clang-format would change.
format-check:
	@bash tools/install_deps.sh clang-format
	clang-format --dry-run --Werror $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
