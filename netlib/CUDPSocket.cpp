/*
 * Runs one UDP port: an IPv4 socket, an eventfd and a receive thread that polls both. Each pass of
 * the thread goes through RecvData, which sleeps in poll and then drains the socket, either
 * through the DatagramReader or through the proxy. Both paths meet in HandleDatagram, which checks
 * the frame and gives it to the callback or puts a copy on the locked list. Stop wakes and stops
 * the thread before it closes the descriptors the thread polls.
 */
#include "netlib/CUDPSocket.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "netlib/Crc16.h"
#include "netlib/NetSettings.h"
#include "netlib/NetSocketList.h"
#include "netlib/SegmentedSend.h"
#include "util/xnList.h"
#include "util/xnThread.h"

namespace tesvo::netlib {

namespace {

// A configured size of zero or less keeps the system's default. When the forced option is refused,
// control falls through to the plain one, whose result is ignored because the socket works with
// whatever size it gets.
void AskForBuffer(int fd, int option, int forceOption) {
    const NetSettings& config = NetConfig();
    const int bytes = config.socketBufferBytes;
    if (bytes <= 0) return;
    // The system caps the plain form at its limit; only a program that asks for it passes the
    // limit (when it may).
    if (config.forceSocketBuffers &&
        setsockopt(fd, SOL_SOCKET, forceOption, &bytes, sizeof(bytes)) == 0)
        return;
    setsockopt(fd, SOL_SOCKET, option, &bytes, sizeof(bytes));
}

}  // namespace

CUDPSocket::CUDPSocket(UDPDatagramCallback callback, void* user, unsigned int extra)
    : callback_(callback), user_(user) {
    buffer_ = static_cast<uint8_t*>(malloc(frame::kMaxDatagram));
    reader_ = new DatagramReader();
    received_ = xnList::Create();
    // The thread waits in poll for a datagram or the stop call's wake-up, and ends without a
    // signal.
    xnThread::Options options;
    options.withoutStopSignal = true;
    thread_ = new xnThread(&CUDPSocket::ThreadProc, this, false, 100, "UDP_RecvThreadProcess",
                           extra, options);
}

// The thread has to stop first, since it uses the buffer, the reader and the list released below.
// Clear frees the queued packets while the list that points to them still exists.
CUDPSocket::~CUDPSocket() {
    Stop();
    Clear();
    delete thread_;
    free(buffer_);
    delete reader_;
    received_->Free();
}

bool CUDPSocket::Start(uint16_t port, bool useProxy, uint32_t bindAddress) {
    if (started_) return false;
    fd_ = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd_ < 0) return false;
    // Non-blocking, so the write in Stop cannot hang on a full counter.
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd_ < 0) {
        close(fd_);
        fd_ = -1;
        return false;
    }
    AskForBuffer(fd_, SO_SNDBUF, SO_SNDBUFFORCE);
    AskForBuffer(fd_, SO_RCVBUF, SO_RCVBUFFORCE);
    DatagramReader::EnableCoalescing(fd_);
    sockaddr_in local;
    memset(&local, 0, sizeof(local));
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = bindAddress;
    local.sin_port = htons(port);
    if (bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0) {
        close(fd_);
        close(wakeFd_);
        fd_ = wakeFd_ = -1;
        return false;
    }
    // Reads the address back so that Port() gives the port actually bound when port 0 was asked
    // for.
    socklen_t len = sizeof(local);
    getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &len);
    port_ = ntohs(local.sin_port);
    NetSocketList_Add(this);
    started_ = true;
    if (useProxy) proxy_.UDP_Open(fd_);
    // Started last, because RecvData reads the descriptors and the proxy state without a lock.
    thread_->Start();
    return true;
}

// The stop request comes before the wake-up, so a thread that leaves poll finds the request
// already made. Both descriptors become -1 once closed and are tested before use, so a repeated
// call, or one without a successful Start, closes nothing twice.
void CUDPSocket::Stop() {
    thread_->RequestStop();
    if (wakeFd_ >= 0) {
        // An eventfd takes an 8-byte integer. Nothing reads it back, so it stays readable until
        // closed and a later poll returns at once too.
        const uint64_t one = 1;
        if (write(wakeFd_, &one, sizeof(one)) < 0) {
            // Only fails when the counter is full, and then the thread is awake anyway.
        }
    }
    thread_->Stop(500);
    if (wakeFd_ >= 0) {
        close(wakeFd_);
        wakeFd_ = -1;
    }
    proxy_.UDP_Close();
    if (fd_ >= 0) {
        NetSocketList_Remove(this);
        close(fd_);
        fd_ = -1;
    }
    started_ = false;
}

bool CUDPSocket::SendPacket(const PeerInfo& peer, Packet* frame, bool scramble) {
    if (!frame) return false;
    frame->SetTags();
    if (!scramble) return SendData(peer, frame, frame->Size());
    // The tags are already in place, so they are scrambled with the rest. The second call undoes
    // the first, whether or not the send succeeded.
    frame->Scramble();
    const bool sent = SendData(peer, frame, frame->Size());
    frame->Scramble();
    return sent;
}

bool CUDPSocket::SendData(const PeerInfo& peer, const void* bytes, size_t n) {
    if (fd_ < 0 || !bytes) return false;
    if (proxy_.active) return proxy_.SendTo(fd_, peer, bytes, int(n)) > 0;
    const sockaddr_in to = peer.ToSockAddr();
    return sendto(fd_, bytes, n, 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to)) > 0;
}

bool CUDPSocket::SendSegments(const PeerInfo& peer, const uint8_t* bytes, size_t total,
                              size_t segment) {
    if (fd_ < 0 || !bytes || segment == 0) return false;
    // The relay takes one datagram per call, and a single frame needs no segmenting. With total
    // 2500 and segment 1000 the loop sends 1000, 1000 and 500 bytes. SendData stands left of the
    // &&, so the remaining frames are still tried after one fails.
    if (proxy_.active || total <= segment) {
        bool all = true;
        for (size_t offset = 0; offset < total; offset += segment)
            all = SendData(peer, bytes + offset,
                           total - offset < segment ? total - offset : segment) &&
                  all;
        return all;
    }
    return SendSegmented(fd_, peer.ToSockAddr(), bytes, total, segment);
}

bool CUDPSocket::ThreadProc(void* user, MSG* msg) {
    if (!msg) static_cast<CUDPSocket*>(user)->RecvData();
    return true;
}

void CUDPSocket::RecvData() {
    // Waiting in poll rather than in a blocking receive lets the stop call wake the thread.
    pollfd p[2] = {{fd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    // A signal on the wake descriptor takes precedence: waiting datagrams are left unread and the
    // batch-end callback is not called.
    if (fd_ < 0 || poll(p, 2, -1) <= 0 || p[1].revents != 0) return;
    if (proxy_.active) {
        RecvThroughProxy();
    } else {
        while (reader_->ReadBatch(fd_, &CUDPSocket::OnDirectDatagram, this)) {
        }
    }
    if (onBatchEnd_) onBatchEnd_(this, user_);
}

void CUDPSocket::OnDirectDatagram(void* self, const sockaddr_in& from, uint8_t* bytes, size_t n) {
    CUDPSocket* s = static_cast<CUDPSocket*>(self);
    // Address and port are compared in network order, as received. The test for an empty ip forces
    // formatting the first time, when a zeroed lastSender_ could otherwise match.
    if (from.sin_addr.s_addr != s->lastSender_.sin_addr.s_addr ||
        from.sin_port != s->lastSender_.sin_port || s->lastPeer_.ip[0] == 0) {
        s->lastPeer_.SetPeer(from);
        s->lastSender_ = from;
    }
    // A datagram beyond the largest frame is cut where a receive of that size would cut it.
    s->HandleDatagram(s->lastPeer_, bytes, n < frame::kMaxDatagram ? n : frame::kMaxDatagram);
}

// MSG_DONTWAIT ends the loop once nothing waits. Every datagram lands in the same buffer_, so each
// must be fully handled before the next receive.
void CUDPSocket::RecvThroughProxy() {
    PeerInfo from;
    for (;;) {
        const ssize_t got = proxy_.RecvFrom(fd_, from, buffer_, frame::kMaxDatagram, MSG_DONTWAIT);
        if (got <= 0) return;
        HandleDatagram(from, buffer_, size_t(got));
    }
}

void CUDPSocket::HandleDatagram(const PeerInfo& from, uint8_t* bytes, size_t n) {
    const unsigned int size = Packet::Check(bytes, n);
    if (size == 0) {
        if (onReject_) onReject_(this, from, n, user_);
        return;
    }
    if (callback_) {
        callback_(this, from, bytes, size, user_);
        return;
    }
    // The bytes belong to the receive buffer and are overwritten later, so the list needs its own
    // packet. If the list refuses it, it is freed here, as nobody else holds it.
    UDP_Packet* copy = UDP_Packet::Create(from, reinterpret_cast<Packet*>(bytes));
    if (!copy) return;
    received_->Lock();
    if (received_->Add(copy) < 0) free(copy);
    received_->Unlock();
}

UDP_Packet* CUDPSocket::GetPacket() {
    received_->Lock();
    UDP_Packet* p = static_cast<UDP_Packet*>(received_->Delete(0));
    received_->Unlock();
    return p;
}

// The count can be out of date as soon as the lock is released, since the receive thread may add
// more.
int CUDPSocket::GetPacketCount() {
    received_->Lock();
    const int n = received_->Count();
    received_->Unlock();
    return n;
}

void CUDPSocket::Clear() {
    received_->Lock();
    for (int i = 0; i < received_->Count(); ++i) free(received_->Get(i));
    received_->Clear();
    received_->Unlock();
}

uint16_t CUDPSocket::Crc16(const void* bytes, size_t n) {
    return xnCrc16(bytes, n);
}

}  // namespace tesvo::netlib
