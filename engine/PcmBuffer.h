#pragma once
// A sound held in memory: 16-bit signed mono samples at a sample rate, such as a word a
// synthesiser made. Shared and immutable once made, so a backend can keep it alive while it
// plays without copying it.

#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

struct PcmBuffer {
    int sampleRate = 0;
    std::vector<int16_t> samples;

    bool empty() const { return samples.empty() || sampleRate <= 0; }
    double seconds() const {
        return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0;
    }
};

using SharedPcm = std::shared_ptr<const PcmBuffer>;

}  // namespace eng
