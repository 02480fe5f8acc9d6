// bench_cards_batch [PLAYERS] [CARDS]: a review batch of 200 word cards stored on the game
// web service, with PLAYERS (default 10,000) players of CARDS (default 1,000) cards each in
// a durable database: SQLite as the service keeps it (WAL, every acknowledged write synced),
// then PostgreSQL with fsync and synchronous commits on. Ours: cards_set.php on a running
// tesvo-server, one batch at a time, each timed to its acknowledged reply. Anchor: the same
// batches as plain durable transactions through the database's own library, no service in
// between. The two alternate in rounds on the same database. p99 target: 10 ms.

#include <libpq-fe.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/cards_batch/AnchorBatches.h"
#include "bench/cards_batch/CardFill.h"
#include "bench/cards_batch/ServiceBatches.h"
#include "bench/server_load/BenchServer.h"
#include "bench/server_load/PlayerFill.h"

namespace {

const char kClusterScript[] = TESVO_SOURCE_DIR "/tests/server/postgres_cluster.sh";
// Each side gets 4 x 250 = 1,000 measured batches after 100 for warm-up, which gives each of 50
// players two.
const int kMeasuredPlayers = 50;
const int kWarmUp = 100;
const int kRounds = 4;
const int kBatchesPerRound = 250;
const double kTargetMs = 10;

// `ran` stays false until Alternate has seen every measured batch succeed; until then `whyNot` is
// where a failed step leaves its reason.
struct Run {
    bool ran = false;
    std::string whyNot;
    double fillSeconds = 0;
    Latencies ours, anchor;
};

// Players spread over the whole table: p1, p201, p401, ...
std::vector<std::string> MeasuredLogins(int players) {
    std::vector<std::string> logins;
    // 10,000 players give a step of 200 and the last login p9801; 120 give a step of 2 and end at
    // p99; 30 give a step of 1 and only 30 logins. At least one player is needed for a login to
    // come out.
    int step = std::max(1, players / kMeasuredPlayers);
    for (int p = 1; p <= players && static_cast<int>(logins.size()) < kMeasuredPlayers; p += step) {
        logins.push_back("p" + std::to_string(p));
    }
    return logins;
}

void Append(Latencies& into, const Latencies& more) {
    into.ms.insert(into.ms.end(), more.ms.begin(), more.ms.end());
    into.failed += more.failed;
}

using Side = std::function<Latencies(int first, int batches)>;

// A warm-up of each side, then rounds of each in turn; batch numbers run on through both, so
// every batch reviews its cards later than any before.
void Alternate(Run& run, const Side& ours, const Side& anchor) {
    // The warm-ups take batches 0 to 99 and 100 to 199, and their results are dropped. Round 0
    // then gives 200 to 449 to the service and 450 to 699 to the anchor. If a number came round
    // again, its reviews would not be later than the stored ones and the upserts would skip them.
    int batch = 0;
    (void)ours(batch, kWarmUp);
    batch += kWarmUp;
    (void)anchor(batch, kWarmUp);
    batch += kWarmUp;
    for (int round = 0; round < kRounds; ++round) {
        Append(run.ours, ours(batch, kBatchesPerRound));
        batch += kBatchesPerRound;
        Append(run.anchor, anchor(batch, kBatchesPerRound));
        batch += kBatchesPerRound;
    }
    // A single failed batch on either side voids the whole run, so the reported quantiles cover
    // the same number of batches on both.
    run.ran = run.ours.failed == 0 && run.anchor.failed == 0 && !run.ours.ms.empty();
    if (!run.ran) {
        run.whyNot = std::to_string(run.ours.failed) + " service and " +
                     std::to_string(run.anchor.failed) + " anchor batches failed";
    }
}

double SecondsSince(std::chrono::steady_clock::time_point began) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
}

Run RunSqlite(const std::string& directory, int players, int cards) {
    Run run;
    std::string path = directory + "/cards.db";
    std::string error;
    // Registration comes first because the fill asks StoredPasswordRecord for "bench" in this same
    // database.
    if (!RegisterBenchPlayer(path)) {
        run.whyNot = "the server did not start";
        return run;
    }
    auto began = std::chrono::steady_clock::now();
    if (!FillSqlitePlayers(path, players, 0, StoredPasswordRecord(path, "bench"), error) ||
        !FillSqliteCards(path, cards, error)) {
        run.whyNot = "filling failed: " + error;
        return run;
    }
    run.fillSeconds = SecondsSince(began);
    // Started only after the fill and kept running through Alternate, so the anchor works on a
    // database that the server also has open. `service` is declared later and therefore closes its
    // connections before the server object goes.
    BenchServer server(path);
    if (!server.Start()) {
        run.whyNot = "the server did not start on the filled database";
        return run;
    }
    std::vector<std::string> logins = MeasuredLogins(players);
    ServiceBatches service(server.port(), logins, cards);
    Alternate(
        run, [&](int first, int batches) { return service.Time(first, batches); },
        [&](int first, int batches) {
            return TimeSqliteBatches(path, logins, first, batches, cards);
        });
    return run;
}

// Returns the new database's URI, or an empty string on failure. The text after the last slash is
// swapped, so ".../postgres" becomes ".../cards"; `adminUri` must end in the database name.
std::string NewDatabase(const std::string& adminUri) {
    PGconn* conn = PQconnectdb(adminUri.c_str());
    PGresult* result = PQexec(conn, "CREATE DATABASE cards");
    bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    PQclear(result);
    PQfinish(conn);
    return ok ? adminUri.substr(0, adminUri.rfind('/')) + "/cards" : std::string();
}

// Kept apart from RunPostgres so that each early return still leads to the cluster's stop command,
// and so that the server and the client connections are gone by then.
void MeasurePostgres(Run& run, const std::string& uri, int players, int cards) {
    std::string error;
    if (!RegisterBenchPlayer(uri)) {
        run.whyNot = "no server started on the cluster";
        return;
    }
    auto began = std::chrono::steady_clock::now();
    if (!FillPostgresPlayers(uri, players, StoredPasswordRecord(uri, "bench"), error) ||
        !FillPostgresCards(uri, cards, error)) {
        run.whyNot = "filling failed: " + error;
        return;
    }
    run.fillSeconds = SecondsSince(began);
    BenchServer server(uri);
    if (!server.Start()) {
        run.whyNot = "the server did not start on the filled database";
        return;
    }
    std::vector<std::string> logins = MeasuredLogins(players);
    ServiceBatches service(server.port(), logins, cards);
    Alternate(
        run, [&](int first, int batches) { return service.Time(first, batches); },
        [&](int first, int batches) {
            return TimePostgresBatches(uri, logins, first, batches, cards);
        });
}

Run RunPostgres(const std::string& directory, int players, int cards) {
    Run run;
    std::string state = directory + "/pg";
    // Durable like a real deployment: the test cluster's shortcuts switched back off.
    std::string start = std::string("TESVO_PG_SETTINGS='-c fsync=on -c synchronous_commit=on ") +
                        "-c full_page_writes=on -c shared_buffers=1GB' " + kClusterScript +
                        " start '" + state + "' >/dev/null";
    if (std::system(start.c_str()) != 0) {
        run.whyNot = "the cluster script failed";
        return run;
    }
    std::ifstream uriFile(state + "/uri");
    std::string adminUri;
    // A missing or empty file leaves `adminUri` empty, which the check below turns into the reason
    // given.
    std::getline(uriFile, adminUri);
    std::string uri = adminUri.empty() ? std::string() : NewDatabase(adminUri);
    if (adminUri.empty()) {
        run.whyNot = "no PostgreSQL server could be started";
    } else if (uri.empty()) {
        run.whyNot = "could not make the database";
    } else {
        MeasurePostgres(run, uri, players, cards);
    }
    std::string stop = std::string(kClusterScript) + " stop '" + state + "' >/dev/null";
    // A failed stop is only reported; the measurements already taken are kept.
    if (std::system(stop.c_str()) != 0) std::fprintf(stderr, "the cluster did not stop\n");
    return run;
}

void Report(const char* store, const char* anchor, const Run& run) {
    if (!run.ran) {
        std::printf("%s: not measured: %s\n", store, run.whyNot.c_str());
        return;
    }
    // The size of one side is enough, since `ran` means that no batch failed and both sides were
    // given equal numbers. With 1,000 times, p99 is the sorted entry at index 989, leaving ten
    // slower ones above it.
    std::printf("%s: filled in %.1f s; %zu batches each side\n", store, run.fillSeconds,
                run.ours.ms.size());
    std::printf("  ours (cards_set.php): p50 %.2f ms, p99 %.2f ms, max %.2f ms\n",
                run.ours.Quantile(0.5), run.ours.Quantile(0.99), run.ours.Quantile(1));
    std::printf("  %s: p50 %.2f ms, p99 %.2f ms, max %.2f ms\n", anchor, run.anchor.Quantile(0.5),
                run.anchor.Quantile(0.99), run.anchor.Quantile(1));
    std::printf("review batch of 200 cards on the service (%s): p99 %.2f ms (target <= %.0f ms)\n",
                store, run.ours.Quantile(0.99), kTargetMs);
}

// Below 1 the service has the lower p99. An anchor p99 of 0 prints a ratio of 0 instead of
// dividing by it.
void Ratio(const char* name, const char* anchor, const Run& run) {
    if (!run.ran) return;
    double ours = run.ours.Quantile(0.99), theirs = run.anchor.Quantile(0.99);
    std::printf("ratio %s ours/%s = %.2f (ours %.2f ms, anchor %.2f ms)\n", name, anchor,
                theirs > 0 ? ours / theirs : 0, ours, theirs);
}

}  // namespace

int main(int argc, char** argv) {
    int players = argc > 1 ? std::atoi(argv[1]) : 10000;
    int cards = argc > 2 ? std::atoi(argv[2]) : 1000;
    // atoi turns text that is no number into 0, which ends here too. Under 200 cards a batch would
    // hold a word twice: with 150, entries 0 and 150 are the same card.
    if (players < 1 || cards < 200) {
        std::fprintf(stderr, "usage: bench_cards_batch [PLAYERS] [CARDS of at least 200]\n");
        return 2;
    }
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tesvo-cards-bench-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so from here on `pattern` is the path of the
    // new directory.
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    std::printf(
        "cards_batch: %d players of %d cards, batches of 200 later reviews, one at a time\n",
        players, cards);
    // Shows the line before the long run begins, even if stdout is buffered.
    std::fflush(stdout);
    Run sqlite = RunSqlite(pattern, players, cards);
    Report("sqlite", "bare sqlite (synchronous=FULL)", sqlite);
    std::fflush(stdout);
    Run postgres = RunPostgres(pattern, players, cards);
    Report("postgres", "bare postgres (libpq)", postgres);
    std::error_code ignored;
    // Errors go into `ignored`, so a cleanup that fails doesn't change the result.
    std::filesystem::remove_all(pattern, ignored);
    Ratio("cards_batch_postgres", "bare_postgres", postgres);
    Ratio("cards_batch", "bare_sqlite", sqlite);
    // Only the SQLite run decides the exit status; a machine where no PostgreSQL cluster starts
    // can still end with 0.
    return sqlite.ran ? 0 : 1;
}
