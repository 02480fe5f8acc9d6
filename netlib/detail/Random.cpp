#include "netlib/detail/Random.h"

#include <random>

namespace tesvo::netlib {

uint32_t RandomWord() {
    // One generator per thread, seeded from the system's entropy source.
    thread_local std::mt19937 generator{std::random_device{}()};
    return uint32_t(generator());
}

}  // namespace tesvo::netlib
