#pragma once
// The browser painter's text: the game's two fonts (regular and bold), read once, their glyphs
// rasterised at the sizes drawn into atlas pages (textures filled shelf by shelf), and lines set
// from them with the fonts' kerning. A full atlas is emptied and filled again.
//
// It does not shape text (no ligatures, no right-to-left) or fall back to other fonts: a code
// point the fonts lack draws as their missing-glyph box.
#ifdef __EMSCRIPTEN__
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/Painter.h"

namespace foil {

class GlBatch;

// The time a pass that only prepares a frame may still spend; outside such a pass, any.
struct PrepareBudget {
    bool preparing = false;
    bool deferred = false;  // the pass ran out of time: what it did not make waits for the next
    double until = 0;
    // In a preparing pass, whether its time is up.
    bool OutOfTime();
};

class GlyphAtlas {
public:
    // fontsDir holds "DejaVuSans.ttf" and "DejaVuSans-Bold.ttf"; logOnce reports one that cannot
    // be opened.
    GlyphAtlas(GlBatch& batch, PrepareBudget& budget, const std::string& fontsDir,
               std::function<void(const std::string&)> logOnce);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    int LineSkip(bool bold, int pixelSize);
    const TextLineLayout& TextLine(const std::string& text, bool bold, int pixelSize);
    const std::vector<std::string>& Wrapped(const std::string& text, bool bold, int pixelSize, int maxWidth);

private:
    struct Font;
    struct Glyph;
    struct Page;

    Font* FontOf(bool bold);
    const Glyph* GlyphOf(bool bold, int pixelSize, uint32_t codepoint);
    int Width(const std::string& text, bool bold, int pixelSize);
    const TextLineLayout& SetLine(const std::string& text, bool bold, int pixelSize, bool mayRetry);
    void Reset();

    GlBatch& batch;
    PrepareBudget& budget;
    std::function<void(const std::string&)> logOnce;
    std::unique_ptr<Font> fonts[2];
    std::vector<std::unique_ptr<Page>> pages;
    int generation = 0;  // counts the times the atlas was emptied
    std::map<std::tuple<bool, int, uint32_t>, std::unique_ptr<Glyph>> glyphs;
    std::map<std::tuple<std::string, bool, int>, TextLineLayout> lines;
    std::map<std::tuple<std::string, bool, int, int>, std::vector<std::string>> layouts;
    TextLineLayout noLine;
};

}  // namespace foil
#endif
