/*
 * Saves the player store, then the profile; one that does not exist counts as stored.
 */
#include "data/StoreRecord.h"

#include "data/PlayerDBase.h"
#include "data/PlayerInfo.h"

bool StorePlayerRecord() {
    PlayerDBase* store = PlayerDBase::share();
    const bool records = !store || store->Save();
    PlayerInfo* profile = PlayerInfo::share();
    const bool saved = !profile || profile->Save(true);
    // Joined only here, so a failed records save does not skip the profile.
    return records && saved;
}
