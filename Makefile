# `make run` builds and starts Vellumory; `make test` builds and runs every test.
# Both first install the Debian packages they need.
JOBS ?= $(shell nproc)

.PHONY: deps run build test tsan format tidy bench

deps:
	@bash scripts/install-deps.sh

build: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLUMORY_TESTS=OFF -DVELLUMORY_BENCH=OFF
	cmake --build build -j $(JOBS)

run: build
	./build/vellumory

# The code that works across threads (the note store, the notifications over D-Bus) also runs
# under ThreadSanitizer, before the main suite.
TSAN_OPTIONS = halt_on_error=1 suppressions=$(CURDIR)/tests/tsan.supp
tsan: deps
	cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DVELLUMORY_TSAN=ON -DVELLUMORY_BENCH=OFF
	cmake --build build-tsan -j $(JOBS) --target core_tests notification_tests
	TSAN_OPTIONS="$(TSAN_OPTIONS)" ./build-tsan/tests/core_tests --gtest_brief=1
	TSAN_OPTIONS="$(TSAN_OPTIONS)" ./build-tsan/tests/notification_tests --gtest_brief=1

# Every C++ source follows .clang-format.
format: deps
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

# Our sources pass clang-tidy's checks (.clang-tidy), read through the compile database of a
# build folder of its own; building moc's output there (the tests include some) builds the
# libraries too. It takes several minutes, so `make test` does not run it.
# PlainTextGeometry.cpp is left out: clang 14 cannot parse libstdc++ 12's std::ranges over an
# iota_view (its partition_point calls), which GCC compiles as it should.
TIDY_FILES = ^(?!.*/PlainTextGeometry\.cpp$$)$(CURDIR)/(src|tests|bench)/
tidy: deps
	cmake -S . -B build-tidy -DCMAKE_BUILD_TYPE=Debug -DCMAKE_GLOBAL_AUTOGEN_TARGET=ON
	cmake --build build-tidy -j $(JOBS) --target autogen
	run-clang-tidy -quiet -p build-tidy -j $(JOBS) '$(TIDY_FILES)'

test: format tsan
	cmake -S . -B build-tests -DCMAKE_BUILD_TYPE=Debug -DVELLUMORY_SANITIZE=ON -DVELLUMORY_BENCH=OFF
	cmake --build build-tests -j $(JOBS)
	cd build-tests && ctest --output-on-failure -j $(JOBS) --timeout 300

bench: deps
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DVELLUMORY_TESTS=OFF
	cmake --build build-bench -j $(JOBS)
