/*
 * Builds wrk's Lua scripts by joining fixed fragments with the data of one run. The cookies and
 * the signed body come first as globals, then the reply counter, the load's own player_requests,
 * and last the cycle whose init calls it for each cookie. The two loads differ only in that middle
 * fragment.
 */
#include "bench/server_load/MixScript.h"

#include <fstream>

#include "signing/RequestSigning.h"
#include "tests/server/ServerProcess.h"

namespace {

// Counting the replies that are not {"code":0...}, shared by both loads.
const char kRejectedCount[] = R"(
rejected = 0
local threads = {}
function setup(thread) table.insert(threads, thread) end
function response(status, headers, body)
  if not string.find(body, '"code":0', 1, true) then rejected = rejected + 1 end
end
function done(summary, latency, requests)
  local total = 0
  for _, t in ipairs(threads) do total = total + t:get("rejected") end
  io.write(string.format("rejected replies: %d\n", total))
end
)";

// Each load names the requests of one player; they are built once for every player, so
// that the load generator spends its time sending, not formatting, and sent in turn.
const char kRequestCycle[] = R"(
local n = 0
local requests = {}
function init(args)
  for _, cookie in ipairs(COOKIES) do
    for _, r in ipairs(player_requests(cookie)) do table.insert(requests, r) end
  end
end
function request()
  n = n + 1
  return requests[n % #requests + 1]
end
)";

// Two requests per cookie, so three cookies make a table of six. The counter is raised before it
// is used, so sending begins at entry 2, the first player's ranking fetch, and comes back to entry
// 1 after entry 6.
const char kMix[] = R"(
function player_requests(cookie)
  return {
    wrk.format("POST", "/webgame/value_set.php",
      {["Cookie"] = cookie, ["Content-Type"] = "application/x-www-form-urlencoded"}, BODY),
    wrk.format("GET", "/webgame/rank.php", {["Cookie"] = cookie}),
  }
end
)";

const char kRankOnly[] = R"(
function player_requests(cookie)
  return {wrk.format("GET", wrk.path, {["Cookie"] = cookie})}
end
)";

// A Lua long bracket takes text as it is, without escapes, so the text must not itself contain the
// closing "]==]".
std::string LuaQuote(const std::string& text) {
    return "[==[" + text + "]==]";
}

bool WriteScript(const std::string& path, const std::vector<std::string>& cookies,
                 const char* load) {
    // Without a cookie the request table would be empty and the script would have nothing to send.
    if (cookies.empty()) return false;
    std::ofstream file(path);
    file << "COOKIES = {";
    for (const std::string& cookie : cookies) file << LuaQuote(cookie) << ",";
    file << "}\nBODY = "
         << LuaQuote(SignedBody({{"value", "1_3_4_40_120_85_1_2_0_5000"}}, TestSignKey())) << "\n"
         << kRejectedCount << load << kRequestCycle;
    // A failed open also shows here, since it leaves the stream in a failed state and the writes
    // do nothing.
    return static_cast<bool>(file);
}

}  // namespace

bool WriteMixScript(const std::string& path, const std::vector<std::string>& cookies) {
    return WriteScript(path, cookies, kMix);
}

bool WriteRankScript(const std::string& path, const std::vector<std::string>& cookies) {
    return WriteScript(path, cookies, kRankOnly);
}
