# Newcomer entry points: `make run` and `make test` (see README.md).
# `build/` is the optimised build that `make run` and `make bench` use;
# `build-asan/` is the sanitizer build that `make test` runs the tests in; `build-tsan/` the
# thread-sanitizer build of the tests of code that runs on several threads: the documents
# (image lists load on worker threads), the plots (bitmaps render in bands) and the container
# files (pieces deflate on several threads, statistics are added beside the inflate).

JOBS ?= $(shell nproc)
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
export CCACHE_COMPRESS := 1

.PHONY: all deps build build-asan build-tsan run test tsan bench clean format

all: build

deps:
	@./scripts/install-deps.sh

build/build.ninja: CMakeLists.txt
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps build/build.ninja
	cmake --build build -j $(JOBS)

build-asan/build.ninja: CMakeLists.txt
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVANE_SANITIZE=ON

build-asan: deps build-asan/build.ninja
	cmake --build build-asan -j $(JOBS)

build-tsan/build.ninja: CMakeLists.txt
	cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVANE_TSAN=ON -DORVANE_BENCHMARKS=OFF

build-tsan: deps build-tsan/build.ninja
	cmake --build build-tsan -j $(JOBS) --target test_app test_display test_filetypes

run: deps build/build.ninja
	cmake --build build -j $(JOBS) --target orvane orvane-h5read
	./build/bin/orvane

test: build-asan tsan
	cd build-asan && ctest --output-on-failure -j $(JOBS)

# Those tests under the thread sanitizer: any data race fails the run.
tsan: build-tsan
	TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" ./build-tsan/bin/test_app
	TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" ./build-tsan/bin/test_display
	TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" ./build-tsan/bin/test_filetypes \
	  --gtest_filter='ZlibFile*:ZlibPieces*:OrvaneBinarySurfaceFile*:OrvaneImageFile*'

bench: build
	@for b in $$(ls build/bin/bench_* | grep -v bench_program); do echo "== $$b"; $$b --benchmark_counters_tabular=true || exit 1; done
	@echo "== build/bin/bench_program (under Xvfb)"
	@xvfb-run -a -s "-screen 0 1280x1024x24" build/bin/bench_program --benchmark_counters_tabular=true

format:
	find src tests bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf build build-asan build-tsan
