#pragma once
// Puts a variable back as it was when the guard goes out of scope, so that a test which
// changes process-wide settings leaves none behind, whether its assertions pass or fail.
//   ScopedValue<NetSettings> restore(NetConfig());
//   NetConfig().peerSilenceMs = 600;

template <typename T>
class ScopedValue {
public:
    explicit ScopedValue(T& variable) : variable_(variable), saved_(variable) {}
    ~ScopedValue() { variable_ = saved_; }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    T& variable_;
    T saved_;
};
