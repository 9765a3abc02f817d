#pragma once
// Handles to authored content: templates (scene-object trees to instantiate), pictures, clips.
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace foil {

// A scene-object tree in the content format, instantiated anew on every use.
struct Template {
    std::shared_ptr<const nlohmann::json> node;  // the tree's root node
    std::string source;                          // the file it came from, for messages
    // Refs are written from the root of the file, so a template that is one node of a larger
    // file keeps the whole file, the node's object path in it and its JSON location.
    std::shared_ptr<const nlohmann::json> file;  // null: node is the whole file
    std::string path;
    std::string pointer;
    bool Valid() const { return node != nullptr; }
};

// A picture by its path below assets/ ("art/bootycove/back.svg"); empty for none.
struct Sprite {
    std::string path;
    bool Valid() const { return !path.empty(); }
    bool operator==(const Sprite&) const = default;
};

// An audio clip: a file below assets/ or one made in memory.
struct AudioClip {
    std::string name;
    std::string path;  // empty for a clip made in memory
    int samples = 0;
    int channels = 1;
    int frequency = 44100;
    bool stream = false;
    float Length() const { return frequency > 0 ? static_cast<float>(samples) / static_cast<float>(frequency) : 0.0f; }
    // A clip of silence built in memory.
    static std::shared_ptr<AudioClip> Create(std::string name, int samples, int channels, int frequency, bool stream);
};

// Reads a clip's length from a RIFF/WAVE file's "fmt " and "data" chunks, without a sound
// device; false when the file is not a readable WAV file.
bool ReadWavLength(const std::string& file, AudioClip& clip);

}  // namespace foil
