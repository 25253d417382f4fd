#pragma once
// ENet, brought up once for the process and left up until it exits, and the socket settings
// every host of ours shares.

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

#include <cstdint>

namespace Services::Rooms {

class EnetLibrary {
  public:
    // False when ENet cannot be initialised.
    static bool Ensure();
    // Asks for receive and send buffers of the given size; the kernel caps them at its limit.
    static void SetBuffers(ENetHost* host, int bytes);
    // The number a host of ours keeps in a peer's user data.
    static uintptr_t PeerNumber(const ENetPeer* peer);
};

}  // namespace Services::Rooms
