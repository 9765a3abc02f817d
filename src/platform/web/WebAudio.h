#pragma once
// Sound in the browser: Web Audio, one voice per audio source. The page's audio context is made
// when the page is idle after its first frame and plays from the player's first touch, click or
// key on, as browsers require.
#ifdef __EMSCRIPTEN__
#include <memory>
#include <string>

#include "platform/Audio.h"

namespace foil {

std::unique_ptr<AudioOutput> MakeWebAudioOutput(std::string assetsDir);
// Makes the audio context once the page is next idle; call after the first frame.
void PrepareWebAudio();

}  // namespace foil
#endif
