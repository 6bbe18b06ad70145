#include "frontend/windowed_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/content/content_folders.h"
#include "platform/engine.h"
#include "platform/services/audio_source.h"

namespace digsite {

namespace {

constexpr int kChannels = 32;

float share(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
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

struct WindowedAudio::Loop {
    std::vector<float> samples;
};

WindowedAudio::WindowedAudio(Engine& engine, std::filesystem::path contentDir, AudioVolumes volumes)
    : engine_(engine), contentDir_(std::move(contentDir)) {
    setVolumes(volumes);
    quietenAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
        Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        engine_.log().warning(std::string("sound is off: no audio device could be opened (") +
                              Mix_GetError() + ")");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    open_ = true;
    Mix_AllocateChannels(kChannels);
    Mix_Volume(-1, channelVolume(volumes_.effects));
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // The voice mixer writes signed 16-bit samples; another device format keeps the
    // mixer's channels and goes without the loops.
    if (Mix_QuerySpec(&frequency, &format, &channels) != 0 && format == AUDIO_S16SYS) {
        deviceChannels_ = channels;
        Mix_SetPostMix(&WindowedAudio::mixVoices, this);
    } else {
        engine_.log().warning("no engine sounds: the sound device does not take 16-bit samples");
    }
}

WindowedAudio::~WindowedAudio() {
    if (!open_) return;
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    for (auto& [name, chunk] : clips_) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void WindowedAudio::setVolumes(AudioVolumes volumes) {
    volumes_ = {share(volumes.master), share(volumes.effects), share(volumes.music)};
    if (open_) Mix_Volume(-1, channelVolume(volumes_.effects));
}

int WindowedAudio::channelVolume(float loudness) const {
    return static_cast<int>(std::lround(share(loudness) * volumes_.master * MIX_MAX_VOLUME));
}

Mix_Chunk* WindowedAudio::clip(const std::string& name) {
    if (!open_ || name.empty() || missing_.count(name)) return nullptr;
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    const std::filesystem::path sounds("sounds");
    for (const std::filesystem::path& folder : contentSearchPath(contentDir_)) {
        const std::optional<std::filesystem::path> candidate = findContentFile(
            {folder}, {sounds / (name + ".wav"), sounds / (name + ".ogg"), sounds / name, name});
        if (!candidate) continue;
        if (Mix_Chunk* chunk = Mix_LoadWAV(candidate->string().c_str())) {
            clips_.emplace(name, chunk);
            return chunk;
        }
    }
    engine_.log().warning("sound \"" + name + "\" names no playable file in " +
                          (contentDir_ / "sounds").string());
    missing_.insert(name);
    return nullptr;
}

std::shared_ptr<const WindowedAudio::Loop> WindowedAudio::loop(const std::string& name) {
    if (auto it = loops_.find(name); it != loops_.end()) return it->second;
    std::shared_ptr<const Loop> made;
    // The mixer has converted the clip to the device's format: its first channel serves.
    if (Mix_Chunk* chunk = clip(name); chunk && deviceChannels_ > 0) {
        auto l = std::make_shared<Loop>();
        const auto* pcm = reinterpret_cast<const Sint16*>(chunk->abuf);
        const std::size_t frames = chunk->alen / (sizeof(Sint16) * deviceChannels_);
        l->samples.reserve(frames);
        for (std::size_t i = 0; i < frames; ++i)
            l->samples.push_back(pcm[i * deviceChannels_] / 32768.0f);
        if (l->samples.size() > 1) made = std::move(l);
    }
    loops_.emplace(name, made);
    return made;
}

void WindowedAudio::play(AudioSource& source) {
    engine_.journal().record("audio.play " + source.gameObject().path());
    Mix_Chunk* chunk = clip(source.clip);
    if (!chunk) return;
    const int channel = Mix_PlayChannel(-1, chunk, 0);
    if (channel < 0) return;
    Mix_Volume(channel, channelVolume(volumes_.effects));
    // A sound asked for while everything is paused waits with the rest.
    if (paused_) Mix_Pause(channel);
}

void WindowedAudio::pauseAll() {
    engine_.journal().record("audio.pauseAll");
    paused_ = true;
    if (!open_) return;
    Mix_Pause(-1);
    std::lock_guard lock(voicesMutex_);
    voicesPaused_ = true;
}

void WindowedAudio::resumeAll() {
    engine_.journal().record("audio.resumeAll");
    paused_ = false;
    if (!open_) return;
    Mix_Resume(-1);
    std::lock_guard lock(voicesMutex_);
    voicesPaused_ = false;
}

void WindowedAudio::update(const SoundFrame& frame) {
    if (!open_) return;
    if (!paused_) {
        for (const OneShot& shot : frame.shots) {
            Mix_Chunk* chunk = clip(shot.clip);
            if (!chunk) continue;
            const int channel = Mix_PlayChannel(-1, chunk, 0);
            if (channel >= 0) Mix_Volume(channel, channelVolume(volumes_.effects * shot.gain));
        }
    }
    std::map<std::uint64_t, std::shared_ptr<const Loop>> wanted;
    for (const LoopSound& l : frame.loops)
        if (auto samples = loop(l.clip)) wanted.emplace(l.key, std::move(samples));

    std::lock_guard lock(voicesMutex_);
    for (auto& [key, voice] : voices_) voice.wantedGain = 0.0f;  // fades out unless wanted
    for (const LoopSound& l : frame.loops) {
        auto it = wanted.find(l.key);
        if (it == wanted.end()) continue;
        Voice& voice = voices_[l.key];
        if (voice.loop != it->second) {
            voice.loop = it->second;
            voice.position = 0.0;
            voice.rate = l.rate;
        }
        voice.wantedRate = std::clamp(l.rate, 0.25f, 4.0f);
        voice.wantedGain =
            share(l.gain) * volumes_.master * (l.music ? volumes_.music : volumes_.effects);
    }
    std::erase_if(voices_, [](const auto& entry) {
        return entry.second.wantedGain == 0.0f && entry.second.gain == 0.0f;
    });
}

// On the audio thread, after the mixer's channels: adds every loop into the buffer, moving
// each one's rate and gain from where it was to where the frame wants it across the buffer.
void WindowedAudio::mixVoices(void* self, unsigned char* stream, int bytes) {
    auto& audio = *static_cast<WindowedAudio*>(self);
    auto* out = reinterpret_cast<Sint16*>(stream);
    const int channels = audio.deviceChannels_;
    const int frames = bytes / static_cast<int>(sizeof(Sint16) * channels);
    if (frames <= 0) return;
    std::lock_guard lock(audio.voicesMutex_);
    for (auto& [key, v] : audio.voices_) {
        const float endGain = audio.voicesPaused_ ? 0.0f : v.wantedGain;
        if (!v.loop || (v.gain == 0.0f && endGain == 0.0f)) {
            v.gain = endGain;
            continue;
        }
        const std::vector<float>& s = v.loop->samples;
        const double size = static_cast<double>(s.size());
        for (int f = 0; f < frames; ++f) {
            const float t = static_cast<float>(f) / frames;
            const float gain = v.gain + (endGain - v.gain) * t;
            const float rate = v.rate + (v.wantedRate - v.rate) * t;
            const auto i = static_cast<std::size_t>(v.position);
            const float frac = static_cast<float>(v.position - static_cast<double>(i));
            const float sample = s[i] + (s[(i + 1) % s.size()] - s[i]) * frac;
            const int add = static_cast<int>(sample * gain * 32767.0f);
            for (int c = 0; c < channels; ++c) {
                Sint16& o = out[f * channels + c];
                o = static_cast<Sint16>(std::clamp(o + add, -32768, 32767));
            }
            v.position += rate;
            if (v.position >= size) v.position = std::fmod(v.position, size);
        }
        v.gain = endGain;
        v.rate = v.wantedRate;
    }
}

}  // namespace digsite
