/*
 * Maps a gift's kind to its picture and to the change it makes in a player's record.
 */
#include "data/GiftData.h"

const char* GiftData::Picture() const {
    // Indexed by type, so the order must follow the kind constants. A new kind needs a picture
    // here, a higher kKindCount and a case in ApplyTo.
    static const char* const kPictures[kKindCount] = {"Coins.png", "Item_01.png", "Item_02.png",
                                                      "Item_03.png", "Item_04.png"};
    return IsKnownKind() ? kPictures[type] : nullptr;
}

bool GiftData::ApplyTo(SaveData& record) const {
    switch (type) {
        case kCoins:
            record.coins += count;
            break;
        case kLifeItems:
            record.lifeItems += count;
            break;
        case kTimeItems:
            record.timeItems += count;
            break;
        case kEraserItems:
            record.eraserItems += count;
            break;
        case kItemPack:
            record.timeItems += 1;
            record.eraserItems += 1;
            record.lifeItems += 1;
            break;
        default:
            return false;
    }
    return true;
}
