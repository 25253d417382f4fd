#pragma once
// ENet, brought up once for the process and left up until it exits, and the socket settings
// every host of ours shares.

typedef struct _ENetHost ENetHost;

namespace Services::Rooms {

class EnetLibrary {
  public:
    // False when ENet cannot be initialised.
    static bool Ensure();
    // Asks for receive and send buffers of the given size; the kernel caps them at its limit.
    static void SetBuffers(ENetHost* host, int bytes);
};

}  // namespace Services::Rooms
