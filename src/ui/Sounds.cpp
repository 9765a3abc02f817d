#include "ui/Sounds.h"

#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Fields.h"

using namespace foil;

namespace {

constexpr const char* FeedbackChild = "FeedbackAudioSource";
constexpr const char* ScratchingChild = "ScratchingAudioSource";

AudioSource* SourceOn(const SceneObject& sounds, const char* child) {
    SceneObject* object = sounds.Find(child);
    return object ? object->GetComponent<AudioSource>() : nullptr;
}

void PlayOn(AudioSource* source, std::shared_ptr<AudioClip> clip) {
    if (!source) return;
    source->clip = std::move(clip);
    source->Play();
}

}  // namespace

void TCWinSound::Describe(Fields& f) {
    f.Field("Name", Name);
    f.Field("MinimumPrizeProportion", MinimumPrizeProportion);
    f.Field("Sound", Sound);
}

void Sounds::Describe(Fields& f) {
    f.Field("Scratching", Scratching);
    f.Field("Drumroll", Drumroll);
    f.Field("WinSounds", WinSounds);
    f.Field("LevelUp", LevelUp);
    f.Field("Woosh", Woosh);
    f.Field("Tada", Tada);
}

void Sounds::OnFirstActive() {
    feedbackAudioSource = SourceOn(Object(), FeedbackChild);
    scratchingAudioSource = SourceOn(Object(), ScratchingChild);
}

// The sources found at first activation; looked up on the spot when a sound is asked for earlier.
AudioSource* Sounds::ScratchingSource() const {
    if (AudioSource* s = scratchingAudioSource.get()) return s;
    return SourceOn(Object(), ScratchingChild);
}

AudioSource* Sounds::FeedbackSource() const {
    if (AudioSource* s = feedbackAudioSource.get()) return s;
    return SourceOn(Object(), FeedbackChild);
}

void Sounds::PlayScratchSound() {
    // An empty list plays nothing, and draws nothing from the shared generator.
    if (Scratching.empty()) return;
    const int index = GetEngine().Rand().Range(0, static_cast<int>(Scratching.size()));
    PlayOn(ScratchingSource(), Scratching[static_cast<size_t>(index)]);
}

void Sounds::StopScratchSound() {
    if (AudioSource* source = ScratchingSource()) source->Stop();
}

bool Sounds::ScratchSoundIsPlaying() const {
    const AudioSource* source = ScratchingSource();
    return source && source->IsPlaying();
}

void Sounds::PlayWooshSound() { PlayOn(ScratchingSource(), Woosh); }

void Sounds::PlayDrumrollSound() { PlayOn(ScratchingSource(), Drumroll); }

void Sounds::PlayTadaSound() { PlayOn(ScratchingSource(), Tada); }

std::shared_ptr<AudioClip> Sounds::ChooseWinSound(const float winProportion) const {
    std::shared_ptr<AudioClip> candidate = SilentClip();
    float best = 0;
    // Comparisons with a threshold that is not a number are false, so such rows never qualify;
    // nor do negative ones, since the best threshold starts at 0.
    for (const auto& row : WinSounds) {
        if (!row) continue;
        const float threshold = row->MinimumPrizeProportion;
        if (threshold <= winProportion && threshold >= best) {
            candidate = row->Sound;
            best = threshold;
        }
    }
    return candidate;
}

void Sounds::PlayWinSound(const float winProportion) { PlayOn(FeedbackSource(), ChooseWinSound(winProportion)); }

void Sounds::PlayLevelUpSound() { PlayOn(FeedbackSource(), LevelUp); }

bool Sounds::FeedbackSoundIsPlaying() const {
    const AudioSource* source = FeedbackSource();
    return source && source->IsPlaying();
}

std::shared_ptr<AudioClip> Sounds::SilentClip() {
    // Made once: every sample is zero, so one clip serves every engine.
    static const std::shared_ptr<AudioClip> Silence = AudioClip::Create("MySinusoid", 88200, 1, 44100, true);
    return Silence;
}
