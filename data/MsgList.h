#pragma once
// MsgList: the queue of chat messages not yet shown, oldest first. A process-wide singleton
// (Create/share/Destroy). The list owns the messages it holds; GetMsg hands the oldest one
// over to the caller.

#include <deque>
#include <memory>
#include <string>

#include "data/MsgData.h"

class MsgList {
public:
    // Creates the empty queue; true also when it already exists.
    static bool Create();
    // The queue, or null before Create().
    static MsgList* share();
    // Deletes every message and the queue.
    static void Destroy();

    // Appends a copy of the message at the back.
    void InsertMsg(const std::string& sender, const std::string& senderName,
                   const std::string& text);
    // Takes the oldest message off the queue; the caller owns it. Null when empty.
    std::unique_ptr<MsgData> GetMsg();
    int GetCount() const { return static_cast<int>(messages_.size()); }

private:
    MsgList() = default;

    std::deque<std::unique_ptr<MsgData>> messages_;
};
