// Feeds arbitrary reply bodies to the web client's reply reader and walks every array the
// calls read, the way the calls do.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "net/WebCall.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    http_res res;
    std::memset(&res, 0, sizeof(res));
    write_data(const_cast<uint8_t*>(data), 1, size, &res);
    Json::Value reply;
    if (ReadReply(true, res, reply) != ReplyStatus::Ok) return 0;
    const char* arrays[][2] = {
        {"rank", "login"}, {"friends", "frd_login"}, {"wait_confirm", "acc_login"}, {"msg", "acc"}};
    for (const auto& array : arrays) {
        for (Json::ArrayIndex i = 0;; ++i) {
            const Json::Value& entry = ArrayElement(reply, array[0], i);
            if (!HasMember(entry, array[1])) break;
            TextMember(entry, array[1]);
            NumberMember(entry, "score");
            NumberMember(entry, "frd_avator");
        }
    }
    TextMember(reply.get("user_value", Json::Value()), "value");
    return 0;
}
