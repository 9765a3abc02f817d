#pragma once
// The game's one sound player, on the object "Sounds": a scratching source for scratch noises and
// short effects, and a feedback source for the win jingle and the level-up sound. It never reads
// a setting: callers apply the player's settings before asking for a sound.
#include <memory>
#include <string>
#include <vector>

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "play/HubViews.h"

namespace foil {
class AudioSource;
class Fields;
}  // namespace foil

// One row of the win-jingle table.
struct TCWinSound {
    std::string Name;  // a label for whoever edits the table
    float MinimumPrizeProportion = 0;
    std::shared_ptr<foil::AudioClip> Sound;
    void Describe(foil::Fields& f);
};

class Sounds : public SoundEffects {
public:
    std::vector<std::shared_ptr<foil::AudioClip>> Scratching;
    std::shared_ptr<foil::AudioClip> Drumroll;
    std::vector<std::shared_ptr<TCWinSound>> WinSounds;
    std::shared_ptr<foil::AudioClip> LevelUp;
    std::shared_ptr<foil::AudioClip> Woosh;
    std::shared_ptr<foil::AudioClip> Tada;
    foil::Ref<foil::AudioSource> feedbackAudioSource;    // on the child "FeedbackAudioSource"
    foil::Ref<foil::AudioSource> scratchingAudioSource;  // on the child "ScratchingAudioSource"

    void Describe(foil::Fields& f) override;
    void OnFirstActive() override;

    void PlayScratchSound() override;
    void StopScratchSound() override;
    bool ScratchSoundIsPlaying() const override;
    void PlayWooshSound() override;
    void PlayDrumrollSound() override;
    void PlayTadaSound();
    // 2 s of silence when no threshold is reached.
    void PlayWinSound(float winProportion) override;
    void PlayLevelUpSound() override;
    bool FeedbackSoundIsPlaying() const;

    // The jingle PlayWinSound would play for that ratio (the silent clip when no row qualifies).
    std::shared_ptr<foil::AudioClip> ChooseWinSound(float winProportion) const;
    // The silent in-memory clip, "MySinusoid": 2 s of one-channel silence at 44.1 kHz.
    static std::shared_ptr<foil::AudioClip> SilentClip();

private:
    foil::AudioSource* ScratchingSource() const;
    foil::AudioSource* FeedbackSource() const;
};
