// The version of the utility and network libraries. The build reads its version from the
// three numbers below, so this file is the one place where it changes.
#pragma once

#pragma GCC visibility push(default)

#define TESVO_VERSION_MAJOR 0
#define TESVO_VERSION_MINOR 1
#define TESVO_VERSION_PATCH 0
#define TESVO_VERSION_STRING "0.1.0"

// One comparable number: 10000 * major + 100 * minor + patch.
#define TESVO_VERSION \
    (TESVO_VERSION_MAJOR * 10000 + TESVO_VERSION_MINOR * 100 + TESVO_VERSION_PATCH)

#pragma GCC visibility pop
