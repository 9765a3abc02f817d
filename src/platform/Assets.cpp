#include "platform/Assets.h"

#include <algorithm>

namespace foil {

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, const int samples, const int channels,
                                             const int frequency, const bool stream) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->samples = std::max(samples, 0);
    clip->channels = std::max(channels, 1);
    clip->frequency = std::max(frequency, 1);
    clip->stream = stream;
    return clip;
}

}  // namespace foil
