#ifdef __EMSCRIPTEN__
#include "platform/web/WebAudio.h"

#include <emscripten.h>

#include <cstdint>
#include <map>
#include <string>

namespace foil {

namespace {

// Sets up the sounds' voices; false without Web Audio. Making the context is the costly part of
// starting sound (tens of milliseconds on a phone), so it is made once the page is idle after its
// first frame (foil_audio_prepare), not in the handler of the first touch, which would make that
// tap late. A browser lets a context play only after a gesture (Safari on iOS resumes it only
// inside one): every touch, click and key resumes it, and before the first of them no sound is
// started at all (it could not be heard, and it must not burst out late on the first touch).
EM_JS(int, foil_audio_start, (), {
    const AudioContextType = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextType) return 0;
    const audio = {context: null, buffers: new Map(), voices: new Map(), stopped: false, gestured: false, started: 0,
                   madeInGesture: false};
    audio.ensure = () => {
        if (!audio.context && !audio.stopped) audio.context = new AudioContextType();
        return audio.context;
    };
    Module.foilAudio = audio;
    const unlock = () => {
        audio.gestured = true;
        if (!audio.context) audio.madeInGesture = true;  // the page was never idle before this touch
        const context = audio.ensure();
        if (context && context.state !== "running") context.resume();
    };
    for (const type of ["touchstart", "touchend", "mousedown", "keydown"])
        window.addEventListener(type, unlock, {capture: true, passive: true});
    return 1;
});

// Makes the audio context (silent until a gesture resumes it) in the page's next idle period,
// between two frames: the first context of a page takes a phone's main thread for a while, which
// a frame between taps can spare and a tap cannot.
EM_JS(void, foil_audio_prepare, (), {
    const audio = Module.foilAudio;
    if (!audio || audio.context) return;
    const make = () => audio.ensure();
    if (self.requestIdleCallback) requestIdleCallback(make, {timeout: 2000});
    else setTimeout(make, 500);
});

// Plays a sound file of the packed assets on a source's voice, replacing what it played. A file
// is decoded once; a short sound that is still being decoded when it should end is not played late.
EM_JS(void, foil_audio_play, (int source, const char* fileText, double volume, int loop, double length), {
    const audio = Module.foilAudio;
    if (!audio || !audio.gestured || !audio.context) return;  // no gesture yet: nothing can be heard
    const file = UTF8ToString(fileText);
    const voice = audio.voices.get(source) || {node: null, gain: audio.context.createGain(), token: 0};
    voice.gain.connect(audio.context.destination);
    audio.voices.set(source, voice);
    if (voice.node) { try { voice.node.stop(); } catch (e) {} voice.node = null; }
    const token = ++voice.token;
    const asked = performance.now();
    const start = (buffer) => {
        if (voice.token !== token || !buffer) return;
        if (!loop && length > 0 && (performance.now() - asked) / 1000 > length) return;
        const node = audio.context.createBufferSource();
        node.buffer = buffer;
        node.loop = !!loop;
        voice.gain.gain.value = volume;
        node.connect(voice.gain);
        node.start();
        voice.node = node;
        ++audio.started;
    };
    let entry = audio.buffers.get(file);
    if (!entry) {
        let bytes;
        try { bytes = FS.readFile(file); } catch (e) { audio.buffers.set(file, {buffer: null, waiting: []}); return; }
        entry = {buffer: null, waiting: []};
        audio.buffers.set(file, entry);
        const copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
        audio.context.decodeAudioData(copy, (buffer) => {
            entry.buffer = buffer;
            for (const waiting of entry.waiting) waiting(buffer);
            entry.waiting = [];
        }, () => { entry.waiting = []; });
    }
    if (entry.buffer) start(entry.buffer);
    else entry.waiting.push(start);
});

EM_JS(void, foil_audio_stop, (int source), {
    const audio = Module.foilAudio;
    if (!audio) return;
    const voice = audio.voices.get(source);
    if (!voice) return;
    ++voice.token;
    if (voice.node) { try { voice.node.stop(); } catch (e) {} voice.node = null; }
});

class WebAudioOutput : public AudioOutput {
public:
    explicit WebAudioOutput(std::string dir) : assetsDir(std::move(dir)) {}
    void Play(const void* source, const AudioClip& clip, const float volume, const bool loop) override {
        // A clip made in memory holds silence: the voice only stops what it played.
        if (clip.path.empty()) {
            foil_audio_stop(Voice(source));
            return;
        }
        foil_audio_play(Voice(source), (assetsDir + "/" + Encoded(clip.path)).c_str(), volume, loop ? 1 : 0, clip.Length());
    }
    void Stop(const void* source) override { foil_audio_stop(Voice(source)); }

private:
    // The page carries its sounds as MP3 beside the authored WAV's path.
    static std::string Encoded(const std::string& path) {
        const size_t dot = path.rfind('.');
        if (dot != std::string::npos && path.compare(dot, std::string::npos, ".wav") == 0) return path.substr(0, dot) + ".mp3";
        return path;
    }
    int Voice(const void* source) {
        const auto it = voices.find(source);
        if (it != voices.end()) return it->second;
        const int voice = static_cast<int>(voices.size()) + 1;
        voices[source] = voice;
        return voice;
    }
    std::string assetsDir;
    std::map<const void*, int> voices;
};

}  // namespace

void PrepareWebAudio() { foil_audio_prepare(); }

std::unique_ptr<AudioOutput> MakeWebAudioOutput(std::string assetsDir) {
    if (!foil_audio_start()) return nullptr;
    return std::make_unique<WebAudioOutput>(std::move(assetsDir));
}

}  // namespace foil
#endif
