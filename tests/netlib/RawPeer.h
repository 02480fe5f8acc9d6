// A bare UDP socket on loopback that speaks the frame format by hand, so tests can send exactly
// the frames they mean (lost, reordered, duplicated, with a wrong link byte) and read every
// frame the transport sends back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Command {
    uint8_t type;
    uint32_t value;
};

class RawPeer {
public:
    RawPeer();
    ~RawPeer();
    uint16_t Port() const { return port_; }

    // Sends raw bytes, or a frame built from its parts, to 127.0.0.1:to.
    void SendBytes(uint16_t to, const std::vector<uint8_t>& bytes);
    void SendFrame(uint16_t to, uint8_t type, uint8_t link, const std::vector<uint8_t>& contents);
    void SendCommand(uint16_t to, uint8_t kind, uint8_t link, uint32_t value);
    // A data frame with the plain sequence number seq (masked here as on the wire).
    void SendData(uint16_t to, uint8_t link, uint32_t seq, const std::string& payload);

    // The next datagram within timeoutMs; false when none came.
    bool Receive(std::vector<uint8_t>& datagram, int timeoutMs);
    // Reads frames for timeoutMs (or until one of kind want arrives, when want >= 0) and returns
    // every command they carried, batches opened up, in order. Data frames go to data when given.
    std::vector<Command> Collect(int timeoutMs, int want = -1,
                                 std::vector<std::vector<uint8_t>>* data = nullptr);

    // Sends connect requests to a transport until its reply comes; the link byte it drew.
    int Handshake(uint16_t to);

private:
    int fd_;
    uint16_t port_;
};

// Frame field access for the frames a RawPeer receives.
uint8_t FrameType(const std::vector<uint8_t>& f);
uint8_t FrameLink(const std::vector<uint8_t>& f);
uint32_t FrameValue(const std::vector<uint8_t>& f);
// The plain sequence number of a data frame.
uint32_t FrameSequence(const std::vector<uint8_t>& f);
std::string FramePayload(const std::vector<uint8_t>& f);
