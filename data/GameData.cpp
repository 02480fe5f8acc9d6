/*
 * Starts and ends the data singletons as a group, so callers need not know the single stores.
 */
#include "data/GameData.h"

#include "data/BookShelf.h"
#include "data/FriendList.h"
#include "data/GiftDataBase.h"
#include "data/MsgList.h"
#include "data/PlayerDBase.h"
#include "data/PlayerInfo.h"
#include "data/QusDBase.h"
#include "data/WordStudy.h"

void CreateGameData() {
    PlayerDBase::Create();
    QusDBase::Create();
    BookShelf::Create();
    WordStudy::Create();
    GiftDataBase::Create();
    FriendList::Create();
    MsgList::Create();
}

void DestroyGameData() {
    // The profile goes first because its saveData points at a record that PlayerDBase owns and
    // deletes.
    PlayerInfo::Destroy();
    PlayerDBase::Destroy();
    QusDBase::Destroy();
    WordStudy::Destroy();
    BookShelf::Destroy();
    GiftDataBase::Destroy();
    FriendList::Destroy();
    MsgList::Destroy();
}
