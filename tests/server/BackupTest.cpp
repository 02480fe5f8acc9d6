// Backups taken while players write: SQLite's online copy (tesvo-server --backup-to) and
// PostgreSQL's logical dump (pg_dump, restored with pg_restore into a fresh database). A
// server started on the restored database serves every player whose writes were
// acknowledged before the backup began, and takes new ones. The runbook's WAL archiving, hot
// standby and point-in-time restore are rehearsed by deploy/backup_drill.sh.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "server/StoreLocation.h"
#include "tests/server/ServerProcess.h"
#include "tests/server/ServiceClient.h"
#include "tests/server/TestDatabase.h"

namespace {

// A PostgreSQL client program of the newest installed version, or empty.
std::string PostgresTool(const std::string& name) {
    std::vector<std::string> found;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ignored)) {
        std::filesystem::path tool = entry.path() / "bin" / name;
        if (access(tool.c_str(), X_OK) == 0) found.push_back(tool.string());
    }
    std::sort(found.begin(), found.end());
    return found.empty() ? std::string() : found.back();
}

// Runs a program with `arguments` (no shell) and returns its exit status, -1 when it did not
// run or a signal ended it; its output goes to `logPath`.
int RunTool(const std::vector<std::string>& arguments, const std::string& logPath) {
    // Made before the fork: the writers' threads go on meanwhile, and the child only opens,
    // duplicates and executes.
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (log >= 0) {
            dup2(log, STDOUT_FILENO);
            dup2(log, STDERR_FILENO);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Players who sign up and store a value, from a few threads at once, until stopped. A player
// counts as acknowledged once both writes were answered with code 0.
class WriteLoad {
public:
    explicit WriteLoad(int port) {
        // The HTTP client library makes shared state on its first request: here, before the
        // writers share it (ThreadSanitizer does not see inside the library's guard of it and
        // reports a first use from two threads at once as a race).
        ServiceClient(port).Register("warmup");
        for (int thread = 0; thread < 3; ++thread) {
            threads_.emplace_back([this, port, thread] {
                for (int i = 0; !stop_; ++i) {
                    std::string login = "w" + std::to_string(thread) + "n" + std::to_string(i);
                    ServiceClient player(port);
                    if (player.Register(login) != 0 ||
                        player.Post("value_set.php", {{"value", "v-" + login}}) != 0) {
                        continue;
                    }
                    std::lock_guard<std::mutex> lock(mutex_);
                    acknowledged_.push_back(login);
                }
            });
        }
    }
    ~WriteLoad() { Stop(); }
    WriteLoad(const WriteLoad&) = delete;
    WriteLoad& operator=(const WriteLoad&) = delete;

    void Stop() {
        stop_ = true;
        for (std::thread& thread : threads_) {
            if (thread.joinable()) thread.join();
        }
    }
    // Waits (without a deadline of its own: the test's time-out bounds it) until `count`
    // players were acknowledged; the acknowledged so far.
    std::vector<std::string> AcknowledgedAtLeast(size_t count) {
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (acknowledged_.size() >= count) return acknowledged_;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

private:
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<std::string> acknowledged_;
    std::vector<std::thread> threads_;
};

// The store's own backup of `database` under way, restored into a database of its own:
// its location, or empty with a failure or skip noted.
std::string BackUpAndRestore(const std::string& database, const std::string& directory) {
    const std::string log = directory + "/backup.log";
    if (!IsPostgresLocation(database)) {
        const std::string copy = directory + "/copy.db";
        const int status = RunTool({TESVO_SERVER_PATH, "--db", database, "--backup-to", copy}, log);
        EXPECT_EQ(status, 0) << "tesvo-server --backup-to failed; see " << log;
        return status == 0 ? copy : std::string();
    }
    const std::string dump = directory + "/game.dump";
    std::string fresh = NewTestDatabase(std::string());
    EXPECT_FALSE(fresh.empty());
    if (RunTool({PostgresTool("pg_dump"), "--format=custom", "--file=" + dump, database}, log) !=
            0 ||
        RunTool({PostgresTool("pg_restore"), "--no-owner", "--exit-on-error", "--dbname=" + fresh,
                 dump},
                log) != 0) {
        ADD_FAILURE() << "pg_dump or pg_restore failed; see " << log;
        DropTestDatabase(fresh);
        return std::string();
    }
    return fresh;
}

TEST(BackupTest, ARestoredBackupTakenUnderWritesServesEveryAcknowledgedPlayer) {
    ServerProcess server;
    if (IsPostgresLocation(server.databasePath()) &&
        (PostgresTool("pg_dump").empty() || PostgresTool("pg_restore").empty())) {
        GTEST_SKIP() << "PostgreSQL's pg_dump and pg_restore are not installed";
    }
    ASSERT_TRUE(server.Start());
    WriteLoad load(server.port());
    const std::vector<std::string> before = load.AcknowledgedAtLeast(15);
    const std::string restored = BackUpAndRestore(server.databasePath(), server.directory());
    // The writers went on through the backup; whatever they did after it began may be missing.
    load.Stop();
    ASSERT_FALSE(restored.empty());

    ServerProcess again(restored);
    ASSERT_TRUE(again.Start());
    httplib::Client probe("127.0.0.1", again.port());
    auto ready = probe.Get("/webgame/ready");
    ASSERT_TRUE(ready);
    EXPECT_EQ(ready->status, 200) << ready->body;
    for (const std::string& login : before) {
        SCOPED_TRACE(login);
        ServiceClient player(again.port());
        ASSERT_EQ(player.Login(login), 0);
        Json::Value reply;
        ASSERT_EQ(player.Get("value_get.php", &reply), 0);
        EXPECT_EQ(reply["user_value"]["value"].asString(), "v-" + login);
    }
    ServiceClient newcomer(again.port());
    EXPECT_EQ(newcomer.Register("newcomer"), 0) << "the restored ids go on where they were";
    ASSERT_EQ(newcomer.Post("value_set.php", {{"value", "fresh"}}), 0);
    again.Stop();
    DropTestDatabase(restored);
}

TEST(BackupTest, TheSqliteCopyRefusesWhatItCannotCopy) {
    ServerProcess server;
    if (IsPostgresLocation(server.databasePath())) GTEST_SKIP() << "a SQLite command";
    const std::string log = server.directory() + "/backup.log";
    const std::string missing = server.directory() + "/missing.db";
    const std::string copy = server.directory() + "/copy.db";
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        int status;
    } cases[] = {
        {"a source that is not there", {"--db", missing, "--backup-to", copy}, 1},
        {"the source itself as the copy", {"--db", missing, "--backup-to", missing}, 1},
        {"a PostgreSQL database",
         {"--db", "postgresql://nobody@127.0.0.1:1/none", "--backup-to", copy},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> arguments{TESVO_SERVER_PATH};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        EXPECT_EQ(RunTool(arguments, log), c.status);
        EXPECT_FALSE(std::filesystem::exists(missing)) << "the missing source stays missing";
        EXPECT_FALSE(std::filesystem::exists(copy));
        EXPECT_FALSE(std::filesystem::exists(copy + ".partial"));
    }
}

TEST(BackupTest, TheRunbooksArchivingStandbyAndPointInTimeRestoreWork) {
    if (!TestPostgresServer().empty()) {
        GTEST_SKIP() << "the drill makes clusters of its own; the SQLite run has it";
    }
    const std::string command = "'" TESVO_SOURCE_DIR "/deploy/backup_drill.sh' '" +
                                std::string(TESVO_SERVER_PATH) +
                                "' '" TESVO_SOURCE_DIR "/Data/settings.json' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    size_t got = 0;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    const int status = pclose(pipe);
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code == 77) GTEST_SKIP() << output.substr(0, output.find('\n'));
    EXPECT_EQ(code, 0) << output;
}

}  // namespace
