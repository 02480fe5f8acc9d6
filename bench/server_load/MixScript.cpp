#include "bench/server_load/MixScript.h"

#include <fstream>

#include "signing/RequestSigning.h"
#include "tests/server/ServerProcess.h"

namespace {

const char kMix[] = R"(
rejected = 0
local threads = {}
function setup(thread) table.insert(threads, thread) end
local n = 0
-- Built once: the load generator spends its time sending, not formatting.
local requests = {}
function init(args)
  for _, cookie in ipairs(COOKIES) do
    table.insert(requests, wrk.format("POST", "/webgame/value_set.php",
      {["Cookie"] = cookie, ["Content-Type"] = "application/x-www-form-urlencoded"}, BODY))
    table.insert(requests, wrk.format("GET", "/webgame/rank.php", {["Cookie"] = cookie}))
  end
end
function request()
  n = n + 1
  return requests[n % #requests + 1]
end
function response(status, headers, body)
  if not string.find(body, '"code":0', 1, true) then rejected = rejected + 1 end
end
function done(summary, latency, requests)
  local total = 0
  for _, t in ipairs(threads) do total = total + t:get("rejected") end
  io.write(string.format("rejected replies: %d\n", total))
end
)";

std::string LuaQuote(const std::string& text) {
    return "[==[" + text + "]==]";
}

}  // namespace

bool WriteMixScript(const std::string& path, const std::vector<std::string>& cookies) {
    if (cookies.empty()) return false;
    std::ofstream file(path);
    file << "COOKIES = {";
    for (const std::string& cookie : cookies) file << LuaQuote(cookie) << ",";
    file << "}\nBODY = "
         << LuaQuote(SignedBody({{"value", "1_3_4_40_120_85_1_2_0_5000"}}, TestSignKey())) << "\n"
         << kMix;
    return static_cast<bool>(file);
}
