#pragma once
// A player's record with every statistic set to a small distinct value, so a test that writes
// it and reads it back can tell the fields apart.

#include <cstring>

#include "data/SaveData.h"

inline SaveData SampleSaveData() {
    SaveData record;
    std::memset(&record, 0, sizeof(record));
    record.avatar = 1;
    record.level = 3;
    record.lives = 4;
    record.stamina = 40;
    record.coins = 120;
    record.highScore = 85;
    record.lifeItems = 1;
    record.timeItems = 2;
    record.eraserItems = 0;
    record.staminaTime = 5000;
    return record;
}
