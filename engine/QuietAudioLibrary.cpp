#include "engine/QuietAudioLibrary.h"

#include <dlfcn.h>

namespace eng {

namespace {
// ALSA's error handler: file, line, function, error number, then a printf format.
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

void discardAlsaError(const char*, int, const char*, int, const char*, ...) {}

SetAlsaErrorHandler setterIn(void* library) {
    return library
               ? reinterpret_cast<SetAlsaErrorHandler>(dlsym(library, "snd_lib_error_set_handler"))
               : nullptr;
}
}  // namespace

QuietAudioLibrary::QuietAudioLibrary() {
    // The same instance SDL loads later: dlopen hands out one copy of a library per process.
    library_ = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (SetAlsaErrorHandler set = setterIn(library_)) set(&discardAlsaError);
}

QuietAudioLibrary::~QuietAudioLibrary() {
    // A null handler puts ALSA's own one back, for a device that opened and fails later.
    if (SetAlsaErrorHandler set = setterIn(library_)) set(nullptr);
    if (library_) dlclose(library_);
}

}  // namespace eng
