#pragma once
// Sound output through SDL_mixer. The engine keeps the list of playing voices (AudioMixer); once a
// frame the window backend calls Update, which gives every new voice a mixer channel, follows
// volume, pause and pitch changes, and halts channels whose voice has ended. A one-shot keeps its
// channel until its own voice ends, so it plays on after its source is destroyed.
//
// Clips are converted to the device's format once and kept, keyed by the clip object itself; a
// clip nobody holds any more is dropped. Pitch is done by resampling: a voice at another pitch
// gets its own converted copy (in steps of a quarter semitone), and a looping voice whose pitch
// changes moves to a new copy at the same point of its loop.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;
class AudioClip;
struct AudioVoice;

/// Plays the engine's voices on SDL_mixer channels.
class SdlAudio {
public:
    // Without a device the game runs silent and error() says why.
    /// Opens the audio device (any SDL driver, "dummy" and "disk" included).
    SdlAudio();
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    /// True when the device is open.
    bool open() const { return open_; }
    /// Why the device could not be opened (empty when it is open).
    const std::string& error() const { return error_; }
    /// Output samples per second of the device.
    int frequency() const { return frequency_; }
    /// Output channels of the device (2: stereo).
    int channels() const { return channels_; }

    /// Brings the mixer channels in line with the engine's voices; call once a frame.
    void Update();

    /// Mixer channels sounding now (a one-shot whose samples ran out no longer counts).
    int PlayingChannels() const;
    /// Voices that hold a mixer channel.
    int VoiceCount() const;
    /// Clips converted and kept.
    size_t CachedClips() const { return cache_.size(); }

private:
    // A clip's samples converted to the device format, wrapped for Mix_PlayChannel.
    struct Pcm {
        std::vector<uint8_t> bytes;
        Mix_Chunk* chunk = nullptr;
        Pcm() = default;
        Pcm(const Pcm&) = delete;
        Pcm& operator=(const Pcm&) = delete;
        ~Pcm();
    };
    struct CacheEntry {
        std::weak_ptr<AudioClip> clip;  // tells a freed clip from a new one at the same address
        std::shared_ptr<Pcm> pcm;       // at the clip's own pitch
    };
    struct Channel {
        uint64_t voice = 0;        // 0: free
        int pitchStep = 0;         // quarter semitones above (or below) the clip's own pitch
        bool loop = false;         // as started
        std::shared_ptr<Pcm> pcm;  // what the channel plays; kept alive while it plays
    };

    std::shared_ptr<Pcm> Base(const std::shared_ptr<AudioClip>& clip);
    std::shared_ptr<Pcm> Convert(AudioClip& clip, int pitchStep) const;
    std::shared_ptr<Pcm> Wrap(std::vector<uint8_t> bytes) const;
    bool Start(int channel, const AudioVoice& voice, int pitchStep);
    void Release(int channel);
    int FreeChannel();
    size_t FrameBytes() const;

    bool open_ = false;
    std::string error_;
    int frequency_ = 0;
    int channels_ = 0;
    uint16_t format_ = 0;
    bool paused_ = false;
    std::unordered_map<const AudioClip*, CacheEntry> cache_;
    std::vector<Channel> mixerChannels_;
    std::unordered_map<uint64_t, int> channelOfVoice_;
};
