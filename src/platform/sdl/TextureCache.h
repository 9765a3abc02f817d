#pragma once
// Textures of one SDL renderer: pictures (an SVG rasterised at the size it is drawn, or read back
// from the picture cache of an earlier run), rounded
// rectangles, lines of text, and streaming textures that drawable components own. Entries that
// go unused for a while, or that exceed the memory budget, are released oldest first.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/Log.h"
#include "platform/Math.h"
#include "platform/sdl/PictureCache.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace foil {

// Brings up SDL_image and SDL_ttf once per process; false when one of them cannot start.
bool InitialiseMediaLibraries();
// Whether a picture file decodes as the game would draw it; why not in reason.
bool PictureReads(const std::string& file, std::string& reason);
// A picture file read within the content limits and decoded: an SVG rasterised at width x height,
// a bitmap at its own size. Null, with the reason, when the file is refused or does not decode.
SDL_Surface* LoadPictureSurface(const std::string& file, int width, int height, std::string& reason);

class TextureCache {
public:
    TextureCache() = default;
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Starts a frame on a renderer; textures of another renderer are dropped.
    void Begin(SDL_Renderer* renderer);
    // Where a picture or font that cannot be made is reported once (standard error without one).
    void SetLog(Log* target) { log = target; }
    // Between these, without a renderer, pictures, rounded rectangles and lines of text are made
    // as far as they can be without one (pixels read, rasterised or set) and kept for the next
    // frame that has a renderer: a start makes its first screen's pixels before its window opens,
    // so that its first frame only turns them into textures. What that frame does not use is
    // let go after it.
    void BeginPreparing();
    void EndPreparing();
    // Releases what has not been used for a while, or what exceeds the budget.
    void End();
    // Releases every texture. Destroying the cache leaves them to their renderer, which frees
    // them when it is destroyed.
    void Clear();

    // A picture file drawn at about width x height pixels (SVG is rasterised at that size,
    // other formats are loaded as they are). Null when the file cannot be read (logged once).
    SDL_Texture* Picture(const std::string& file, int width, int height);
    // The picture's own size in pixels; 0 x 0 when it cannot be read.
    Vec2 NativeSize(const std::string& file);
    // A white rounded rectangle with smooth edges, to be tinted.
    SDL_Texture* RoundedRect(int width, int height, int radius);

    struct Line {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
    };
    // One line of white text, to be tinted.
    Line TextLine(const std::string& text, bool bold, int pixelSize);
    // The font of that weight and pixel size; null when it cannot be opened (logged once).
    TTF_Font* Font(bool bold, int pixelSize);

    // Text broken into lines no wider than maxWidth pixels (at spaces; a longer word keeps a line
    // of its own) and at line breaks.
    const std::vector<std::string>& Wrapped(const std::string& text, bool bold, int pixelSize, int maxWidth);

    // A streaming RGBA texture owned by a drawable component, made anew when its size changes or
    // the renderer is another one; fresh is set when its pixels must be uploaded in full.
    SDL_Texture* Streaming(const void* owner, int width, int height, bool& fresh);
    void Release(const void* owner);

    size_t TextureCount() const { return entries.size(); }

private:
    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        uint64_t lastUsed = 0;
        bool pinned = false;  // streaming textures stay until their owner releases them
    };
    using Key = std::tuple<int, std::string, int, int, const void*>;  // kind, name, w, h, owner

    SDL_Texture* Remember(const Key& key, SDL_Texture* texture, int width, int height, bool pinned = false);
    // While preparing, keeps the surface for that key (and frees it); otherwise makes it a
    // texture. Null while preparing, or when no texture can be made.
    SDL_Texture* Make(const Key& key, SDL_Surface* surface);
    // A surface prepared for that key, taken out of the prepared ones; null when there is none.
    SDL_Surface* TakePrepared(const Key& key);
    void FreePrepared();
    SDL_Texture* Lookup(const Key& key);
    void LogOnce(const std::string& what);
    // The content key of an SVG file; its text too when it had to be read for it. False when
    // the file cannot be read or is past the content limits (the reason then says which).
    bool SvgContent(const std::string& file, uint64_t& key, std::string& text, std::string& reason);

    SDL_Renderer* renderer = nullptr;
    Log* log = nullptr;
    uint64_t frame = 0;
    bool preparing = false;
    bool preparedWaiting = false;  // prepared surfaces not yet offered to a frame with a renderer
    std::map<Key, SDL_Surface*> prepared;
    std::map<Key, Entry> entries;
    std::map<std::string, Vec2> nativeSizes;
    PictureCache rasters{PictureCache::DefaultDir()};
    // (modification time, size) of each SVG file when its content key was taken
    std::map<std::string, std::pair<std::pair<int64_t, int64_t>, uint64_t>> svgKeys;
    std::string regularBytes, boldBytes;  // the font files, which the fonts read from
    std::map<std::pair<bool, int>, TTF_Font*> fonts;
    std::set<std::string> failed;
    std::map<std::tuple<std::string, bool, int, int>, std::vector<std::string>> layouts;
};

}  // namespace foil
