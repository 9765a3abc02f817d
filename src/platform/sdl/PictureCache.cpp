/*
 * Stores rasterised SVG pictures as files, so that a later start can read the pixels instead of
 * rasterising again. ContentKey hashes the SVG text, FileFor joins that key and the size asked for
 * into a file name, and Load and Save meet at that name. Each file is an 8-byte magic, the
 * picture's real width and height as two 32-bit numbers, then its RGBA rows without padding; Load
 * and Save must change together. A missing file and one cut short both give null, and a failed
 * save is silent.
 */
#include "platform/sdl/PictureCache.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <SDL.h>
#include <unistd.h>

namespace foil {

namespace {

constexpr char Magic[8] = {'F', 'O', 'I', 'L', 'P', 'I', 'C', '1'};
constexpr int MaxSide = 8192;

// Eight bytes a step: the first screen's SVG texts come to about a megabyte, hashed on every
// start.
uint64_t Mix(uint64_t h) {
    // Shifts xored in and odd multipliers can each be undone, so two different inputs never give
    // the same output.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h;
}

// An attribute's number on the root element, and whether it is in pixels (no unit or "px").
bool Attribute(std::string_view tag, std::string_view name, double& value) {
    size_t at = 0;
    while ((at = tag.find(name, at)) != std::string_view::npos) {
        // Skips a longer name that ends in this one: in stroke-width the character before width is
        // '-'.
        const bool wholeName = at > 0 && (tag[at - 1] == ' ' || tag[at - 1] == '\n' || tag[at - 1] == '\t' || tag[at - 1] == '\r');
        size_t p = at + name.size();
        at = p;
        if (!wholeName) continue;
        while (p < tag.size() && tag[p] == ' ') ++p;
        if (p >= tag.size() || tag[p] != '=') continue;
        ++p;
        while (p < tag.size() && tag[p] == ' ') ++p;
        if (p >= tag.size() || (tag[p] != '"' && tag[p] != '\'')) return false;
        const char quote = tag[p++];
        const size_t end = tag.find(quote, p);
        if (end == std::string_view::npos) return false;
        const std::string text(tag.substr(p, end - p));
        char* rest = nullptr;
        value = std::strtod(text.c_str(), &rest);
        if (rest == text.c_str()) return false;
        const std::string unit(rest);
        // 120 and 120px pass; 100% and 10em do not. value may be set even when the result is
        // false.
        return (unit.empty() || unit == "px") && std::isfinite(value) && value > 0;
    }
    return false;
}

}  // namespace

bool SvgDeclaredSize(std::string_view svg, int& width, int& height) {
    const size_t open = svg.find("<svg");
    if (open == std::string_view::npos) return false;
    const size_t close = svg.find('>', open);
    if (close == std::string_view::npos) return false;
    const std::string_view tag = svg.substr(open, close - open);
    double w = 0, h = 0;
    if (!Attribute(tag, "width", w) || !Attribute(tag, "height", h) || w > MaxSide || h > MaxSide) return false;
    // A part of a pixel counts as a whole one: 100.2 gives 101. Both outputs stay untouched on
    // failure.
    width = static_cast<int>(std::ceil(w));
    height = static_cast<int>(std::ceil(h));
    return true;
}

std::string PictureCache::DefaultDir() {
    // Taken as it stands, even when relative or empty; with an empty dir Load and Save do nothing.
    if (const char* chosen = std::getenv("FOIL_PICTURE_CACHE")) return chosen;
    // Relative values of XDG_CACHE_HOME are invalid and ignored, as the base-directory rules say.
    const char* cacheHome = std::getenv("XDG_CACHE_HOME");
    if (cacheHome && cacheHome[0] == '/') return std::string(cacheHome) + "/foil/pictures";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.cache/foil/pictures";
    return {};
}

uint64_t PictureCache::ContentKey(const std::string_view svg) {
    uint64_t h = 0x9e3779b97f4a7c15ull ^ svg.size();
    size_t at = 0;
    for (; at + 8 <= svg.size(); at += 8) {
        uint64_t word = 0;
        // memcpy reads the word at any alignment, in the machine's byte order, so keys differ
        // between byte orders.
        std::memcpy(&word, svg.data() + at, 8);
        h = (h ^ Mix(word)) * 0x9e3779b97f4a7c15ull;
        // A product carries only upwards; the rotation brings the high bits down for the next
        // round.
        h = (h << 27) | (h >> 37);
    }
    uint64_t tail = 0;
    if (at < svg.size()) std::memcpy(&tail, svg.data() + at, svg.size() - at);
    // Twenty bytes make two words and a 4-byte tail padded with zeros.
    return Mix(h ^ Mix(tail ^ (svg.size() - at)));
}

std::string PictureCache::FileFor(const uint64_t key, const int width, const int height) const {
    char name[64];
    // Key 0x1f at 64 by 32 gives 000000000000001f-64x32.rgba.
    std::snprintf(name, sizeof name, "%016llx-%dx%d.rgba", static_cast<unsigned long long>(key), width, height);
    return dir + "/" + name;
}

SDL_Surface* PictureCache::Load(const uint64_t key, const int width, const int height) const {
    if (dir.empty() || width <= 0 || height <= 0 || width > MaxSide || height > MaxSide) return nullptr;
    FILE* in = std::fopen(FileFor(key, width, height).c_str(), "rb");
    if (!in) return nullptr;
    char header[16];
    uint32_t size[2] = {0, 0};
    // The rasteriser keeps the picture's proportions, so what it made may differ a little from
    // what was asked.
    const bool headed = std::fread(header, 1, sizeof header, in) == sizeof header && std::memcmp(header, Magic, 8) == 0;
    if (headed) std::memcpy(size, header + 8, 8);
    // The sides come from the file, so they are bounded before memory is taken for them: at most
    // 8192 × 8192 × 4 bytes, 256 MiB.
    if (!headed || size[0] < 1 || size[1] < 1 || size[0] > static_cast<uint32_t>(MaxSide) ||
        size[1] > static_cast<uint32_t>(MaxSide)) {
        std::fclose(in);
        return nullptr;
    }
    const int w = static_cast<int>(size[0]), h = static_cast<int>(size[1]);
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!picture) {
        std::fclose(in);
        return nullptr;
    }
    const size_t row = static_cast<size_t>(w) * 4;
    bool whole = true;
    if (static_cast<size_t>(picture->pitch) == row) {  // one read for all of it
        whole = std::fread(picture->pixels, row, static_cast<size_t>(h), in) == static_cast<size_t>(h);
    } else {
        // SDL may pad its rows while the file has no padding, so each row is read to its own pitch
        // offset.
        for (int y = 0; y < h && whole; ++y)
            whole = std::fread(static_cast<char*>(picture->pixels) + static_cast<ptrdiff_t>(y) * picture->pitch, 1, row, in) == row;
    }
    std::fclose(in);
    if (!whole) {  // cut short (a full disk, a write that died): rasterised again
        SDL_FreeSurface(picture);
        return nullptr;
    }
    return picture;
}

void PictureCache::Save(const uint64_t key, const int width, const int height, SDL_Surface* picture) const {
    if (dir.empty() || !picture) return;
    // When the format already fits, rgba is the caller's own surface, which is why only a
    // converted copy is freed at the end.
    SDL_Surface* rgba = picture->format->format == SDL_PIXELFORMAT_RGBA32
                            ? picture
                            : SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::string file = FileFor(key, width, height);
    // Written aside and renamed: a reader (another run of the game) sees all of it or none.
    const std::string partial = file + ".part-" + std::to_string(static_cast<long>(getpid()));
    bool ok = false;
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        const uint32_t size[2] = {static_cast<uint32_t>(rgba->w), static_cast<uint32_t>(rgba->h)};
        ok = static_cast<bool>(out.write(Magic, 8)) && static_cast<bool>(out.write(reinterpret_cast<const char*>(size), 8));
        for (int y = 0; y < rgba->h && ok; ++y)
            ok = static_cast<bool>(out.write(static_cast<const char*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch,
                                             static_cast<std::streamsize>(rgba->w) * 4));
        ok = ok && static_cast<bool>(out.flush());
    }
    // Only a file written and flushed in full takes the final name; otherwise the partial one is
    // removed and any older file under that name stays.
    if (ok) std::filesystem::rename(partial, file, ec);
    if (!ok || ec) std::filesystem::remove(partial, ec);
    if (rgba != picture) SDL_FreeSurface(rgba);
}

}  // namespace foil
