#include "net/ChatCalls.h"

#include "data/MsgList.h"
#include "net/WebCall.h"

void PostChatMsg(const char* frdlogin, const char* msg) {
    (void)SendChatMsg(frdlogin, msg);
}

bool SendChatMsg(const char* frdlogin, const char* msg) {
    std::vector<FormField> fields = {{"frdlogin", frdlogin ? frdlogin : ""},
                                     {"msg", msg ? msg : ""}};
    Json::Value reply;
    return CallScript("chat_post.php", &fields, true, reply) == ReplyStatus::Ok;
}

bool GetChatMsg() {
    MsgList* list = MsgList::share();
    Json::Value reply;
    if (list == nullptr || CallScript("chat.php", nullptr, true, reply) != ReplyStatus::Ok) {
        return false;
    }
    bool added = false;
    for (Json::ArrayIndex i = 0;; ++i) {
        const Json::Value& entry = ArrayElement(reply, "msg", i);
        if (!HasMember(entry, "acc")) break;
        list->InsertMsg(TextMember(entry, "acc"), TextMember(entry, "name"),
                        TextMember(entry, "msg"));
        added = true;
    }
    return added;
}
