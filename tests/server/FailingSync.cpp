// An LD_PRELOAD shim for the storage-fault tests: fsync and fdatasync fail with EIO while the
// file named by TESVO_FAIL_SYNC_FLAG exists, as on a disk that stopped writing, and work as
// usual otherwise.

#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

bool SyncsFail() {
    const char* flag = getenv("TESVO_FAIL_SYNC_FLAG");
    return flag != nullptr && access(flag, F_OK) == 0;
}

using SyncFunction = int (*)(int);

int Forward(const char* name, int fd) {
    auto real = reinterpret_cast<SyncFunction>(dlsym(RTLD_NEXT, name));
    if (real == nullptr) {
        errno = ENOSYS;
        return -1;
    }
    return real(fd);
}

}  // namespace

extern "C" int fdatasync(int fd) {
    if (SyncsFail()) {
        errno = EIO;
        return -1;
    }
    return Forward("fdatasync", fd);
}

extern "C" int fsync(int fd) {
    if (SyncsFail()) {
        errno = EIO;
        return -1;
    }
    return Forward("fsync", fd);
}
