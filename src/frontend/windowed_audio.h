#pragma once
// Sound through SDL2_mixer: sources' clips from the content folder's sounds/, each machine's
// engine as a loop whose loudness follows its speed, one volume for everything, and the
// scripts' global pause. Every call is journaled as the headless twin does, so a windowed
// run's journal reads the same as a headless one.
//
// No audio device (a server without sound, CI) is not a fault: one warning line ("sound is
// off: ..."), the audio library's own error printing kept off the terminal, and the game runs
// silent with the same journal.

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/scene/handle.h"
#include "platform/services/audio.h"

struct Mix_Chunk;

namespace digsite {

class Engine;
class VehicleController;

class WindowedAudio final : public AudioService {
public:
    WindowedAudio(Engine& engine, std::filesystem::path contentDir, float volume);
    ~WindowedAudio() override;
    WindowedAudio(const WindowedAudio&) = delete;
    WindowedAudio& operator=(const WindowedAudio&) = delete;

    void play(AudioSource& source) override;
    void pauseAll() override;
    void resumeAll() override;
    bool isPaused() const { return paused_; }
    bool hasDevice() const { return open_; }

    // Once a frame: the engine loops of the machines running now (the renderer's scene walk
    // finds them).
    void updateEngines(const std::vector<const VehicleController*>& vehicles);

private:
    Mix_Chunk* clip(const std::string& name);

    Engine& engine_;
    std::filesystem::path contentDir_;
    bool open_ = false;
    bool paused_ = false;
    int volume_ = 0;  // 0..128, SDL_mixer's scale
    std::map<std::string, Mix_Chunk*> clips_;
    std::set<std::string> missing_;
    std::map<std::uint64_t, int> engineChannels_;  // vehicle handle -> looping channel
};

}  // namespace digsite
