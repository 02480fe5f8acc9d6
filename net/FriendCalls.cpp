/*
 * Builds FriendList from two replies and sends the friend actions. Only GetFriendsList touches the
 * list; the other calls pass their texts on as form fields and leave the list as it was until the
 * next refresh.
 */
#include "net/FriendCalls.h"

#include <string>

#include "data/FriendList.h"
#include "net/WebCall.h"

namespace {

// The time given to waiting entries, for which only a login is read from the reply.
const char kWaitingDate[] = "2000-01-01 00:00:00";

// A std::string must not be built from a null pointer, so null becomes empty text.
std::string Text(const char* text) {
    return text ? text : "";
}

}  // namespace

int GetFriendsList() {
    FriendList* list = FriendList::share();
    Json::Value reply;
    ReplyStatus status = CallScript("friends.php", nullptr, true, reply);
    // Returns before Clear, so a refusal keeps the old entries.
    if (status == ReplyStatus::Refused) return 0;
    // Without a readable reply the old entries stay and the second request is still made.
    if (status == ReplyStatus::Ok && list) {
        list->Clear();
        for (Json::ArrayIndex i = 0;; ++i) {
            const Json::Value& entry = ArrayElement(reply, "friends", i);
            if (!HasMember(entry, "frd_login")) break;
            list->Insert(TextMember(entry, "frd_login"), TextMember(entry, "frd_name"),
                         FriendData::kStateFriend, TextMember(entry, "user_time"),
                         NumberMember(entry, "frd_avator"));
        }
    }

    status = CallScript("friends_confirm.php", nullptr, true, reply);
    if (status == ReplyStatus::Refused) return 0;
    if (status == ReplyStatus::Ok && list) {
        for (Json::ArrayIndex i = 0;; ++i) {
            const Json::Value& entry = ArrayElement(reply, "wait_confirm", i);
            if (!HasMember(entry, "acc_login")) break;
            std::string login = TextMember(entry, "acc_login");
            // The login doubles as the display name.
            list->Insert(login, login, FriendData::kStateWaiting, kWaitingDate, 0);
        }
    }
    // Lost and unreadable replies end here too: NoReply followed by Ok gives 1.
    return 1;
}

bool AddFriend(const char* frdlogin) {
    std::vector<FormField> fields = {{"frdlogin", Text(frdlogin)}};
    Json::Value reply;
    return CallScript("friends_add.php", &fields, true, reply) == ReplyStatus::Ok;
}

void ApproveFriend(const char* frdlogin, const char* action) {
    std::vector<FormField> fields = {{"frdlogin", Text(frdlogin)}, {"action", Text(action)}};
    Json::Value reply;
    (void)CallScript("friends_action.php", &fields, true, reply);
}

bool FriendCheerUp(const char* frdlogin, const char* time) {
    std::vector<FormField> fields = {{"frdlogin", Text(frdlogin)}, {"time", Text(time)}};
    Json::Value reply;
    return CallScript("friends_cheerup.php", &fields, true, reply) == ReplyStatus::Ok;
}
