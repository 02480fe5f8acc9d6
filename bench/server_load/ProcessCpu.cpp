#include "bench/server_load/ProcessCpu.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Stat {
    pid_t parent = 0;
    double cpuSeconds = 0;
};

// /proc/PID/stat's parent (field 4) and utime + stime (fields 14, 15); the name (field 2)
// is in parentheses and may hold blanks, so fields are counted after its closing one.
bool ReadStat(pid_t pid, Stat& stat) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    size_t close = text.rfind(')');
    if (close == std::string::npos) return false;
    std::istringstream fields(text.substr(close + 2));
    std::vector<std::string> f;
    std::string field;
    while (f.size() < 13 && fields >> field) f.push_back(field);
    if (f.size() < 13) return false;
    stat.parent = std::atoi(f[1].c_str());
    stat.cpuSeconds = static_cast<double>(std::atoll(f[11].c_str()) + std::atoll(f[12].c_str())) /
                      static_cast<double>(sysconf(_SC_CLK_TCK));
    return true;
}

}  // namespace

double ProcessTreeCpuSeconds(pid_t root) {
    std::map<pid_t, Stat> all;
    if (DIR* proc = opendir("/proc")) {
        while (dirent* entry = readdir(proc)) {
            pid_t pid = std::atoi(entry->d_name);
            Stat stat;
            if (pid > 0 && ReadStat(pid, stat)) all[pid] = stat;
        }
        closedir(proc);
    }
    double total = 0;
    for (const auto& [pid, stat] : all) {
        // Climb to the root or to init: is this process below `root`?
        for (pid_t at = pid; at > 1;) {
            if (at == root) {
                total += stat.cpuSeconds;
                break;
            }
            auto up = all.find(at);
            if (up == all.end()) break;
            at = up->second.parent;
        }
    }
    return total;
}

pid_t PidFromFile(const char* path) {
    std::ifstream file(path);
    long pid = -1;
    file >> pid;
    return file ? static_cast<pid_t>(pid) : -1;
}
