#pragma once
// Sound in the browser: Web Audio, one voice per audio source. The page's audio context starts
// at the player's first touch or click, as browsers require.
#ifdef __EMSCRIPTEN__
#include <memory>
#include <string>

#include "platform/Audio.h"

namespace foil {

std::unique_ptr<AudioOutput> MakeWebAudioOutput(std::string assetsDir);

}  // namespace foil
#endif
