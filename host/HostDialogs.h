#pragma once
// The desktop host's own dialogs (the exit confirmation, the store's question, notices),
// drawn by the game inside its window above whatever is on screen, as a phone shows its
// dialogs over the app. Enter confirms, Escape cancels, whatever the scene below does with
// the back key. Main thread only (the host methods that open them run there).
//
// The dialogs belong to the running scene; this object hears their answers and must outlive
// them (the host lives until the game has ended).

#include <functional>
#include <map>
#include <string>

#include "ui/AlertDelegate.h"

namespace host {

class HostDialogs : public AlertDelegate {
public:
    // A question with 取消 and 确定; `answer` gets true for 确定. False (and `answer` is
    // dropped) when no scene runs to show it.
    bool ask(const std::string& text, std::function<void(bool)> answer);
    // A notice with 确定. False when no scene runs.
    bool tell(const std::string& text);

    void onAlertOk(AlertLayer* alert) override;
    void onAlertCancel(AlertLayer* alert) override;

private:
    bool open(const std::string& text, bool question, std::function<void(bool)> answer);
    void answer(AlertLayer* alert, bool yes);

    std::map<int, std::function<void(bool)>> pending_;
    int nextTag_ = 0;
};

// "200金币（2.00元）" for a coin pack's product id, as the lobby's shop sells it; the id
// itself for one the shop does not sell.
std::string DescribeProduct(const std::string& productId);

}  // namespace host
