#include "ui/Dimmed.h"

#include "engine/Label.h"
#include "engine/MenuItem.h"
#include "ui/Look.h"

namespace {

const eng::Color3B& kDimmedColour = look::kDimmed;
const eng::Color3B& kOwnColour = look::kWhite;
constexpr uint8_t kDimmedTextOpacity = 110;

}  // namespace

void SetDimmed(eng::MenuItem* item, bool dimmed) {
    if (!item) return;
    item->setEnabled(!dimmed);
    // A picture item tints its pictures; texts on it keep their colour and fade instead.
    item->setColor(dimmed ? kDimmedColour : kOwnColour);
    for (eng::Node* child : item->getChildren()) {
        if (auto* text = dynamic_cast<eng::Label*>(child))
            text->setOpacity(dimmed ? kDimmedTextOpacity : 255);
    }
}
