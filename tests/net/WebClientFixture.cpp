/*
 * Gives a test its own state: a new temporary directory becomes the writable path, and the friend
 * and message lists are destroyed and made again so that nothing carries over from an earlier
 * test.
 */
#include "tests/net/WebClientFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/FriendList.h"
#include "data/MsgList.h"
#include "engine/FileUtils.h"
#include "net/HttpTransport.h"
#include "net/WebServiceConfig.h"

void WebClientFixture::SetUp() {
    char pattern[] = "/tmp/tesvo-net-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory = pattern;
    eng::FileUtils::getInstance()->setWritablePath(directory);
    FriendList::Destroy();
    MsgList::Destroy();
    FriendList::Create();
    MsgList::Create();
}

void WebClientFixture::TearDown() {
    // The error_code overload keeps a failed removal from throwing.
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
}

void WebClientFixture::PointClientAt(const std::string& baseURL) {
    SetServerBaseURL(baseURL);
}

std::string WebClientFixture::CookieFileText() const {
    std::ifstream file(CookieFilePath());
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}
