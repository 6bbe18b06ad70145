#include "frontend/windowed_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/physics/vehicle_controller.h"
#include "platform/services/audio_source.h"

namespace digsite {

namespace {

// The loop every machine's engine plays (content/sounds/engine.wav).
constexpr const char* kEngineClip = "engine";
constexpr int kChannels = 32;

std::uint64_t key(const VehicleController& v) {
    const Handle h = v.handle();
    return (static_cast<std::uint64_t>(h.generation) << 32) | h.index;
}

void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// The ALSA library prints its own errors on stderr (nine lines on a machine without a sound
// card) before SDL reports the failure that becomes our one line; it lets a program replace
// that printer. SDL loads the library at run time, so it is reached the same way here and the
// game does not link against it; without it there is nothing to quieten.
void quietenAlsa() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;
    // Kept loaded: SDL opens the same library, and the handler must stay in place.
    if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(&ignoreAlsaError);
}

}  // namespace

WindowedAudio::WindowedAudio(Engine& engine, std::filesystem::path contentDir, float volume)
    : engine_(engine), contentDir_(std::move(contentDir)) {
    volume_ = static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    quietenAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
        Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        engine_.log().warning(std::string("sound is off: no audio device could be opened (") +
                              Mix_GetError() + ")");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    open_ = true;
    Mix_AllocateChannels(kChannels);
    Mix_Volume(-1, volume_);
}

WindowedAudio::~WindowedAudio() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [name, chunk] : clips_) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* WindowedAudio::clip(const std::string& name) {
    if (!open_ || name.empty() || missing_.count(name)) return nullptr;
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    for (const std::filesystem::path& candidate :
         {contentDir_ / "sounds" / (name + ".wav"), contentDir_ / "sounds" / (name + ".ogg"),
          contentDir_ / "sounds" / name, contentDir_ / name}) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(candidate, ec)) continue;
        if (Mix_Chunk* chunk = Mix_LoadWAV(candidate.string().c_str())) {
            clips_.emplace(name, chunk);
            return chunk;
        }
    }
    engine_.log().warning("sound \"" + name + "\" names no playable file in " +
                          (contentDir_ / "sounds").string());
    missing_.insert(name);
    return nullptr;
}

void WindowedAudio::play(AudioSource& source) {
    engine_.journal().record("audio.play " + source.gameObject().path());
    Mix_Chunk* chunk = clip(source.clip);
    if (!chunk) return;
    const int channel = Mix_PlayChannel(-1, chunk, 0);
    // A sound asked for while everything is paused waits with the rest.
    if (channel >= 0 && paused_) Mix_Pause(channel);
}

void WindowedAudio::pauseAll() {
    engine_.journal().record("audio.pauseAll");
    paused_ = true;
    if (open_) Mix_Pause(-1);
}

void WindowedAudio::resumeAll() {
    engine_.journal().record("audio.resumeAll");
    paused_ = false;
    if (open_) Mix_Resume(-1);
}

void WindowedAudio::updateEngines(const std::vector<const VehicleController*>& vehicles) {
    if (!open_) return;
    std::map<std::uint64_t, int> running;
    for (const VehicleController* v : vehicles) {
        if (!v->engineRunning) continue;
        const std::uint64_t k = key(*v);
        int channel = -1;
        if (auto it = engineChannels_.find(k); it != engineChannels_.end()) {
            channel = it->second;
            engineChannels_.erase(it);
        } else if (Mix_Chunk* chunk = clip(kEngineClip)) {
            channel = Mix_PlayChannel(-1, chunk, -1);
            if (channel >= 0 && paused_) Mix_Pause(channel);
        }
        if (channel < 0) continue;
        // Idle at a third, full at top speed: the player hears the machine work.
        const float share =
            std::clamp(std::fabs(v->speed()) / std::max(v->topSpeed, 0.1f), 0.0f, 1.0f);
        Mix_Volume(channel, static_cast<int>(volume_ * (0.35f + 0.65f * share)));
        running.emplace(k, channel);
    }
    // Engines switched off, or machines gone: their loops stop.
    for (auto& [k, channel] : engineChannels_) {
        Mix_HaltChannel(channel);
        Mix_Volume(channel, volume_);
    }
    engineChannels_ = std::move(running);
}

}  // namespace digsite
