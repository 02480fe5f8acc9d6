#pragma once
// MsgData: one chat message as the web service reports it.

#include <string>

struct MsgData {
    std::string senderName;  // the sender's display name
    std::string sender;      // the sender's login
    std::string text;        // the message
};
