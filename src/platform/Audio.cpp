#include "platform/Audio.h"

#include <set>
#include <string>

#include "platform/Engine.h"
#include "platform/Fields.h"

namespace foil {

namespace {

// A clip read from a file knows its length only once the file has been looked at; a WAV file's
// header gives it without a sound device.
void LearnLength(AudioClip& clip, const std::string& assetsDir) {
    if (clip.samples > 0 || clip.path.empty()) return;
    const std::string file = clip.path.front() == '/' ? clip.path : assetsDir + "/" + clip.path;
    if (!ReadWavLength(file, clip)) {
        // Without a length the clip would end at once; say so once per file.
        thread_local std::set<std::string> reported;
        if (reported.insert(file).second)
            if (Engine* engine = Engine::CurrentOrNull()) engine->GetLog().Error("cannot read the length of sound " + file);
    }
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
    LearnLength(*clip, engine.GetResources().AssetsDir());
    playing = true;
    startedAt = engine.GetScene().Time();
    if (auto* output = engine.GetServices().Find<AudioOutput>()) output->Play(this, *clip, volume, loop);
}

void AudioSource::Stop() {
    const bool was = playing;
    playing = false;
    if (!was) return;
    if (Engine* engine = Engine::CurrentOrNull())
        if (auto* output = engine->GetServices().Find<AudioOutput>()) output->Stop(this);
}

bool AudioSource::IsPlaying() const {
    if (!playing || !clip) return false;
    if (loop) return true;
    return GetEngine().GetScene().Time() - startedAt < static_cast<double>(clip->Length());
}

}  // namespace foil
