/*
 * Answers hello datagrams to their sender and passes the others on to the sender's partner, in
 * batches over one UDP socket. Open has to succeed before Run, which then loops on the calling
 * thread until another thread calls Stop. Clients become reachable through their hello, which
 * stores their address.
 */
#include "tools/roomload/BareRelay.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstring>

namespace RoomLoad {

namespace {

constexpr int Batch = 256;
// A longer datagram is cut to this size on reading and goes on shortened.
constexpr size_t MostBytes = 512;

}  // namespace

// One slot per client id from 0 to maxClients - 1, unknown until its hello arrives.
BareRelay::BareRelay(int maxClients) : _addresses(maxClients), _known(maxClients, 0) {}

BareRelay::~BareRelay() {
    if (_socket >= 0) close(_socket);
}

// Port 0 in the bind lets the system pick a free port, which getsockname then reads back. After a
// failure the destructor still closes the socket.
bool BareRelay::Open() {
    _socket = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    if (_socket < 0) return false;
    // Large buffers, as the room server asks for, so a burst is not lost before it is read.
    int bytes = 8 << 20;
    setsockopt(_socket, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
    setsockopt(_socket, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return false;
    _port = ntohs(address.sin_port);
    return true;
}

void BareRelay::Run() {
    // The header is copied as raw bytes, so its size must match what senders use.
    static_assert(sizeof(BareHeader) == 16);
    std::vector<std::array<char, MostBytes>> in(Batch);
    std::vector<sockaddr_in> from(Batch), to(Batch);
    std::vector<iovec> inVectors(Batch), outVectors(Batch);
    std::vector<mmsghdr> reads(Batch), writes(Batch);
    pollfd readable{_socket, POLLIN, 0};
    while (!_stop.load(std::memory_order_relaxed)) {
        // The wait of 5 ms bounds how long an idle relay takes to notice Stop.
        if (poll(&readable, 1, 5) <= 0) continue;
        for (;;) {
            for (int i = 0; i < Batch; ++i) {
                inVectors[i] = {in[i].data(), MostBytes};
                // The kernel overwrites the address length and flags on each read, so the headers
                // are set up afresh.
                reads[i].msg_hdr = {};
                reads[i].msg_hdr.msg_name = &from[i];
                reads[i].msg_hdr.msg_namelen = sizeof from[i];
                reads[i].msg_hdr.msg_iov = &inVectors[i];
                reads[i].msg_hdr.msg_iovlen = 1;
            }
            int count = recvmmsg(_socket, reads.data(), Batch, MSG_DONTWAIT, nullptr);
            if (count <= 0) break;
            int out = 0;
            for (int i = 0; i < count; ++i) {
                if (reads[i].msg_len < sizeof(BareHeader)) continue;
                BareHeader header;
                std::memcpy(&header, in[i].data(), sizeof header);
                if (header.client >= _addresses.size()) continue;
                uint32_t target = header.client;
                // A repeated hello replaces the stored address.
                if (header.sequence == 0) {
                    _addresses[header.client] = from[i];
                    _known[header.client] = 1;
                } else {
                    // Flipping the lowest bit pairs 0 with 1 and 4 with 5. With an odd number of
                    // clients the last id has no partner, hence the range check.
                    target = header.client ^ 1u;
                    if (target >= _addresses.size() || !_known[target]) continue;
                }
                to[out] = _addresses[target];
                // Points into the read buffer instead of copying, which holds because the batch is
                // sent before the next read.
                outVectors[out] = {in[i].data(), reads[i].msg_len};
                writes[out].msg_hdr = {};
                writes[out].msg_hdr.msg_name = &to[out];
                writes[out].msg_hdr.msg_namelen = sizeof to[out];
                writes[out].msg_hdr.msg_iov = &outVectors[out];
                writes[out].msg_hdr.msg_iovlen = 1;
                ++out;
            }
            int sent = 0;
            while (sent < out) {
                // One call may take only part of the batch, so the next starts after what was
                // sent.
                int now = sendmmsg(_socket, writes.data() + sent, out - sent, 0);
                if (now <= 0) break;  // a full send buffer drops the rest, as a network would
                sent += now;
            }
            _relayed.fetch_add(sent, std::memory_order_relaxed);
        }
    }
}

}  // namespace RoomLoad
