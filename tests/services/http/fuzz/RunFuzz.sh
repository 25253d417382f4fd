#!/bin/sh
# Builds the form and router fuzz target with clang's libFuzzer and runs it for a bounded
# time. Exits 77 (skipped) when clang or libFuzzer is not available.
#   RunFuzz.sh <clang++ or empty> <build dir> <seconds> <source root>
CXX="$1"; OUT="$2"; SECS="$3"; ROOT="$4"
. "$ROOT/tests/support/fuzz/FuzzTarget.sh"
fuzz_can_build
BIN="$OUT/form_router_fuzz"
fuzz_build "$BIN" "" "$ROOT/services/http" \
    "$ROOT/tests/services/http/fuzz/FormRouterFuzz.cpp" "$ROOT/services/http/FormData.cpp" \
    "$ROOT/services/http/HttpRouter.cpp" "$ROOT/services/http/HttpMessage.cpp" \
    "$ROOT/engine/core/Log.cpp"
printf '\000/account_detail\ntoken=abc&country=USA&device_model=X+Y' > "$OUT/corpus/seed-form"
printf '\000/open_chest\nat_slot=%%30&gem_deduct=%%zz' > "$OUT/corpus/seed-escape"
printf '\001/upload_score\ncode=QUJD%%3D&v=&s' > "$OUT/corpus/seed-get"
fuzz_run "$BIN" 70000
