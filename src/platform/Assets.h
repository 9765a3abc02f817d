#pragma once
// Handles to authored content: templates (scene-object trees to instantiate), pictures, clips.
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace foil {

// What a template is read into once, on its first instantiation, and shared by every copy of
// the template (see Resources).
struct TemplateCache;

// Where a template comes from: the file (for messages) and, for a template that is one node of
// a larger file, the node's object path and JSON location. Shared, so that copying a template
// (every symbol record holds one) copies no text.
struct TemplateOrigin {
    std::string source;
    std::string path;
    std::string pointer;
};

// A scene-object tree in the content format, instantiated anew on every use.
struct Template {
    std::shared_ptr<const nlohmann::json> node;  // the tree's root node
    // Refs are written from the root of the file, so a template that is one node of a larger
    // file keeps the whole file.
    std::shared_ptr<const nlohmann::json> file;  // null: node is the whole file
    std::shared_ptr<const TemplateOrigin> origin;
    std::shared_ptr<TemplateCache> cache;  // null: read from the JSON on every instantiation
    bool Valid() const { return node != nullptr; }
    const std::string& Source() const { return origin ? origin->source : Empty(); }
    const std::string& Path() const { return origin ? origin->path : Empty(); }
    const std::string& Pointer() const { return origin ? origin->pointer : Empty(); }

private:
    static const std::string& Empty() {
        static const std::string Empty;
        return Empty;
    }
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
