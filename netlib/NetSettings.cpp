/*
 * Keeps the settings in a function-local static, built on first use.
 */
#include "netlib/NetSettings.h"

namespace tesvo::netlib {

NetSettings& NetConfig() {
    static NetSettings settings;
    return settings;
}

}  // namespace tesvo::netlib
