#pragma once
// Sound as the scripts use it: play a source's clip, pause and resume everything (a level's
// end pauses the game's sounds; the main menu resumes them).

namespace digsite {

class AudioSource;
class Engine;

class AudioService {
public:
    static constexpr const char* kServiceName = "audio";

    virtual ~AudioService() = default;
    // Plays the source's current clip from its start.
    virtual void play(AudioSource& source) = 0;
    virtual void pauseAll() = 0;
    virtual void resumeAll() = 0;
};

class HeadlessAudio final : public AudioService {
public:
    explicit HeadlessAudio(Engine& engine) : engine_(engine) {}
    void play(AudioSource& source) override;
    void pauseAll() override;
    void resumeAll() override;
    bool isPaused() const { return paused_; }

private:
    Engine& engine_;
    bool paused_ = false;
};

}  // namespace digsite
