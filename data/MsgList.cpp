/*
 * Holds chat messages first in, first out: InsertMsg adds at the back and GetMsg takes from the
 * front, passing ownership to its caller.
 */
#include "data/MsgList.h"

namespace {
MsgList* instance = nullptr;
}

bool MsgList::Create() {
    if (!instance) instance = new MsgList();
    return true;
}

MsgList* MsgList::share() {
    return instance;
}

void MsgList::Destroy() {
    delete instance;
    instance = nullptr;
}

void MsgList::InsertMsg(const std::string& sender, const std::string& senderName,
                        const std::string& text) {
    auto message = std::make_unique<MsgData>();
    message->sender = sender;
    message->senderName = senderName;
    message->text = text;
    messages_.push_back(std::move(message));
}

std::unique_ptr<MsgData> MsgList::GetMsg() {
    if (messages_.empty()) return nullptr;
    // Ownership moves out before pop_front, which would otherwise delete the message along with
    // its place in the queue.
    std::unique_ptr<MsgData> oldest = std::move(messages_.front());
    messages_.pop_front();
    return oldest;
}
