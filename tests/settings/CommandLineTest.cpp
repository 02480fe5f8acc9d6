/*
 * Runs the command line parser over a table of one flag, one text and one number option, each
 * writing straight into a field of a Parsed that the test then inspects. One test feeds a full
 * argument list; the other pins the exact words of each refusal and checks that the port keeps its
 * default.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/CommandLine.h"

namespace {

struct Parsed {
    bool verbose = false;
    std::string name;
    int port = 8081;
};

// The options write through to p, so p has to outlive the returned table.
std::vector<settings::CommandLineOption> Table(Parsed& p) {
    return {settings::Flag("--verbose", p.verbose), settings::Text("--name", p.name),
            settings::Number("--port", 0, 65535, p.port)};
}

TEST(CommandLine, EveryKindOfOptionTakesItsValue) {
    Parsed p;
    std::string error;
    // Port 0 is the lowest value in range, and the closing "--port" is the text given to --name,
    // not a second option lacking its value.
    ASSERT_TRUE(settings::ParseCommandLine({"--port", "0", "--verbose", "--name", "--port"},
                                           Table(p), error))
        << error;
    EXPECT_TRUE(p.verbose);
    EXPECT_EQ(p.name, "--port")
        << "a value is taken as it stands, even when it looks like an option";
    EXPECT_EQ(p.port, 0);
}

TEST(CommandLine, EveryMistakeIsRefusedInTheSameWords) {
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--colour"}, "unknown option '--colour'"},
        {{"--name"}, "--name needs a value"},
        {{"--port", "65536"}, "--port wants a whole number from 0 to 65535, not '65536'"},
        {{"--port", "-1"}, "--port wants a whole number from 0 to 65535, not '-1'"},
        {{"--port", " 80"}, "--port wants a whole number from 0 to 65535, not ' 80'"},
        {{"--port", "80x"}, "--port wants a whole number from 0 to 65535, not '80x'"},
        {{"--port", ""}, "--port wants a whole number from 0 to 65535, not ''"},
    };
    for (const auto& c : cases) {
        Parsed p;
        std::string error;
        EXPECT_FALSE(settings::ParseCommandLine(c.args, Table(p), error)) << c.error;
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(p.port, 8081) << "a refused value changes nothing";
    }
}

}  // namespace
