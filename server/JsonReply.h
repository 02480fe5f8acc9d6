#pragma once
// Writing replies: compact JSON, UTF-8 left as it is. The game reads at most 4095 bytes of
// a reply, so lists are cut to fit kReplyBudget.

#include <json/json.h>

#include <string>

const size_t kReplyBudget = 4000;

std::string WriteJson(const Json::Value& value);

// Appends `item` to `array` when the reply, now `used` bytes long, stays within the budget;
// `used` grows by the item's size. False, with nothing appended, when it would not fit.
bool AppendWithinBudget(Json::Value& array, const Json::Value& item, size_t& used);
