#!/bin/sh
# Builds the packet-decoding fuzz target with clang's libFuzzer and runs it for a bounded
# time. Exits 77 (skipped) when clang or libFuzzer is not available.
#   RunFuzz.sh <clang++ or empty> <build dir> <seconds> <source root>
CXX="$1"; OUT="$2"; SECS="$3"; ROOT="$4"
. "$ROOT/tests/support/fuzz/FuzzTarget.sh"
fuzz_can_build
BIN="$OUT/packet_decode_fuzz"
fuzz_build "$BIN" "-DMSGPACK_NO_BOOST -DMSGPACK_DEFAULT_API_VERSION=3" \
    "$ROOT/common $ROOT/engine/core/Log.h" \
    "$ROOT/tests/services/rooms/fuzz/PacketDecodeFuzz.cpp" "$ROOT/common/rooms/RoomService.cpp" \
    "$ROOT/common/rooms/PeerGuard.cpp" "$ROOT/common/protocol/Codec.cpp" \
    "$ROOT/common/protocol/MessageRules.cpp" "$ROOT/common/protocol/Messages.cpp" \
    "$ROOT/common/protocol/Protocol.cpp" "$ROOT/common/protocol/Value.cpp" \
    "$ROOT/engine/core/Log.cpp"
MIREFALL_FUZZ_SEEDS="$OUT/corpus" fuzz_run "$BIN" 4200
