#!/usr/bin/env bash
# The checking builds beside the normal one (CI runs them after the suite):
#
#   asan  AddressSanitizer + UndefinedBehaviorSanitizer build of the
#         program, the engine and the suite, and the suite run on it
#   tsan  ThreadSanitizer build of the tests of the engine thread and the
#         camera worker, and those tests run on it
#   fuzz  libFuzzer build (clang) of the parser fuzz targets, each fuzzed
#         for FUZZ_SECONDS (default 20)
#
#   tools/checkbuilds.sh [asan] [tsan] [fuzz]     (no argument: all three)
#
# Each uses a build folder of its own (build-asan, build-tsan, build-fuzz).
set -euo pipefail
cd "$(dirname "$0")/.."
steps=("$@")
[ ${#steps[@]} -gt 0 ] || steps=(asan tsan fuzz)
here=$PWD
jobs=${JOBS:-2}

# Leaks of the libraries we call (Qt's and the desktop's caches, liblinphone's
# globals) are not ours to mend; ours are reported.
export LSAN_OPTIONS="suppressions=$here/tools/sanitizers/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$here/tools/sanitizers/ubsan.supp"
export TSAN_OPTIONS="suppressions=$here/tools/sanitizers/tsan.supp:halt_on_error=1:second_deadlock_stack=1:die_after_fork=0"

configure() {
    cmake -S . -B "$1" -G Ninja "${@:2}"
}

for step in "${steps[@]}"; do
    case "$step" in
    asan)
        configure build-asan -DTIVOK_SANITIZE=address
        cmake --build build-asan -j"$jobs"
        # The whole suite but the screenshot and layout sweeps (pure widget
        # drawing, the slowest under the sanitizer and covered by the
        # normal run).
        xvfb-run -a ctest --test-dir build-asan --output-on-failure -j"$jobs" \
            -E '^(tst_layouts|tst_layouts_192dpi)$' --timeout 1200
        ;;
    tsan)
        configure build-tsan -DTIVOK_SANITIZE=thread
        tsan_tests=(tst_linphonecontrol tst_mjpegdecoder tst_camerainput tst_childprocess tst_tcpsocket)
        cmake --build build-tsan -j"$jobs" --target linphonec "${tsan_tests[@]}"
        # The engine is a program of its own on liblinphone, which is not
        # built with TSan (it reports races of its own locking and starts too
        # slowly for the tests): the tests drive the normal build's engine.
        if [ -x build/program/bin/linphonec ]; then
            cp build/program/bin/linphonec build-tsan/program/bin/linphonec
        fi
        xvfb-run -a ctest --test-dir build-tsan --output-on-failure -j"$jobs" \
            -R "^($(IFS='|'; echo "${tsan_tests[*]}"))\$" --timeout 1200
        ;;
    fuzz)
        configure build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
            -DTIVOK_FUZZ=ON -DTIVOK_FUZZ_SECONDS="${FUZZ_SECONDS:-20}"
        targets=$(cd tests/fuzz && ls fuzz_*.cpp | sed 's/\.cpp$//')
        # shellcheck disable=SC2086
        cmake --build build-fuzz -j"$jobs" --target $targets
        ctest --test-dir build-fuzz --output-on-failure -j"$jobs" -L '^fuzz$'
        ;;
    *)
        echo "checkbuilds: unknown step $step (asan, tsan or fuzz)" >&2
        exit 2
        ;;
    esac
done
