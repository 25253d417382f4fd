#!/bin/sh
# Builds the form and router fuzz target with clang's libFuzzer and runs it for a bounded
# time. Exits 77 (skipped) when clang or libFuzzer is not available.
#   RunFuzz.sh <clang++ or empty> <build dir> <seconds> <source root>
CXX="$1"; OUT="$2"; SECS="$3"; ROOT="$4"
if [ -z "$CXX" ] || ! command -v "$CXX" >/dev/null 2>&1; then
    echo "fuzz: clang++ not found, skipping"; exit 77
fi
mkdir -p "$OUT" || exit 1
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' > "$OUT/probe.cpp"
if ! "$CXX" -fsanitize=fuzzer "$OUT/probe.cpp" -o "$OUT/probe" 2>/dev/null; then
    echo "fuzz: clang++ cannot link libFuzzer, skipping"; exit 77
fi
SOURCES="$ROOT/tests/services/http/fuzz/FormRouterFuzz.cpp
$ROOT/services/http/FormData.cpp
$ROOT/services/http/HttpRouter.cpp
$ROOT/services/http/HttpMessage.cpp
$ROOT/engine/core/Log.cpp"
BIN="$OUT/form_router_fuzz"
STALE=yes
if [ -x "$BIN" ]; then
    STALE=$(find -L $SOURCES "$ROOT/services/http" -newer "$BIN" -name '*.[ch]*' | head -1)
fi
if [ -n "$STALE" ]; then
    echo "fuzz: building $BIN"
    # shellcheck disable=SC2086
    "$CXX" -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
        -I"$ROOT" $SOURCES -o "$BIN" || exit 1
fi
CORPUS="$OUT/corpus"
mkdir -p "$CORPUS"
printf '\000/account_detail\ntoken=abc&country=USA&device_model=X+Y' > "$CORPUS/seed-form"
printf '\000/open_chest\nat_slot=%%30&gem_deduct=%%zz' > "$CORPUS/seed-escape"
printf '\001/upload_score\ncode=QUJD%%3D&v=&s' > "$CORPUS/seed-get"
ASAN_OPTIONS=detect_leaks=1 \
    "$BIN" -max_total_time="$SECS" -error_exitcode=1 -artifact_prefix="$OUT/" -timeout=10 -rss_limit_mb=1024 -max_len=70000 \
    -print_final_stats=1 "$CORPUS"
