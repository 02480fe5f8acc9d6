/*
 * Reports scores and rebuilds the caller's ranking list from the service's reply.
 */
#include "net/RankCalls.h"

#include <cstring>
#include <string>

#include "net/WebCall.h"

void SubmitScore(int32_t score) {
    std::vector<FormField> fields = {{"score", std::to_string(score)}};
    Json::Value reply;
    (void)CallScript("rank_set.php", &fields, true, reply);
}

bool GetRank(std::deque<SaveData*>& list) {
    Json::Value reply;
    ReplyStatus status = CallScript("rank.php", nullptr, true, reply);
    if (status == ReplyStatus::NoReply) return false;
    // Leaves before the deletion below, so the old ranking survives a refusal.
    if (status != ReplyStatus::Ok) return true;
    // Clearing the deque would free only the pointers. Pointers to old records kept elsewhere are
    // invalid from here on.
    for (SaveData* record : list) delete record;
    list.clear();
    for (Json::ArrayIndex i = 0;; ++i) {
        const Json::Value& entry = ArrayElement(reply, "rank", i);
        if (!HasMember(entry, "login")) break;
        SaveData* record = new SaveData;
        std::memset(record, 0, sizeof(SaveData));
        SetSaveDataText(record->login, TextMember(entry, "login").c_str());
        // NumberMember reads string members: "1200" gives 1200, a bare JSON number gives 0.
        record->highScore = NumberMember(entry, "score");
        record->avatar = NumberMember(entry, "avator");
        list.push_back(record);
    }
    return true;
}
