// The service's settings: a misspelt key is refused with its name, and the secrets may come
// from the environment or from files instead of the settings file the game ships.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "server/ServerOptions.h"

namespace {

// Each test works in a directory named after the process and the test, so runs side by side do not
// share files.
class ServerSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        directory_ = std::filesystem::temp_directory_path() /
                     ("tesvo-settings-" + std::to_string(getpid()) + "-" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(directory_);
    }
    void TearDown() override {
        // Cleared here as well as in the test: a failed ASSERT leaves the test body early, and the
        // variables would then reach the later tests of this process.
        unsetenv("TESVO_SIGN_KEY");
        unsetenv("TESVO_ACCOUNT_PASSWORD");
        std::filesystem::remove_all(directory_);
    }
    std::string Write(const std::string& name, const std::string& text) {
        std::string path = (directory_ / name).string();
        // The temporary stream closes at the end of the statement, so the text is on file before
        // the path is handed out.
        std::ofstream(path) << text;
        return path;
    }
    bool Load(const std::string& serverJson, ServerOptions& options, std::string& error) {
        // Wraps the object under "server", so a case writes only that part, while an error names
        // the full path, such as "server.thread".
        options.settingsPath = Write("settings.json", "{\"server\": " + serverJson + "}");
        return LoadServerSettings(options, error);
    }
    std::filesystem::path directory_;
};

TEST_F(ServerSettingsTest, UnknownKeysAreRefusedByName) {
    struct Case {
        const char* server;
        const char* named;  // empty: loads
    };
    // The first case loads, which shows that the keys the other cases share are accepted and that
    // only the misspelt one is to blame for a refusal.
    const Case cases[] = {
        {R"({"sign_key": "k", "account_password": "p", "base_url": "https://x", "log": "stdout"})",
         ""},
        {R"({"sign_key": "k", "account_password": "p", "thread": 4})", "server.thread"},
        {R"({"sign_key": "k", "account_password": "p", "limits": {"body_byte": 9000}})",
         "server.limits.body_byte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server);
        ServerOptions options;
        std::string error;
        bool loaded = Load(c.server, options, error);
        // The two sides must agree: an empty `named` expects a load, any other text expects a
        // refusal.
        EXPECT_EQ(loaded, *c.named == '\0') << error;
        if (*c.named) {
            EXPECT_EQ(error, std::string("unknown setting ") + c.named);
        }
    }
}

TEST_F(ServerSettingsTest, SecretsComeFromTheEnvironmentOrFiles) {
    // The two files end in different line breaks, "\n" and "\r\n"; neither may become part of the
    // secret, as the comparisons below check.
    const std::string keyFile = Write("key", "from-file\n");
    const std::string passwordFile = Write("password", "file-password\r\n");
    {
        ServerOptions options;
        std::string error;
        // The raw pieces and the two paths join into one object, {"sign_key_file": "<path>",
        // "account_password_file": "<path>"}.
        ASSERT_TRUE(Load(R"({"sign_key_file": ")" + keyFile + R"(", "account_password_file": ")" +
                             passwordFile + "\"}",
                         options, error))
            << error;
        EXPECT_EQ(options.signKey, "from-file");
        EXPECT_EQ(options.accountPassword, "file-password");
    }
    {
        // The last argument, 1, replaces a value that the variable may already have.
        setenv("TESVO_SIGN_KEY", "from-environment", 1);
        setenv("TESVO_ACCOUNT_PASSWORD", "environment-password", 1);
        ServerOptions options;
        std::string error;
        // The settings name both secrets too, so this checks precedence and not just that the
        // variables are read.
        ASSERT_TRUE(Load(R"({"sign_key": "in-settings", "account_password": "p"})", options, error))
            << error;
        EXPECT_EQ(options.signKey, "from-environment") << "the environment wins";
        EXPECT_EQ(options.accountPassword, "environment-password");
        unsetenv("TESVO_SIGN_KEY");
        unsetenv("TESVO_ACCOUNT_PASSWORD");
    }
    {
        // Needs the variables unset above; a key from the environment could otherwise stand in for
        // the one that is missing here.
        ServerOptions options;
        std::string error;
        // An unreadable key file is an error that names its setting, even though a password is
        // given.
        EXPECT_FALSE(Load(R"({"sign_key_file": "/nonexistent/key", "account_password": "p"})",
                          options, error));
        EXPECT_NE(error.find("cannot read server.sign_key_file"), std::string::npos) << error;
        EXPECT_FALSE(Load(R"({"account_password": "p"})", options, error)) << "no key at all";
    }
}

}  // namespace
