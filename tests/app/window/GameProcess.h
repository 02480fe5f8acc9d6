#pragma once
// The game executable, or any helper program, started on a test's display; stopped
// (SIGTERM, as closing would) when the object goes, and killed with the test if the test dies.

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

// Polls until the condition holds or the time is up (generous: the machine may be busy).
bool WaitFor(const std::function<bool()>& condition, double seconds);

// How a child program runs: its audio driver (SDL_AUDIODRIVER) and where its standard error
// goes (nowhere when empty).
struct ChildSetup {
    std::string audioDriver = "dummy";
    std::string errorLog;
};

class ChildProgram {
public:
    // Runs `program` (found on the PATH) with `args` and DISPLAY set; its standard output is
    // dropped.
    ChildProgram(const std::string& display, const std::string& program,
                 const std::vector<std::string>& args, const ChildSetup& setup = {});
    ~ChildProgram();
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    // True once the program has ended; `status` is then its exit status (128 + signal when a
    // signal ended it).
    bool Ended(int& status);

private:
    pid_t pid_ = -1;
    int status_ = -1;
};

// The game itself (TESVORIKA_EXE), by default without a sound device.
class GameProcess : public ChildProgram {
public:
    GameProcess(const std::string& display, const std::vector<std::string>& args,
                const ChildSetup& setup = {});
};
