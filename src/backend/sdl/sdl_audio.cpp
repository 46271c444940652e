#include "backend/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/log.h"

namespace {
constexpr int kStepsPerOctave = 48;  // quarter semitones: finer than an ear follows on a rumble
constexpr int kFirstChannels = 16;

int PitchStep(float pitch) {
    float p = std::clamp(pitch, 0.25f, 4.0f);
    return static_cast<int>(std::lround(std::log2(p) * kStepsPerOctave));
}
}  // namespace

SdlAudio::Pcm::~Pcm() {
    // Freeing a chunk halts any channel still playing it; the samples stay ours (QuickLoad_RAW).
    if (chunk) Mix_FreeChunk(chunk);
}

SdlAudio::SdlAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error_ = std::string("cannot start SDL audio: ") + SDL_GetError();
        Debug::LogError(error_ + "; the game runs without sound");
        return;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        error_ = std::string("cannot open the audio device: ") + Mix_GetError();
        Debug::LogError(error_ + "; the game runs without sound");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Uint16 format = 0;
    Mix_QuerySpec(&frequency_, &format, &channels_);
    format_ = format;
    mixerChannels_.resize(static_cast<size_t>(Mix_AllocateChannels(kFirstChannels)));
    open_ = true;
    const char* driver = SDL_GetCurrentAudioDriver();
    Debug::Log("Audio: " + std::to_string(frequency_) + " Hz, " + std::to_string(channels_) + " channels (" +
               (driver ? driver : "?") + ")");
}

SdlAudio::~SdlAudio() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    mixerChannels_.clear();
    channelOfVoice_.clear();
    cache_.clear();  // frees the chunks while the mixer is still open
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

size_t SdlAudio::FrameBytes() const {
    return static_cast<size_t>(channels_) * static_cast<size_t>(SDL_AUDIO_BITSIZE(format_) / 8);
}

std::shared_ptr<SdlAudio::Pcm> SdlAudio::Wrap(std::vector<uint8_t> bytes) const {
    if (bytes.empty()) return nullptr;
    auto pcm = std::make_shared<Pcm>();
    pcm->bytes = std::move(bytes);
    pcm->chunk = Mix_QuickLoad_RAW(pcm->bytes.data(), static_cast<Uint32>(pcm->bytes.size()));
    if (!pcm->chunk) {
        Debug::LogError(std::string("cannot make a sound chunk: ") + Mix_GetError());
        return nullptr;
    }
    return pcm;
}

std::shared_ptr<SdlAudio::Pcm> SdlAudio::Convert(AudioClip& clip, int pitchStep) const {
    const std::vector<int16_t>& samples = clip.samples();
    if (samples.empty()) return nullptr;
    // Playing faster is the same as claiming the samples were recorded at a higher rate.
    const double pitch = std::pow(2.0, static_cast<double>(pitchStep) / kStepsPerOctave);
    const int rate = std::max(1, static_cast<int>(std::lround(clip.frequency * pitch)));
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip.channels), rate, format_,
                          static_cast<Uint8>(channels_), frequency_) < 0) {
        Debug::LogError("cannot convert clip '" + clip.name + "': " + SDL_GetError());
        return nullptr;
    }
    const size_t length = samples.size() * sizeof(int16_t);
    std::vector<uint8_t> bytes(length * static_cast<size_t>(std::max(1, cvt.len_mult)));
    std::memcpy(bytes.data(), samples.data(), length);
    if (cvt.needed) {
        cvt.buf = bytes.data();
        cvt.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&cvt) != 0) {
            Debug::LogError("cannot convert clip '" + clip.name + "': " + SDL_GetError());
            return nullptr;
        }
        bytes.resize(static_cast<size_t>(cvt.len_cvt));
    } else {
        bytes.resize(length);
    }
    bytes.resize(bytes.size() - bytes.size() % FrameBytes());
    return Wrap(std::move(bytes));
}

std::shared_ptr<SdlAudio::Pcm> SdlAudio::Base(const std::shared_ptr<AudioClip>& clip) {
    auto it = cache_.find(clip.get());
    // The same address may belong to a new clip once the old one is gone: compare identities.
    if (it != cache_.end() && it->second.clip.lock() == clip) return it->second.pcm;
    CacheEntry entry{clip, Convert(*clip, 0)};
    cache_[clip.get()] = entry;
    return entry.pcm;
}

int SdlAudio::FreeChannel() {
    for (size_t i = 0; i < mixerChannels_.size(); ++i)
        if (mixerChannels_[i].voice == 0 && !Mix_Playing(static_cast<int>(i))) return static_cast<int>(i);
    const int first = static_cast<int>(mixerChannels_.size());
    mixerChannels_.resize(static_cast<size_t>(Mix_AllocateChannels(first * 2)));
    return first < static_cast<int>(mixerChannels_.size()) ? first : -1;
}

bool SdlAudio::Start(int channel, const AudioVoice& voice, int pitchStep) {
    if (channel < 0 || !voice.clip) return false;
    std::shared_ptr<Pcm> pcm = pitchStep == 0 ? Base(voice.clip) : Convert(*voice.clip, pitchStep);
    if (!pcm) return false;
    // Where the voice is now, in frames of the converted samples (a voice seen late, or a loop
    // moving to another pitch, carries on from there).
    const double pitch = std::pow(2.0, static_cast<double>(pitchStep) / kStepsPerOctave);
    const size_t frameBytes = FrameBytes();
    const size_t frames = pcm->bytes.size() / frameBytes;
    auto at = static_cast<size_t>(std::max(0.0, voice.time / pitch * frequency_));
    if (voice.loop) at %= std::max<size_t>(1, frames);
    if (at >= frames) return false;  // already over
    if (at > 0) {
        std::vector<uint8_t> bytes(pcm->bytes.begin() + static_cast<long>(at * frameBytes), pcm->bytes.end());
        // A loop turned to start at `at` still runs through all of its samples each time round.
        if (voice.loop)
            bytes.insert(bytes.end(), pcm->bytes.begin(), pcm->bytes.begin() + static_cast<long>(at * frameBytes));
        pcm = Wrap(std::move(bytes));
        if (!pcm) return false;
    }
    if (Mix_PlayChannel(channel, pcm->chunk, voice.loop ? -1 : 0) < 0) {
        Debug::LogError(std::string("cannot play a sound: ") + Mix_GetError());
        return false;
    }
    Channel& c = mixerChannels_[static_cast<size_t>(channel)];
    c.voice = voice.id;
    c.pitchStep = pitchStep;
    c.loop = voice.loop;
    c.pcm = std::move(pcm);
    if (paused_) Mix_Pause(channel);
    return true;
}

void SdlAudio::Release(int channel) {
    if (channel < 0 || channel >= static_cast<int>(mixerChannels_.size())) return;
    Mix_HaltChannel(channel);
    mixerChannels_[static_cast<size_t>(channel)] = Channel{};
}

void SdlAudio::Update() {
    if (!open_) return;
    const std::vector<AudioVoice>& voices = AudioMixer::voices();

    // Voices that ended (finished, stopped, or their source went): their channels stop.
    std::unordered_set<uint64_t> live;
    for (const AudioVoice& v : voices) live.insert(v.id);
    for (auto it = channelOfVoice_.begin(); it != channelOfVoice_.end();) {
        if (live.count(it->first)) {
            ++it;
            continue;
        }
        Release(it->second);
        it = channelOfVoice_.erase(it);
    }

    if (AudioMixer::paused != paused_) {
        paused_ = AudioMixer::paused;
        if (paused_)
            Mix_Pause(-1);
        else
            Mix_Resume(-1);
    }

    for (const AudioVoice& v : voices) {
        const int step = PitchStep(v.pitch);
        auto it = channelOfVoice_.find(v.id);
        int channel = -1;
        if (it == channelOfVoice_.end()) {
            channel = FreeChannel();
            // A voice with nothing left to play keeps no channel but is remembered, so it is not tried again.
            if (!Start(channel, v, step)) channel = -1;
            channelOfVoice_[v.id] = channel;
        } else {
            channel = it->second;
            if (channel < 0) continue;
            const Channel& c = mixerChannels_[static_cast<size_t>(channel)];
            // Only a loop follows pitch and loop changes as it plays; a sound played once keeps how it started.
            if (c.loop && (c.pitchStep != step || !v.loop) && !Start(channel, v, step)) {
                Release(channel);
                it->second = -1;
                continue;
            }
        }
        if (channel < 0) continue;
        float volume = v.muted || v.pitch <= 0 ? 0.0f : std::clamp(v.volume * AudioMixer::masterVolume, 0.0f, 1.0f);
        Mix_Volume(channel, static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
    }

    // Clips nobody holds any more are let go.
    for (auto it = cache_.begin(); it != cache_.end();)
        it = it->second.clip.expired() ? cache_.erase(it) : std::next(it);
}

int SdlAudio::PlayingChannels() const {
    if (!open_) return 0;
    int n = 0;
    for (size_t i = 0; i < mixerChannels_.size(); ++i)
        if (mixerChannels_[i].voice != 0 && Mix_Playing(static_cast<int>(i))) ++n;
    return n;
}

int SdlAudio::VoiceCount() const {
    int n = 0;
    for (auto& [voice, channel] : channelOfVoice_)
        if (channel >= 0) ++n;
    return n;
}
