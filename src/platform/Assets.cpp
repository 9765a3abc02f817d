/*
 * Builds clips in memory and learns the length of WAV files from their headers alone. Both paths
 * fill the same AudioClip fields, from which Length() derives seconds as samples divided by
 * frequency, so samples counts per channel, not in total.
 */
#include "platform/Assets.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string_view>

namespace foil {

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, const int samples, const int channels,
                                             const int frequency, const bool stream) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    // Out-of-range values are clamped, not refused: a negative length becomes an empty clip, and a
    // frequency of 0 becomes 1.
    clip->samples = std::max(samples, 0);
    clip->channels = std::max(channels, 1);
    clip->frequency = std::max(frequency, 1);
    clip->stream = stream;
    return clip;
}

// Walks the chunks in file order until "data" is found. The clip is written only on success, so a
// failed read leaves it as it was.
bool ReadWavLength(const std::string& file, AudioClip& clip) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    auto u32 = [](const unsigned char* p) {
        return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
               static_cast<uint32_t>(p[3]) << 24;
    };
    auto u16 = [](const unsigned char* p) { return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8; };
    unsigned char riff[12];
    if (!in.read(reinterpret_cast<char*>(riff), 12) || std::string_view(reinterpret_cast<char*>(riff), 4) != "RIFF" ||
        std::string_view(reinterpret_cast<char*>(riff) + 8, 4) != "WAVE")
        return false;
    uint32_t channels = 0, frequency = 0, blockAlign = 0;
    unsigned char chunk[8];
    while (in.read(reinterpret_cast<char*>(chunk), 8)) {
        const std::string_view id(reinterpret_cast<char*>(chunk), 4);
        const uint32_t size = u32(chunk + 4);
        if (id == "fmt ") {
            unsigned char fmt[16];
            if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) return false;
            channels = u16(fmt + 2);
            frequency = u32(fmt + 4);
            blockAlign = u16(fmt + 12);
            // Chunks are padded to an even length. A "fmt " chunk of 18 bytes skips 2 more here,
            // one of 17 skips 1 plus the pad byte.
            in.seekg(static_cast<std::streamoff>(size - 16 + (size & 1)), std::ios::cur);
        } else if (id == "data") {
            // The zero checks also reject a "data" chunk that comes before "fmt ", and keep the
            // division below valid.
            if (channels == 0 || frequency == 0 || blockAlign == 0 || frequency > 1000000) return false;
            clip.channels = static_cast<int>(channels);
            clip.frequency = static_cast<int>(frequency);
            // blockAlign is the bytes of one sample across all channels: 176400 bytes at 4 per
            // block give 44100 samples, 1 s at 44100 Hz.
            clip.samples = static_cast<int>(std::min<uint32_t>(size / blockAlign, INT32_MAX));
            return true;
        } else {
            in.seekg(static_cast<std::streamoff>(size) + (size & 1), std::ios::cur);
        }
    }
    return false;
}

}  // namespace foil
