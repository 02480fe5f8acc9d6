#pragma once
// CommandLine: the one parser of the programs' command lines (the game, the web service). A
// program lists its options in a table, each with what it does with its value, and every
// program refuses the same mistakes in the same words.
//
//   std::vector<settings::CommandLineOption> table = {
//       settings::Flag("--verbose", o.verbose),
//       settings::Number("--port", 0, 65535, o.port),
//   };
//   if (!settings::ParseCommandLine(args, table, error)) ...

#include <functional>
#include <string>
#include <vector>

namespace settings {

struct CommandLineOption {
    std::string name;   // "--port"
    bool flag = false;  // takes no value
    // Takes the value (empty for a flag); false when the value is malformed.
    std::function<bool(const std::string& value)> take;
    // What a malformed value should have been ("a whole number from 0 to 65535").
    std::string expects;
};

// Walks `args` (without the program's name) through `options`, in order. False with `error`
// at the first unknown option ("unknown option '--x'"), missing value ("--port needs a
// value") or malformed value ("--port wants a whole number from 0 to 65535, not 'x'").
bool ParseCommandLine(const std::vector<std::string>& args,
                      const std::vector<CommandLineOption>& options, std::string& error);

// `text` as a whole number of decimal digits (a leading '-' when low < 0) from low to high.
bool ParseWholeNumber(const std::string& text, long long low, long long high, long long& out);

CommandLineOption Flag(std::string name, bool& target);
CommandLineOption Text(std::string name, std::string& target);
// A value that `take` checks and keeps; `expects` says what it should have been.
CommandLineOption Custom(std::string name, std::string expects,
                         std::function<bool(const std::string& value)> take);

template <typename T>
CommandLineOption Number(std::string name, long long low, long long high, T& target) {
    return Custom(std::move(name),
                  "a whole number from " + std::to_string(low) + " to " + std::to_string(high),
                  [low, high, &target](const std::string& value) {
                      long long number = 0;
                      if (!ParseWholeNumber(value, low, high, number)) return false;
                      target = static_cast<T>(number);
                      return true;
                  });
}

}  // namespace settings
