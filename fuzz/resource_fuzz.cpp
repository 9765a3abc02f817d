// Any bytes as content: loading and instantiating it must never crash, hang or exhaust the game.
// What the bytes are depends on how they start:
//   "<"   a picture (SVG): read through the content limits and rasterised as the game draws it;
//   "#"   nested JSON: two bytes give a depth (0 to 1023), the rest is the innermost node, wrapped
//         that deep as a symbol that a design names and as an entry of the card list; the design
//         is hashed as a dealt ticket's is and built, the card list built and read by the History
//         panel;
//   else  a resource file: loaded, instantiated and run for two frames.
// (FOIL_FUZZ_KIND=picture|nested|resource takes every input as one kind.) Nothing is rendered but
// the picture: what a file can break is its reading, its fields, its refs and the steps its
// components run. At the end the executions of each kind are printed.
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <SDL.h>

#include "app/GameComponents.h"
#include "platform/Engine.h"
#include "platform/Registry.h"
#include "platform/sdl/TextureCache.h"
#include "play/TicketHistory.h"

namespace {

struct Counts {
    std::atomic<uint64_t> resources{0}, pictures{0}, nested{0};
    ~Counts() {
        std::fprintf(stderr, "resource_fuzz: %llu resources, %llu pictures, %llu nested\n",
                     static_cast<unsigned long long>(resources), static_cast<unsigned long long>(pictures),
                     static_cast<unsigned long long>(nested));
    }
};
Counts counts;

// The files live in memory-backed storage where there is one: a run is then a write into RAM,
// not a truncation on disk.
std::string WorkDirectory() {
    std::error_code error;
    const std::filesystem::path shm = "/dev/shm";
    const std::filesystem::path base = std::filesystem::is_directory(shm, error) ? shm : std::filesystem::temp_directory_path();
    static std::string dir;
    dir = (base / ("foil-fuzz-" + std::to_string(::getpid()))).string();
    // Gone again when the run ends, so that campaigns leave no files behind in memory.
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    });
    std::filesystem::create_directories(dir + "/resources/Cards");
    std::filesystem::create_directories(dir + "/resources/Symbols");
    std::filesystem::create_directories(dir + "/art");
    foil::RegisterGameComponents(foil::Registry::Get());
    foil::InitialiseMediaLibraries();
    return dir;
}

void WriteFile(const std::string& file, const void* data, const size_t size) {
    if (FILE* f = std::fopen(file.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

void WriteFile(const std::string& file, const std::string& text) { WriteFile(file, text.data(), text.size()); }

void Picture(const std::string& dir, const uint8_t* data, const size_t size) {
    ++counts.pictures;
    const std::string file = dir + "/art/Fuzz.svg";
    WriteFile(file, data, size);
    // As a frame draws it (and the check, at 32 pixels), at a size of its own.
    std::string reason;
    const int side = size > 0 ? 16 + data[size - 1] % 113 : 64;
    if (SDL_Surface* surface = foil::LoadPictureSurface(file, side, side, reason)) SDL_FreeSurface(surface);
}

std::string Wrapped(const std::string& inner, const int depth) {
    std::string text;
    text.reserve(inner.size() + static_cast<size_t>(depth) * 32);
    for (int i = 0; i < depth; ++i) text += "{\"name\": \"n\", \"children\": [";
    text += inner;
    for (int i = 0; i < depth; ++i) text += "]}";
    return text;
}

void Nested(const std::string& dir, const uint8_t* data, const size_t size) {
    ++counts.nested;
    if (size < 3) return;
    const int depth = (data[1] << 2 | (data[2] & 3)) & 1023;
    const std::string inner(reinterpret_cast<const char*>(data + 3), size - 3);
    WriteFile(dir + "/resources/Symbols/Deep.json", Wrapped(inner, depth));
    WriteFile(dir + "/resources/Cards/Fuzz.json",
              R"({"name": "Fuzz", "components": [{"type": "TCScratchCardDesign", "Price": 10,
                  "Prizes": [{"Name": "a", "MinScore": 0.5, "Value": 10}],
                  "PrizeDenominations": [{"Name": "ten", "Value": 10, "Symbol": {"resource": "Symbols/Deep"}}]}]})");
    WriteFile(dir + "/resources/Cards.json",
              R"({"name": "Cards", "children": [)" +
                  Wrapped(R"({"name": "Fuzz", "components": [{"type": "PurchasableTicket", "Name": "Fuzz", "MachineName": "Fuzz"}]})",
                          depth) +
                  "]}");
    WriteFile(dir + "/resources/History.json", R"({"name": "HistoryPanel", "components": [{"type": "HistoryPanel"}]})");
    foil::Engine engine(foil::QuietEngineConfig(dir));
    foil::Resources& resources = engine.GetResources();
    DesignContentHash(resources, "Cards/Fuzz");
    for (const char* path : {"Cards/Fuzz", "Cards", "Symbols/Deep"}) {
        const foil::Template tmpl = resources.Load(path);
        if (tmpl.Valid()) resources.Build(tmpl);
    }
    // The History panel reads the card list's titles when it first shows.
    if (foil::SceneObject* panel = resources.Instantiate("History")) {
        engine.RunFrames(1);
        engine.GetScene().Destroy(panel);
    }
    engine.GetScene().DestroyAllRoots();
    engine.RunFrame(1.0f / 60);
}

void Resource(const std::string& dir, const uint8_t* data, const size_t size) {
    ++counts.resources;
    WriteFile(dir + "/resources/Fuzz.json", data, size);
    // A new engine for every input: an input's outcome depends on its bytes alone, so a saved
    // case fails again the same way, and whatever it allocates is freed by the end of the run.
    foil::Engine engine(foil::QuietEngineConfig(dir));
    const foil::Template tmpl = engine.GetResources().Load("Fuzz");
    if (tmpl.Valid()) {
        foil::SceneObject* object = engine.GetResources().Instantiate(tmpl);
        engine.RunFrames(2);
        if (object) engine.GetScene().Destroy(object);
    }
    engine.GetScene().DestroyAllRoots();
    engine.RunFrame(1.0f / 60);
}

// FOIL_FUZZ_KIND=picture, nested or resource takes every input as that kind: a campaign of
// pictures alone (the costliest to reach by mutation) runs them all as pictures.
enum class Kind { ByFirstByte, Picture, Nested, Resource };

Kind KindOfCampaign() {
    const char* kind = std::getenv("FOIL_FUZZ_KIND");
    const std::string name = kind ? kind : "";
    if (name == "picture") return Kind::Picture;
    if (name == "nested") return Kind::Nested;
    if (name == "resource") return Kind::Resource;
    return Kind::ByFirstByte;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, const size_t size) {
    static const std::string Dir = WorkDirectory();
    static const Kind Campaign = KindOfCampaign();
    if (Campaign == Kind::Picture) Picture(Dir, data, size);
    else if (Campaign == Kind::Nested) Nested(Dir, data, size);
    else if (Campaign == Kind::Resource) Resource(Dir, data, size);
    else if (size > 0 && data[0] == '<') Picture(Dir, data, size);
    else if (size > 0 && data[0] == '#') Nested(Dir, data, size);
    else Resource(Dir, data, size);
    return 0;
}
