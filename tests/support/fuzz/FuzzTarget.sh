#!/bin/sh
# What every bounded fuzz test does, sourced by each target's RunFuzz.sh after it sets CXX,
# OUT, SECS and ROOT: fuzz_can_build exits 77 (skipped) without clang or libFuzzer,
# fuzz_build BIN "EXTRA FLAGS" "WATCHED PATHS" SOURCES... rebuilds the target when a source is
# newer, fuzz_run BIN MAX_LEN runs it for SECS seconds over OUT/corpus.
fuzz_can_build() {
    if [ -z "$CXX" ] || ! command -v "$CXX" >/dev/null 2>&1; then
        echo "fuzz: clang++ not found, skipping"; exit 77
    fi
    mkdir -p "$OUT" || exit 1
    printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' > "$OUT/probe.cpp"
    if ! "$CXX" -fsanitize=fuzzer "$OUT/probe.cpp" -o "$OUT/probe" 2>/dev/null; then
        echo "fuzz: clang++ cannot link libFuzzer, skipping"; exit 77
    fi
    mkdir -p "$OUT/corpus"
}

fuzz_build() {
    bin="$1"; flags="$2"; watched="$3"; shift 3
    stale=yes
    if [ -x "$bin" ]; then
        # shellcheck disable=SC2086
        stale=$(find -L "$@" $watched -newer "$bin" -name '*.[ch]*' | head -1)
    fi
    if [ -n "$stale" ]; then
        echo "fuzz: building $bin"
        # shellcheck disable=SC2086
        "$CXX" -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
            -I"$ROOT" $flags "$@" -o "$bin" || exit 1
    fi
}

fuzz_run() {
    ASAN_OPTIONS=detect_leaks=1 \
        "$1" -max_total_time="$SECS" -error_exitcode=1 -artifact_prefix="$OUT/" -timeout=10 \
        -rss_limit_mb=1024 -max_len="$2" -print_final_stats=1 "$OUT/corpus"
}
