#pragma once
// Two RSA key pairs made once per test run: key generation is slow under the sanitizers.

#include "common/auth/RsaKey.h"

namespace Auth::TestKeys {

inline const RsaKey& First() {
    static const RsaKey key = RsaKey::Generate(2048);
    return key;
}

inline const RsaKey& Second() {
    static const RsaKey key = RsaKey::Generate(2048);
    return key;
}

}  // namespace Auth::TestKeys
