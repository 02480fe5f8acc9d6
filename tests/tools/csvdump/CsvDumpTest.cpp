/*
 * Runs the csvdump program as a child process and compares its standard output and exit status
 * with fixed expectations. Dump starts it through the shell and collects both; Fixture supplies
 * the table files. The expected output has one JSON object per line: a header, then one for each
 * stored row.
 */
#include <gtest/gtest.h>
#include <json/json.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

struct DumpResult {
    int status;
    std::string output;
};

DumpResult Dump(const std::string& arguments) {
    const std::string command = std::string(CSVDUMP_PATH) + " " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    // A status of -1 stands for a child that could not be started or did not exit normally, so it
    // matches none of the expected statuses.
    DumpResult run{-1, ""};
    if (!pipe) return run;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string Fixture(const std::string& name, const std::string& bytes) {
    std::string path = ::testing::TempDir() + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

struct DumpCase {
    const char* option;
    std::string table;
    std::string expected;
};

TEST(CsvDump, PrintsTheHeaderAndEveryStoredRow) {
    const DumpCase cases[] = {
        {"", "2,2\r\nindex_Id,name\r\n1,\"x\"\r\n2\r\n1,dup\r\n",
         "{\"columns\": 2, \"names\": {\"index_Id\": 0, \"name\": 1}}\n"
         "{\"index\": 0, \"key\": \"1\", \"cells\": [\"1\", \"\\\"x\\\"\"]}\n"
         "{\"index\": 1, \"key\": \"2\", \"cells\": [\"2\", \"\"]}\n"},
        {"--tab", "a\tb\tc\nk\t\tv\n\xE4\xB8\xAD\ta,b\\c\n",
         "{\"columns\": 3, \"names\": {\"_col_1\": 1, \"k\": 0, \"v\": 2}}\n"
         "{\"index\": 0, \"key\": \"\xE4\xB8\xAD\", \"cells\": [\"\xE4\xB8\xAD\", \"a,b\\\\c\", "
         "\"\"]}\n"},
        {"--marker", "1{@_@}2\nid{@_@}text\n7{@_@}lone\rCR, and a comma",
         "{\"columns\": 2, \"names\": {\"id\": 0, \"text\": 1}}\n"
         "{\"index\": 0, \"key\": \"7\", \"cells\": [\"7\", \"lone\\rCR, and a comma\"]}\n"},
        {"--comma", "", "{\"columns\": 0, \"names\": {}}\n"},
        {"", "c\nn\nbad\xFF\x01\n",
         "{\"columns\": 1, \"names\": {\"n\": 0}}\n"
         "{\"index\": 0, \"key\": \"bad\\ufffd\\u0001\", \"cells\": [\"bad\\ufffd\\u0001\"]}\n"},
    };
    int number = 0;
    for (const DumpCase& c : cases) {
        const std::string path = Fixture("csvdump_case" + std::to_string(number++), c.table);
        const DumpResult run = Dump(std::string(c.option) + " " + path);
        EXPECT_EQ(run.status, 0) << c.table;
        EXPECT_EQ(run.output, c.expected) << c.table;
        std::istringstream lines(run.output);
        std::string line;
        // Each line must also parse as JSON by itself, which checks the expected text above as
        // well as the program.
        while (std::getline(lines, line)) {
            Json::Value value;
            std::string errors;
            std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
            EXPECT_TRUE(reader->parse(line.data(), line.data() + line.size(), &value, &errors))
                << line << ": " << errors;
        }
        std::remove(path.c_str());
    }
}

TEST(CsvDump, ExitStatusTellsUnreadableFilesAndBadArguments) {
    // Status 1 means the table could not be read, 2 that the command line was wrong.
    EXPECT_EQ(Dump("/nonexistent/table.csv").status, 1);
    EXPECT_EQ(Dump(::testing::TempDir()).status, 1);  // a folder
    EXPECT_EQ(Dump("").status, 2);
    EXPECT_EQ(Dump("--pipe x.csv").status, 2);
    EXPECT_EQ(Dump("a.csv b.csv").status, 2);
    EXPECT_EQ(Dump("/nonexistent/table.csv").output, "");
}

}  // namespace
