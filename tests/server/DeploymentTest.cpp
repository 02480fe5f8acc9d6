// The deployment as an operator runs it: deploy/deploy_test.sh on a throw-away PostgreSQL
// cluster, three servers and HAProxy, all on loopback. Skips (in one line) when HAProxy,
// socat, openssl or PostgreSQL is missing. The script's lines are passed on as they
// come, so a run that ctest cuts short still shows the step it was in.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <json/json.h>

namespace {

const int kSkipped = 77;

// The shipped settings with the per-account write rate raised, in a folder of their own that
// goes with the object: the load's players each store hundreds of times a second, far past
// any game.
struct LoadSettings {
    LoadSettings() {
        char pattern[] = "/tmp/tesvo-deploy-settings-XXXXXX";
        if (mkdtemp(pattern) == nullptr) return;
        directory = pattern;
        Json::Value settings;
        std::ifstream in(TESVO_SOURCE_DIR "/Data/settings.json");
        if (!Json::parseFromStream(Json::CharReaderBuilder(), in, &settings, nullptr)) return;
        settings["server"]["limits"]["writes_per_account_per_minute"] = 100000000;
        path = directory + "/settings.json";
        std::ofstream(path) << settings;
    }
    ~LoadSettings() {
        std::error_code ignored;
        if (!directory.empty()) std::filesystem::remove_all(directory, ignored);
    }
    std::string directory, path;
};

TEST(DeploymentTest, ThreeServersBehindTlsServeTheGameAndSurviveLossHangAndRollingRestart) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // Two whole visits of an instrumented game and three instrumented servers under load
    // take minutes; the plain build runs it, and the service's own tests run instrumented.
    GTEST_SKIP() << "deployment test skipped: a sanitizer build";
#endif
    LoadSettings settings;
    ASSERT_FALSE(settings.path.empty());
    std::string command = std::string("'" TESVO_SOURCE_DIR "/deploy/deploy_test.sh' '") +
                          TESVO_GAME_PATH + "' '" + TESVO_SERVER_PATH + "' '" +
                          TESVO_DEPLOY_LOAD_PATH + "' '" + settings.path + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        output.append(buffer, got);
        std::fwrite(buffer, 1, got, stdout);
        std::fflush(stdout);
    }
    int status = pclose(pipe);
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code == kSkipped) GTEST_SKIP() << output.substr(0, output.find('\n'));
    EXPECT_EQ(code, 0) << "deploy_test.sh ended with status " << code
                       << (WIFSIGNALED(status) ? " (killed by a signal)" : "")
                       << "; its last lines:\n"
                       << output.substr(output.size() > 4000 ? output.size() - 4000 : 0);
}

}  // namespace
