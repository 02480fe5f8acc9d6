#pragma once
// The one-a-day rule of the friends' cheer and the daily gift.

#include <ctime>

// Whether `today` counts as a later day than the stored date (year since 1900, month 0-11,
// day of the month): it does when any of its year, month or day is larger.
bool IsLaterDay(const std::tm& today, int year, int month, int day);
