#include "platform/sdl/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <sys/stat.h>

#include "platform/ContentLimits.h"
#include "platform/Log.h"
#include "platform/Painter.h"
#include "platform/TextureEviction.h"

namespace foil {

namespace {

constexpr const char* RegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* BoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr size_t MemoryBudget = 192u << 20;      // bytes of cached pixels
constexpr size_t MaxFonts = 48;
constexpr size_t MaxLayouts = 4096;
constexpr size_t MaxFontBytes = 64u << 20;       // the DejaVu fonts are under a megabyte
// Wider than any line of text can be: the width that text which does not wrap is given.
constexpr int NoWrapWidth = 1 << 24;

// Part of every key, so a line of text that spells a picture's path does not find that picture.
enum Kind { PictureKind, RoundedKind, TextKind, StreamingKind };

bool EndsWithSvg(const std::string& file) {
    if (file.size() < 4) return false;
    std::string ext = file.substr(file.size() - 4);
    // Through unsigned char because tolower is undefined for negative values, which bytes above
    // 127 can be where char is signed.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".svg";
}

int ClampSide(const int pixels) { return ClampTextureSide(pixels); }

// Blending lets transparent pixels, such as those around glyphs, show what is behind; linear
// scaling smooths a texture drawn at another size than its own.
void Smooth(SDL_Texture* texture) {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
}

}  // namespace

// The libraries are started once, whichever thread asks first, and the result is kept: a failed
// start is not tried again.
bool InitialiseMediaLibraries() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] {
        // IMG_Init returns the set of formats that are ready, so the PNG bit is tested rather than
        // the whole value.
        const bool image = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
        const bool text = TTF_Init() == 0;
        ready = image && text;
    });
    return ready;
}

SDL_Surface* LoadPictureSurface(const std::string& file, const int width, const int height, std::string& reason) {
    std::string bytes;
    if (!ReadPictureFile(file, bytes, reason)) return nullptr;
    SDL_Surface* surface = nullptr;
    if (SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()))) {
        surface = IsSvgFile(file) ? IMG_LoadSizedSVG_RW(rw, width, height) : IMG_Load_RW(rw, 0);
        SDL_RWclose(rw);
    }
    if (surface && (surface->w <= 0 || surface->h <= 0)) {
        SDL_FreeSurface(surface);
        surface = nullptr;
    }
    if (!surface) {
        const char* why = SDL_GetError();
        reason = why && *why ? why : "it does not decode as a picture";
    }
    return surface;
}

bool PictureReads(const std::string& file, std::string& reason) {
    if (!InitialiseMediaLibraries()) {
        reason = std::string("the picture libraries cannot start: ") + SDL_GetError();
        return false;
    }
    // Read as a texture is made of it: an SVG rasterised (small), other formats decoded.
    SDL_Surface* surface = LoadPictureSurface(file, 32, 32, reason);
    if (!surface) return false;
    SDL_FreeSurface(surface);
    return true;
}

// Textures are not destroyed here: they belong to their renderer, which frees them when it goes,
// and it may already have gone.
TextureCache::~TextureCache() {
    // Surfaces and fonts belong to no renderer, so they are freed here. The fonts go while the
    // bytes they read from are still members of a living object.
    FreePrepared();
    for (auto& [key, font] : fonts) TTF_CloseFont(font);
}

// Textures work only with the renderer that made them, so a change drops them all. Clear also sets
// the renderer to null, so the new one is assigned after it.
void TextureCache::Begin(SDL_Renderer* target) {
    if (target != renderer) {
        Clear();
        renderer = target;
    }
    ++frame;
}

// Clear leaves the renderer null, so the next Begin sees a change and sets it again.
void TextureCache::BeginPreparing() {
    if (renderer) Clear();
    preparing = true;
    ++frame;
}

void TextureCache::EndPreparing() {
    preparing = false;
    preparedWaiting = !prepared.empty();
}

// Ownership passes to the caller: the entry is removed but its surface is not freed.
SDL_Surface* TextureCache::TakePrepared(const Key& key) {
    const auto it = prepared.find(key);
    if (it == prepared.end()) return nullptr;
    SDL_Surface* surface = it->second;
    prepared.erase(it);
    return surface;
}

void TextureCache::FreePrepared() {
    for (auto& [key, surface] : prepared) SDL_FreeSurface(surface);
    prepared.clear();
}

// Takes over the surface on every path: it is kept in prepared, or uploaded and freed. Null is the
// normal answer while preparing, and a failure otherwise.
SDL_Texture* TextureCache::Make(const Key& key, SDL_Surface* surface) {
    if (preparing) {
        // A new key starts as a null slot. The comparison keeps a surface handed in twice from
        // being freed while it is still stored.
        if (SDL_Surface*& kept = prepared[key]; kept != surface) {
            if (kept) SDL_FreeSurface(kept);
            kept = surface;
        }
        return nullptr;
    }
    SDL_Texture* texture = renderer ? SDL_CreateTextureFromSurface(renderer, surface) : nullptr;
    // Read before the surface is freed on the next line.
    const int w = surface->w, h = surface->h;
    SDL_FreeSurface(surface);
    if (!texture) return nullptr;
    Smooth(texture);
    return Remember(key, texture, w, h);
}

void TextureCache::Clear() {
    for (auto& [key, entry] : entries)
        if (entry.texture) SDL_DestroyTexture(entry.texture);
    entries.clear();
    renderer = nullptr;
}

void TextureCache::End() {
    // The first frame with a renderer has taken what it needed of the prepared pixels.
    if (preparedWaiting && renderer) {
        FreePrepared();
        preparedWaiting = false;
    }
    EvictTextures(
        entries, frame, MemoryBudget, 0,
        [](const Entry& entry) {
            return TextureUse{entry.lastUsed, static_cast<size_t>(entry.width) * static_cast<size_t>(entry.height) * 4,
                              entry.pinned};
        },
        [](const Entry& entry) { SDL_DestroyTexture(entry.texture); });
}

void TextureCache::LogOnce(const std::string& what) {
    if (!failed.insert(what).second) return;
    if (log) log->Error(what);
    else Log::ToStandardError({LogLevel::Error, what});
}

SDL_Texture* TextureCache::Lookup(const Key& key) {
    const auto it = entries.find(key);
    if (it == entries.end()) return nullptr;
    it->second.lastUsed = frame;
    return it->second.texture;
}

// Overwrites an entry without destroying its texture, so callers come here only after a lookup
// missed or the old entry was erased.
SDL_Texture* TextureCache::Remember(const Key& key, SDL_Texture* texture, const int width, const int height, const bool pinned) {
    if (!texture) return nullptr;
    entries[key] = Entry{texture, width, height, frame, pinned};
    return texture;
}

SDL_Texture* TextureCache::Picture(const std::string& file, const int width, const int height) {
    if (!renderer && !preparing) return nullptr;
    const std::string problem = "cannot load picture " + file;
    if (failed.count(problem)) return nullptr;
    const bool svg = EndsWithSvg(file);
    const int w = svg ? QuantiseTextureSide(width) : 0, h = svg ? QuantiseTextureSide(height) : 0;
    const Key key{PictureKind, file, w, h, nullptr};
    if (SDL_Texture* found = Lookup(key)) return found;
    if (preparing && prepared.count(key)) return nullptr;
    if (SDL_Surface* ready = TakePrepared(key)) return Make(key, ready);

    SDL_Surface* surface = nullptr;
    std::string reason;
    if (svg) {
        // Kept from an earlier run when it can be; rasterised (and kept) when not.
        uint64_t content = 0;
        std::string text;
        if (SvgContent(file, content, text, reason)) {
            surface = rasters.Load(content, w, h);
            if (!surface && (!text.empty() || ReadPictureFile(file, text, reason))) {
                if (SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()))) {
                    surface = IMG_LoadSizedSVG_RW(rw, w, h);
                    SDL_RWclose(rw);
                }
                if (surface) rasters.Save(content, w, h, surface);
            }
        }
    } else {
        surface = LoadPictureSurface(file, 0, 0, reason);
    }
    if (!surface) {
        // Reported by the frame that draws it, not by a preparation that may not need it; a
        // refused file is not read again.
        if (!preparing) {
            LogOnce(reason.empty() ? problem : problem + ": " + reason);
            failed.insert(problem);
        }
        return nullptr;
    }
    return Make(key, surface);
}

bool TextureCache::SvgContent(const std::string& file, uint64_t& key, std::string& text, std::string& reason) {
    // A picture is asked for at several sizes; its text is read and hashed again only when the
    // file has changed since.
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) return false;
    const auto stamp = std::make_pair(static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec,
                                      static_cast<int64_t>(status.st_size));
    if (const auto it = svgKeys.find(file); it != svgKeys.end() && it->second.first == stamp) {
        key = it->second.second;
        return true;
    }
    if (!ReadPictureFile(file, text, reason)) return false;
    key = PictureCache::ContentKey(text);
    svgKeys[file] = {stamp, key};
    return true;
}

Vec2 TextureCache::NativeSize(const std::string& file) {
    const auto it = nativeSizes.find(file);
    if (it != nativeSizes.end()) return it->second;
    Vec2 size{};
    // An SVG declares its size: reading it costs nothing, rasterising it to learn it costs a lot.
    std::string text;
    int w = 0, h = 0;
    std::string reason;
    const bool svg = EndsWithSvg(file);
    if (svg && ReadPictureFile(file, text, reason) && SvgDeclaredSize(text, w, h)) {
        size = {static_cast<float>(w), static_cast<float>(h)};
    } else if (!svg || !text.empty()) {
        // A refused SVG has no size: rasterising it to learn one is what the limits prevent.
        if (SDL_Surface* surface = LoadPictureSurface(file, 0, 0, reason)) {
            size = {static_cast<float>(surface->w), static_cast<float>(surface->h)};
            SDL_FreeSurface(surface);
        }
    }
    nativeSizes[file] = size;
    return size;
}

SDL_Texture* TextureCache::RoundedRect(int width, int height, int radius) {
    if (!renderer && !preparing) return nullptr;
    width = QuantiseTextureSide(width);
    height = QuantiseTextureSide(height);
    // Clamped after the sides are rounded, so the radius fits the final shape: 40 on a 64 by 32
    // rectangle becomes 16.
    radius = std::clamp(radius, 0, std::min(width, height) / 2);
    // The radius travels in the key's pointer field as a plain number and is never dereferenced.
    const Key key{RoundedKind, {}, width, height, reinterpret_cast<const void*>(static_cast<intptr_t>(radius))};
    if (SDL_Texture* found = Lookup(key)) return found;
    if (preparing && prepared.count(key)) return nullptr;
    if (SDL_Surface* ready = TakePrepared(key)) return Make(key, ready);

    const std::vector<uint32_t> pixels = RoundedRectPixels(width, height, radius);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    // Copied row by row because a surface's pitch may be larger than width times 4, while the
    // source rows are packed.
    for (int y = 0; y < height; ++y)
        std::memcpy(static_cast<uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch,
                    pixels.data() + static_cast<ptrdiff_t>(y) * width, static_cast<size_t>(width) * 4);
    return Make(key, surface);
}

TTF_Font* TextureCache::Font(const bool bold, const int pixelSize) {
    const auto key = std::make_pair(bold, pixelSize);
    if (const auto it = fonts.find(key); it != fonts.end()) return it->second;
    const std::string problem = std::string("cannot open font ") + (bold ? BoldFont : RegularFont);
    if (failed.count(problem)) return nullptr;
    if (fonts.size() >= MaxFonts) {
        // Lines already drawn keep their textures; only the fonts are opened again when needed.
        for (auto& [k, font] : fonts) TTF_CloseFont(font);
        fonts.clear();
    }
    // Every size of a weight is opened from one copy of its file in memory: FreeType reads a
    // glyph's outline from the font each time it first draws it, and from memory that is no
    // system call.
    std::string& bytes = bold ? boldBytes : regularBytes;
    std::string reason;
    if (bytes.empty() && (!ReadContentFile(bold ? BoldFont : RegularFont, MaxFontBytes, bytes, reason) || bytes.empty())) {
        LogOnce(problem);
        return nullptr;
    }
    TTF_Font* font = nullptr;
    if (SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())))
        font = TTF_OpenFontRW(rw, 1, pixelSize);
    if (!font) {
        LogOnce(problem);
        return nullptr;
    }
    fonts[key] = font;
    return font;
}

TextureCache::Line TextureCache::TextLine(const std::string& text, const bool bold, const int pixelSize) {
    Line line;
    if ((!renderer && !preparing) || text.empty()) return line;
    // For text the two size fields hold the weight and the pixel size.
    const Key key{TextKind, text, bold ? 1 : 0, pixelSize, nullptr};
    if (const auto it = entries.find(key); it != entries.end()) {
        it->second.lastUsed = frame;
        return {it->second.texture, it->second.width, it->second.height};
    }
    // A line's size is known while preparing too: text that shrinks to fit is measured by it.
    if (preparing)
        if (const auto it = prepared.find(key); it != prepared.end()) return {nullptr, it->second->w, it->second->h};
    SDL_Surface* surface = TakePrepared(key);
    if (!surface) {
        TTF_Font* font = Font(bold, pixelSize);
        if (!font) return line;
        // Drawn in white, which colour modulation can tint, so the key needs no colour.
        surface = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
        if (!surface) return line;
    }
    // Taken before Make, which may free the surface.
    line.width = surface->w;
    line.height = surface->h;
    line.texture = Make(key, surface);
    if (!line.texture && !preparing) return {};
    return line;
}

// The reference points into the cache and holds until the layouts are cleared, which a later call
// does at MaxLayouts.
const std::vector<std::string>& TextureCache::Wrapped(const std::string& text, const bool bold, const int pixelSize,
                                                      const int maxWidth) {
    const auto key = std::make_tuple(text, bold, pixelSize, maxWidth);
    if (const auto it = layouts.find(key); it != layouts.end()) return it->second;
    // Cleared before the new entry is added, so the reference taken next stays valid.
    if (layouts.size() >= MaxLayouts) layouts.clear();
    std::vector<std::string>& lines = layouts[key];
    // Text that does not wrap is broken at its line breaks alone: no line of it is that wide,
    // so measuring it (shaping every growing prefix) would change nothing.
    if (maxWidth >= NoWrapWidth) {
        lines = BreakLines(text, maxWidth, [](const std::string&) { return 0; });
        return lines;
    }
    TTF_Font* font = Font(bold, pixelSize);
    const auto widthOf = [font](const std::string& s) {
        int w = 0, h = 0;
        if (font && !s.empty()) TTF_SizeUTF8(font, s.c_str(), &w, &h);
        return w;
    };
    lines = BreakLines(text, maxWidth, widthOf);
    return lines;
}

// Each owner has one texture, found by its address alone; a new size replaces it and ends the old
// pointer. When fresh is true the pixels are undefined and the caller must fill them all.
SDL_Texture* TextureCache::Streaming(const void* owner, int width, int height, bool& fresh) {
    fresh = false;
    if (!renderer) return nullptr;
    width = ClampSide(width);
    height = ClampSide(height);
    const Key key{StreamingKind, {}, 0, 0, owner};
    if (const auto it = entries.find(key); it != entries.end()) {
        if (it->second.width == width && it->second.height == height) {
            it->second.lastUsed = frame;
            return it->second.texture;
        }
        SDL_DestroyTexture(it->second.texture);
        entries.erase(it);
    }
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!texture) return nullptr;
    Smooth(texture);
    fresh = true;
    // Pinned, because End could otherwise drop pixels that only the owner can supply again.
    return Remember(key, texture, width, height, true);
}

// Called before the owner's address can be reused: a new owner there asking for the same size
// would be given the old texture as not fresh. Does nothing when there is no texture.
void TextureCache::Release(const void* owner) {
    const Key key{StreamingKind, {}, 0, 0, owner};
    if (const auto it = entries.find(key); it != entries.end()) {
        SDL_DestroyTexture(it->second.texture);
        entries.erase(it);
    }
}

}  // namespace foil
