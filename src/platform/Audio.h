#pragma once
// Audio sources. A source plays one clip at a time; playing replaces what it played. Whether a
// source is playing follows game time (a clip plays for its length), so headless runs and tests
// observe what a player would hear; a back end's AudioOutput makes the sound itself.
#include <memory>

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/Services.h"

namespace foil {

class AudioOutput : public Service {
public:
    virtual void Play(const void* source, const AudioClip& clip, float volume, bool loop) = 0;
    virtual void Stop(const void* source) = 0;
};

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1;
    bool loop = false;
    void Describe(Fields& f) override;
    void OnDisable() override { Stop(); }

    void Play();
    void Stop();
    bool IsPlaying() const;

private:
    bool playing = false;
    double startedAt = 0;
};

}  // namespace foil
