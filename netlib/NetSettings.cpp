#include "netlib/NetSettings.h"

NetSettings& NetConfig() {
    static NetSettings settings;
    return settings;
}
