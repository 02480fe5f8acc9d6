#pragma once
// The lobby's automation surface.
//
// Screens: the open panel — "lobby-map", "lobby-friends", "lobby-cheer", "lobby-mall",
// "lobby-shop", "lobby-books" (词书), "lobby-mistakes" (错题本) — or, while a dialog is open,
// "lobby-avatar", "lobby-buy-coins", "lobby-purchase" (the store at work, then its result),
// "lobby-notice", "lobby-friend-request", "lobby-chat-message", "lobby-message-input". Roles:
// "exit", "music", "head", "info-bar", "tab-map", "tab-friends", "tab-cheer", "tab-mall",
// "tab-shop"; on the map "mission-1" … "mission-6" (the open missions); in the shop "package-1" …
// "package-11" (coins, smallest first); in the mall "item-1" … "item-5"; on the friend panel
// "search" and "message-N", on the cheer panel "cheer-N" (friend N of the list, counted from 1, who
// may cheer today); in a dialog "ok" and "cancel" (the avatar choice: "ok" the girl, "cancel" the
// boy); "books" (the 词书 button); on the book panel "book-1" … (the panel's entries, 1 the classic
// bank) and "mistakes"; on the mistakes panel "mistake-1" … (the words shown, tap to hear) and
// "mistakes-start"; on both "page-prev" and "page-next" when there is more than a page. Readings:
// the player's numbers, and "book" (the chosen book's id).

#include "engine/AutomationSurface.h"

class GameMainScene;

class GameMainSceneAutomation : public eng::AutomationSurface {
public:
    // The lobby layer is not owned; the surface lives in the layer's scene.
    explicit GameMainSceneAutomation(const GameMainScene* lobby) : lobby_(lobby) {}

    std::string screen() const override;
    std::vector<eng::AutomationControl> controls() const override;
    std::string reading(const std::string& name) const override;

private:
    const GameMainScene* lobby_;
};
