#pragma once
// Rasterised SVG pictures kept on disk between runs, so that a start draws its pictures without
// rasterising them again: one file per picture content and size, its RGBA pixels as they are.
// Rasterising the game's first screen takes far longer than drawing a frame; reading it back does
// not. The build fills the cache for the default screen size (see src/CMakeLists.txt).
#include <cstdint>
#include <string>
#include <string_view>

struct SDL_Surface;

namespace foil {

class PictureCache {
public:
    // dir empty: nothing is kept.
    explicit PictureCache(std::string dir) : dir(std::move(dir)) {}
    // $FOIL_PICTURE_CACHE if set ("" keeps nothing), else $XDG_CACHE_HOME/foil/pictures, else
    // ~/.cache/foil/pictures; empty when none of them can be named.
    static std::string DefaultDir();

    // What names an SVG text's pictures in the cache: a hash of all of its bytes, so that an
    // edited picture is never read back from an older rasterisation.
    static uint64_t ContentKey(std::string_view svg);

    // The picture whose SVG text is svg (or whose text has that ContentKey), as rasterised when
    // asked for at width x height; null when not kept.
    SDL_Surface* Load(std::string_view svg, int width, int height) const { return Load(ContentKey(svg), width, height); }
    SDL_Surface* Load(uint64_t key, int width, int height) const;
    // Keeps what the rasteriser made of that SVG text when asked for width x height; a place
    // that cannot be written keeps nothing.
    void Save(std::string_view svg, int width, int height, SDL_Surface* picture) const {
        Save(ContentKey(svg), width, height, picture);
    }
    void Save(uint64_t key, int width, int height, SDL_Surface* picture) const;

    const std::string& Dir() const { return dir; }

private:
    std::string FileFor(uint64_t key, int width, int height) const;
    std::string dir;
};

// The width and height an SVG text declares on its root element, rounded up to whole pixels as
// the rasteriser does; false when it declares them in other units than pixels, or not at all.
bool SvgDeclaredSize(std::string_view svg, int& width, int& height);

}  // namespace foil
