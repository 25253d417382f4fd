#include "services/rooms/EnetLibrary.h"

#include <enet/enet.h>

namespace Services::Rooms {

bool EnetLibrary::Ensure() {
    static const bool ok = enet_initialize() == 0;
    return ok;
}

void EnetLibrary::SetBuffers(ENetHost* host, int bytes) {
    if (!host || bytes <= 0) return;
    // A burst of connects or messages lands while the loop is busy elsewhere; the default
    // buffer of a few hundred datagrams overflows and ENet then waits out its resend timers.
    enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, bytes);
    enet_socket_set_option(host->socket, ENET_SOCKOPT_SNDBUF, bytes);
}

uintptr_t EnetLibrary::PeerNumber(const ENetPeer* peer) {
    return reinterpret_cast<uintptr_t>(peer->data);
}

}  // namespace Services::Rooms
