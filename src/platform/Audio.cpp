#include "platform/Audio.h"

#include <set>
#include <string>

#include "platform/Engine.h"
#include "platform/Fields.h"

namespace foil {

namespace {

// The sound files whose length an engine could not read, each reported once.
struct UnreadableSounds : Service {
    std::set<std::string> reported;
};

// A clip read from a file knows its length only once the file has been looked at; a WAV file's
// header gives it without a sound device.
void LearnLength(Engine& engine, AudioClip& clip) {
    if (clip.samples > 0 || clip.path.empty()) return;
    const std::string file =
        clip.path.front() == '/' ? clip.path : engine.GetResources().AssetsDir() + "/" + clip.path;
    // Without a length the clip would end at once; say so once per file.
    if (!ReadWavLength(file, clip) && engine.GetServices().Get<UnreadableSounds>().reported.insert(file).second)
        engine.GetLog().Error("cannot read the length of sound " + file);
}

}  // namespace

void AudioSource::Describe(Fields& f) {
    f.Field("clip", clip);
    f.Field("volume", volume);
    f.Field("loop", loop);
}

void AudioSource::Play() {
    if (!clip) {
        Stop();
        return;
    }
    Engine& engine = GetEngine();
    LearnLength(engine, *clip);
    playing = true;
    startedAt = engine.GetScene().Time();
    if (auto* output = engine.GetServices().Find<AudioOutput>()) output->Play(this, *clip, volume, loop);
}

void AudioSource::Stop() {
    const bool was = playing;
    playing = false;
    if (!was) return;
    if (auto* output = GetEngine().GetServices().Find<AudioOutput>()) output->Stop(this);
}

bool AudioSource::IsPlaying() const {
    if (!playing || !clip) return false;
    if (loop) return true;
    return GetEngine().GetScene().Time() - startedAt < static_cast<double>(clip->Length());
}

}  // namespace foil
