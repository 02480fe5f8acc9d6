/*
 * Compares today's year, month and day with a stored date.
 */
#include "scenes/LaterDay.h"

bool IsLaterDay(const std::tm& today, int year, int month, int day) {
    return today.tm_year > year || today.tm_mon > month || today.tm_mday > day;
}
