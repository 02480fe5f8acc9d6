// Linked into the test binaries that the cluster fixture runs against PostgreSQL: when the
// cluster could not be started, its URI file stays empty and the whole run skips.

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/server/TestDatabase.h"

namespace {

class PostgresAvailability : public ::testing::Environment {
public:
    void SetUp() override {
        if (std::getenv("TESVO_TEST_DB_FILE") && TestPostgresServer().empty()) {
            GTEST_SKIP() << "no PostgreSQL test cluster is running";
        }
    }
};

const auto* const kAvailability = ::testing::AddGlobalTestEnvironment(new PostgresAvailability);

}  // namespace
