/*
 * Keeps one table of host functions for the whole process, keyed by class path, name and signature
 * together. Publishing, withdrawing and looking up all take the same mutex, so they may run on
 * different threads.
 */
#include "engine/PlatformBridge.h"

namespace eng {

PlatformBridge& PlatformBridge::getInstance() {
    static PlatformBridge bridge;
    return bridge;
}

void PlatformBridge::publish(const std::string& classPath, const std::string& name,
                             const std::string& signature, PlatformMethod method) {
    std::lock_guard<std::mutex> lock(mutex_);
    methods_[Key(classPath, name, signature)] = std::move(method);
}

void PlatformBridge::withdraw(const std::string& classPath, const std::string& name,
                              const std::string& signature) {
    std::lock_guard<std::mutex> lock(mutex_);
    methods_.erase(Key(classPath, name, signature));
}

void PlatformBridge::withdrawAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    methods_.clear();
}

bool PlatformBridge::hasClass(const std::string& classPath) const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Keys sort by class path first, so the search lands on the first method of this class, or on
    // a later class or the end if it has none.
    auto it = methods_.lower_bound(Key(classPath, "", ""));
    return it != methods_.end() && std::get<0>(it->first) == classPath;
}

PlatformMethod PlatformBridge::find(const std::string& classPath, const std::string& name,
                                    const std::string& signature) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = methods_.find(Key(classPath, name, signature));
    // The copy is made under the lock, so the caller can run it afterwards even if the entry is
    // withdrawn meanwhile.
    return it == methods_.end() ? PlatformMethod() : it->second;
}

}  // namespace eng
