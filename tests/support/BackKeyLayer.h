#pragma once
// BackKeyLayer: a scene layer with a back key of its own, as the title and the lobby have; it
// counts the presses that reach it. create() returns an autoreleased layer.

#include "engine/Layer.h"

class BackKeyLayer : public eng::Layer {
public:
    static BackKeyLayer* create() {
        auto* layer = new BackKeyLayer();
        layer->init();
        layer->setKeypadEnabled(true);
        layer->autorelease();
        return layer;
    }
    void keyBackClicked() override { ++backs; }
    int backs = 0;
};
