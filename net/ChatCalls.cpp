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
    // The reply's delivery cookie is kept: the next fetch shows the service this reply
    // arrived, and the messages of a reply lost on the way come again.
    if (list == nullptr || CallScriptKeepingCookies("chat.php", reply) != ReplyStatus::Ok) {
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
