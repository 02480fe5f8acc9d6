/*
 * Picks a choice's text by its number.
 */
#include "data/QusData.h"

const std::string& QusData::Choice(uint32_t number) const {
    // Static, so the reference returned for an unlisted number outlives the call.
    static const std::string kNone;
    switch (number) {
        case 0:
            return ans0;
        case 1:
            return ans1;
        case 2:
            return ans2;
        case 3:
            return ans3;
        default:
            return kNone;
    }
}
