#pragma once
// Sound through SDL2_mixer. The scripts' sources play their clips on the mixer's channels;
// every call is journaled as the headless twin does, so a windowed run's journal reads the
// same as a headless one. The window's own sounds (SoundScene: engines, hydraulics, cues,
// the ambient bed) add nothing to the journal: the cues play on the mixer's channels, and the
// loops are mixed in after the mixer's channels by a small voice mixer of our own, because a
// loop whose pitch follows the throttle needs a playback rate, which the mixer's channels
// lack. Loops change pitch and loudness smoothly across each audio buffer, so a throttle
// step does not click.
//
// Volumes: `master` scales everything, `effects` the scripts' clips, the cues, engines and
// hydraulics, `music` the ambient bed (each 0..1).
//
// No audio device (a server without sound, CI) is not a fault: one warning line ("sound is
// off: ..."), the audio library's own error printing kept off the terminal, and the game runs
// silent with the same journal.

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "frontend/sound_scene.h"
#include "platform/services/audio.h"

struct Mix_Chunk;

namespace digsite {

class Engine;

struct AudioVolumes {
    float master = 1.0f;
    float effects = 1.0f;
    float music = 1.0f;
};

class WindowedAudio final : public AudioService {
public:
    WindowedAudio(Engine& engine, std::filesystem::path contentDir, AudioVolumes volumes);
    ~WindowedAudio() override;
    WindowedAudio(const WindowedAudio&) = delete;
    WindowedAudio& operator=(const WindowedAudio&) = delete;

    void play(AudioSource& source) override;
    void pauseAll() override;
    void resumeAll() override;
    bool isPaused() const { return paused_; }
    bool hasDevice() const { return open_; }

    // The settings' volumes (master, effects, music), applied from the next sound on and to
    // the loops at once.
    void setVolumes(AudioVolumes volumes);

    // Once a frame: what the window hears now.
    void update(const SoundFrame& frame);

private:
    struct Loop;  // a clip as mono samples at the device's rate
    struct Voice {
        std::shared_ptr<const Loop> loop;
        double position = 0.0;  // in samples
        float rate = 1.0f, gain = 0.0f;
        float wantedRate = 1.0f, wantedGain = 0.0f;
    };

    Mix_Chunk* clip(const std::string& name);
    std::shared_ptr<const Loop> loop(const std::string& name);
    int channelVolume(float share) const;
    static void mixVoices(void* self, unsigned char* stream, int bytes);

    Engine& engine_;
    std::filesystem::path contentDir_;
    bool open_ = false;
    bool paused_ = false;
    AudioVolumes volumes_;
    int deviceChannels_ = 2;
    std::map<std::string, Mix_Chunk*> clips_;
    std::set<std::string> missing_;
    std::map<std::string, std::shared_ptr<const Loop>> loops_;

    std::mutex voicesMutex_;  // the audio thread mixes what the frame thread sets
    std::map<std::uint64_t, Voice> voices_;
    bool voicesPaused_ = false;
};

}  // namespace digsite
