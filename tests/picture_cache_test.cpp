// Rasterised pictures kept between runs: what is read back is what was rasterised, a damaged or
// foreign file is not taken for it, and an SVG's declared size is read without rasterising it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/sdl/PictureCache.h"

using namespace foil;

namespace {

// Saves surfaces made in memory through a PictureCache and compares what Load returns with the
// original, byte for byte. Gradient supplies the pixels, SamePixels judges them, and TempDir gives
// a test a folder of its own; it is declared before the cache so that the folder outlives it. The
// test owns the surfaces and frees them. The last test needs no folder: it hands header texts to
// SvgDeclaredSize and compares the answers with a table.
struct TempDir {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("foil-picture-cache-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                  "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run with the same seed left behind. The folder is not created
    // here, so the cache has to make it when it saves.
    TempDir() { std::filesystem::remove_all(path); }
    ~TempDir() { std::filesystem::remove_all(path); }
};

SDL_Surface* Gradient(const int w, const int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows are stepped by pitch, which may be more than w * 4 bytes.
            auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = static_cast<uint8_t>(x * 7);
            p[1] = static_cast<uint8_t>(y * 5);
            p[2] = static_cast<uint8_t>(x ^ y);
            // Alpha varies too, from 255 at the left edge to 235 at x = 20, so a loss of
            // transparency would show.
            p[3] = static_cast<uint8_t>(255 - x);
        }
    return s;
}

// Compares w * 4 bytes of a row and leaves out the padding behind it, whose content is undefined.
// Both surfaces must have four bytes a pixel.
bool SamePixels(SDL_Surface* a, SDL_Surface* b) {
    if (a->w != b->w || a->h != b->h) return false;
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(static_cast<uint8_t*>(a->pixels) + y * a->pitch, static_cast<uint8_t*>(b->pixels) + y * b->pitch,
                        static_cast<size_t>(a->w) * 4) != 0)
            return false;
    return true;
}

const char* const Svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"10\"><rect width=\"20\" height=\"10\"/></svg>";

TEST(PictureCache, ReadsBackWhatWasKeptForThatTextAndSizeOnly) {
    TempDir dir;
    PictureCache cache(dir.path.string());
    // The entry is found by the size asked for, 20 x 10, while the surface comes back with its own
    // width of 21.
    SDL_Surface* made = Gradient(21, 10);  // the rasteriser may make a pixel more than asked
    cache.Save(Svg, 20, 10, made);
    SDL_Surface* read = cache.Load(Svg, 20, 10);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(SamePixels(made, read));
    SDL_FreeSurface(read);
    // Another size, or a changed picture, is not what was kept.
    EXPECT_EQ(cache.Load(Svg, 40, 20), nullptr);
    // A single trailing space draws the same picture but makes another text, hence another entry.
    EXPECT_EQ(cache.Load(std::string(Svg) + " ", 20, 10), nullptr);
    // Nothing kept at all without a folder.
    PictureCache none("");
    none.Save(Svg, 20, 10, made);
    EXPECT_EQ(none.Load(Svg, 20, 10), nullptr);
    SDL_FreeSurface(made);
}

TEST(PictureCache, DamagedFilesAreRasterisedAgain) {
    TempDir dir;
    PictureCache cache(dir.path.string());
    SDL_Surface* made = Gradient(16, 16);
    cache.Save(Svg, 16, 16, made);
    SDL_FreeSurface(made);
    ASSERT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1);  // no partial file left
    const auto file = std::filesystem::directory_iterator(dir.path)->path();
    const auto size = std::filesystem::file_size(file);
    // The lengths fall, so resize_file cuts the file further and never pads it with zeros.
    for (const std::uintmax_t cut : {size - 1, std::uintmax_t{12}, std::uintmax_t{0}}) {
        std::filesystem::resize_file(file, cut);
        EXPECT_EQ(cache.Load(Svg, 16, 16), nullptr) << "cut to " << cut << " bytes";
    }
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // Load reads it.
    std::ofstream(file, std::ios::binary) << "not a picture at all, but long enough to have a header";
    EXPECT_EQ(cache.Load(Svg, 16, 16), nullptr);
}

TEST(PictureCache, SvgDeclaredSizeMatchesTheRasteriser) {
    struct Case {
        const char* text;
        bool known;
        int w, h;
    };
    // A fractional size rounds up, 1001.18 to 1002, and stroke-width must not be taken for width.
    const Case cases[] = {
        {"<svg width=\"160\" height=\"90\" viewBox=\"0 0 16 9\">", true, 160, 90},
        {"<?xml version=\"1.0\"?>\n<svg xmlns=\"x\"\n  width='1001.18' height=\"150px\">", true, 1002, 150},
        {"<svg stroke-width=\"3\" width=\"40\" height=\"30\">", true, 40, 30},
        {"<svg width=\"10cm\" height=\"5cm\">", false, 0, 0},
        {"<svg width=\"100%\" height=\"100%\">", false, 0, 0},
        {"<svg viewBox=\"0 0 10 10\">", false, 0, 0},
        {"<svg width=\"-4\" height=\"4\">", false, 0, 0},
        {"not a picture", false, 0, 0},
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        EXPECT_EQ(SvgDeclaredSize(c.text, w, h), c.known) << c.text;
        if (c.known) {
            EXPECT_EQ(std::make_pair(w, h), std::make_pair(c.w, c.h)) << c.text;
        }
    }
}

}  // namespace
