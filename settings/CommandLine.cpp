/*
 * Matches each argument against the caller's table and hands its value to that entry's take, which
 * checks and stores it. Flag and Text build entries that write through a reference, so the target
 * variable must outlive the table. Values are stored as they are met: a later failure leaves the
 * earlier ones set.
 */
#include "settings/CommandLine.h"

#include <cerrno>
#include <cstdlib>

namespace settings {

bool ParseCommandLine(const std::vector<std::string>& args,
                      const std::vector<CommandLineOption>& options, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        const CommandLineOption* option = nullptr;
        // No break: of two entries with one name, the last is used.
        for (const CommandLineOption& candidate : options)
            if (candidate.name == name) option = &candidate;
        if (!option) {
            error = "unknown option '" + name + "'";
            return false;
        }
        if (option->flag) {
            option->take(std::string());
            continue;
        }
        if (i + 1 >= args.size()) {
            error = name + " needs a value";
            return false;
        }
        // Taken whatever it looks like: in "--a --b", "--b" becomes the value of --a.
        const std::string& value = args[++i];
        if (!option->take(value)) {
            error = name + " wants ";
            error += option->expects;
            error += ", not '" + value + "'";
            return false;
        }
    }
    return true;
}

bool ParseWholeNumber(const std::string& text, long long low, long long high, long long& out) {
    // Index of the first digit: 1 for "-3" when low is -5. Testing that character refuses the
    // leading space or '+' that strtoll would accept.
    const size_t digits = low < 0 && !text.empty() && text[0] == '-' ? 1 : 0;
    if (text.size() <= digits || text[digits] < '0' || text[digits] > '9') return false;
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // On overflow strtoll returns a clamped value, so errno tells; *end catches "12x".
    if (errno != 0 || *end != '\0' || value < low || value > high) return false;
    out = value;
    return true;
}

CommandLineOption Flag(std::string name, bool& target) {
    return {std::move(name), true,
            [&target](const std::string&) {
                target = true;
                return true;
            },
            std::string()};
}

CommandLineOption Text(std::string name, std::string& target) {
    return {std::move(name), false,
            [&target](const std::string& value) {
                target = value;
                return true;
            },
            "a text"};
}

CommandLineOption Custom(std::string name, std::string expects,
                         std::function<bool(const std::string& value)> take) {
    return {std::move(name), false, std::move(take), std::move(expects)};
}

}  // namespace settings
