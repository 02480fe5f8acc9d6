// Loading the shipped question bank and gift table, against reading the same two files' bytes
// with plain fread. Prints the mean time of one load of both tables.

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "data/GiftDataBase.h"
#include "data/QusDBase.h"
#include "engine/FileUtils.h"

namespace {

using Clock = std::chrono::steady_clock;

// `work` runs rounds + 1 times, with the first call left out of the mean. `rounds` is a divisor
// and must be above zero.
template <typename Work>
double MeanMicros(int rounds, Work work) {
    work();  // warm the page cache and the allocator
    const auto start = Clock::now();
    for (int i = 0; i < rounds; ++i) work();
    const std::chrono::duration<double, std::micro> spent = Clock::now() - start;
    return spent.count() / rounds;
}

// Returns 0 for a file that cannot be opened, the same as for an empty one. The buffer grows chunk
// by chunk, so its reallocations are part of the measured time.
size_t ReadWhole(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return 0;
    std::vector<char> bytes;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(file);
    return bytes.size();
}

}  // namespace

int main() {
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->setResourceDirectory("Data");
    // The paths are resolved once, after the resource directory is set, so the fread side is not
    // charged for the lookup.
    const std::string questions = files->fullPathForFilename(QusDBase::kFileName);
    const std::string gifts = files->fullPathForFilename(GiftDataBase::kFileName);

    const int rounds = 2000;
    int loaded = 0;
    // A round creates and destroys both tables, so teardown is in the time as well. The rows are
    // counted in between, while the shared instances exist.
    const double ours = MeanMicros(rounds, [&] {
        QusDBase::Create();
        GiftDataBase::Create();
        loaded = QusDBase::share()->GetCount() + GiftDataBase::share()->GetCount();
        QusDBase::Destroy();
        GiftDataBase::Destroy();
    });
    size_t bytes = 0;
    const double anchor =
        MeanMicros(rounds, [&] { bytes = ReadWhole(questions) + ReadWhole(gifts); });

    std::printf("tables: %d rows from %zu bytes (%s, %s)\n", loaded, bytes, questions.c_str(),
                gifts.c_str());
    std::printf("load of both tables: %.1f us (budget 5000 us)\n", ours);
    std::printf("ratio data_load OURS/ANCHOR = %.2f (ours %.1f us, anchor %.1f us)\n",
                ours / anchor, ours, anchor);
    // The times are only reported; the exit status tells whether any rows were loaded.
    return loaded > 0 ? 0 : 1;
}
