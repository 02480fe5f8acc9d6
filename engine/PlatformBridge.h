#pragma once
// The engine's bridge to the host platform: the host publishes static methods under a class
// path, a name and a type signature; the game looks them up and calls them. A lookup that
// finds nothing returns null, and the caller skips the call.

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

namespace eng {

// The arguments a host method may take: at most one integer and one text, which covers
// every signature the game uses ("()V", "()I", "(ILjava/lang/String;)V").
struct PlatformArgs {
    int number = 0;
    std::string text;
};

// A host static method; the integer result is meaningful only for signatures ending in "I".
using PlatformMethod = std::function<int(const PlatformArgs&)>;

// Opaque stand-ins for the environment and class arguments that every native entry point
// receives first.
struct PlatformEnv;
using PlatformClass = const void*;

class PlatformBridge {
public:
    static PlatformBridge& getInstance();

    // Publishes (or replaces) a static method of a host class.
    void publish(const std::string& classPath, const std::string& name,
                 const std::string& signature, PlatformMethod method);
    // Withdraws one method; later lookups of it find nothing.
    void withdraw(const std::string& classPath, const std::string& name,
                  const std::string& signature);
    void withdrawAll();

    bool hasClass(const std::string& classPath) const;
    // Returns a copy of the method, or an empty function when class or method is unknown.
    PlatformMethod find(const std::string& classPath, const std::string& name,
                        const std::string& signature) const;

private:
    using Key = std::tuple<std::string, std::string, std::string>;
    mutable std::mutex mutex_;  // the host may publish from its own thread
    std::map<Key, PlatformMethod> methods_;
};

}  // namespace eng
