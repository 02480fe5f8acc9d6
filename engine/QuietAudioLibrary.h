#pragma once
// While one of these lives, the system's ALSA library keeps its own error lines to itself.
// SDL's audio driver loads ALSA and, on a machine without a sound card, ALSA prints a
// screenful of configuration errors before SDL reports the one failure the game logs itself.
// Where the library is not present nothing happens.

namespace eng {

class QuietAudioLibrary {
public:
    QuietAudioLibrary();
    ~QuietAudioLibrary();
    QuietAudioLibrary(const QuietAudioLibrary&) = delete;
    QuietAudioLibrary& operator=(const QuietAudioLibrary&) = delete;

private:
    void* library_ = nullptr;
};

}  // namespace eng
