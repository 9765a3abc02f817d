/*
 * Sets text for the browser painter: SetLine decodes UTF-8, GlyphOf rasterises each new glyph into
 * the last atlas page, and the finished layout is cached by text, weight and size. Layouts hold
 * the pages' texture pointers, so Reset drops pages, glyphs and lines together and raises a
 * generation number, which SetLine compares after each glyph. Wrapped measures from the font's
 * metrics alone, so its cache survives a reset. When a preparing pass runs out of time, an empty
 * result is returned and not cached, so that a later call tries again.
 */
#ifdef __EMSCRIPTEN__
#include "platform/web/GlyphAtlas.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include "platform/ContentLimits.h"
#include "platform/web/GlBatch.h"

namespace foil {

namespace {

constexpr int PageSide = 1024;  // glyph atlas pages
// At four bytes to a pixel a page takes 4 MiB, so a full atlas takes 16 MiB.
constexpr size_t MaxPages = 4;
constexpr size_t MaxLayouts = 4096;
// A font file, at most (the two shipped, cut to the game's characters, are under 40 KB each).
constexpr size_t MaxFontBytes = 16u << 20;

// The next code point of UTF-8 text; a broken sequence reads as one replacement character.
uint32_t NextCodepoint(const std::string& text, size_t& i) {
    const auto byte = [&](const size_t at) { return static_cast<uint8_t>(text[at]); };
    const uint8_t lead = byte(i++);
    if (lead < 0x80) return lead;
    int extra = 0;
    uint32_t code = 0;
    // The lead byte gives the number of bytes to follow and the top bits: C3 A9 starts with code 3
    // and ends as (3 << 6) | 0x29 = 0xE9.
    if ((lead & 0xE0) == 0xC0) extra = 1, code = lead & 0x1F;
    else if ((lead & 0xF0) == 0xE0) extra = 2, code = lead & 0x0F;
    else if ((lead & 0xF8) == 0xF0) extra = 3, code = lead & 0x07;
    else return 0xFFFD;
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks a sequence is not consumed: E2 41 reads as the replacement
        // character and then as A.
        if (i >= text.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
        code = (code << 6) | (byte(i++) & 0x3F);
    }
    return code;
}

}  // namespace

// Asking has an effect: the first question after the deadline sets deferred, which then stays set
// for the rest of the pass. Callers therefore ask only when something is still to be made.
bool PrepareBudget::OutOfTime() {
    if (!preparing) return false;
    if (!deferred && emscripten_get_now() > until) deferred = true;
    return deferred;
}

struct GlyphAtlas::Font {
    std::string bytes;
    // info keeps pointers into bytes, so the two must live together and bytes must not change once
    // the font is initialised.
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
};

struct GlyphAtlas::Glyph {
    int page = -1;       // -1: nothing to draw (a space)
    int x = 0, y = 0;    // in the page
    int w = 0, h = 0;
    int left = 0, top = 0;  // bitmap offset from the pen on the baseline
    float advance = 0;      // pixels
};

// A page of the atlas, filled shelf by shelf.
struct GlyphAtlas::Page {
    PaintTexture* texture = nullptr;
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
};

GlyphAtlas::GlyphAtlas(GlBatch& b, PrepareBudget& prepare, const std::string& fontsDir,
                       std::function<void(const std::string&)> log)
    : batch(b), budget(prepare), logOnce(std::move(log)) {
    const char* const names[2] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};
    for (int bold = 0; bold < 2; ++bold) {
        auto font = std::make_unique<Font>();
        std::string reason;
        // A font that cannot be read or parsed leaves its slot null; FontOf reports it when text
        // first needs it.
        if (!ReadContentFile(fontsDir + "/" + names[bold], MaxFontBytes, font->bytes, reason)) continue;
        const auto* data = reinterpret_cast<const unsigned char*>(font->bytes.data());
        if (stbtt_InitFont(&font->info, data, stbtt_GetFontOffsetForIndex(data, 0))) {
            stbtt_GetFontVMetrics(&font->info, &font->ascent, &font->descent, &font->lineGap);
            fonts[bold] = std::move(font);
        }
    }
}

GlyphAtlas::~GlyphAtlas() {
    for (auto& page : pages) batch.DestroyTexture(page->texture);
}

GlyphAtlas::Font* GlyphAtlas::FontOf(const bool bold) {
    Font* font = fonts[bold ? 1 : 0].get();
    if (!font) logOnce(std::string("cannot open font ") + (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf"));
    return font;
}

int GlyphAtlas::LineSkip(const bool bold, const int pixelSize) {
    const Font* font = FontOf(bold);
    if (!font || pixelSize <= 0) return 0;
    const float scale = stbtt_ScaleForMappingEmToPixels(&font->info, static_cast<float>(pixelSize));
    // descent is negative, so subtracting it adds the part below the baseline. With 2048 units to
    // the em, 1900 - (-500) + 0 at 16 pixels is 18.75, rounded up to 19.
    return std::max(1, static_cast<int>(std::ceil((font->ascent - font->descent + font->lineGap) * scale)));
}

// Glyphs name their page by index and lines hold texture pointers, so neither may outlive the
// pages.
void GlyphAtlas::Reset() {
    // Triangles already batched read the old glyphs.
    batch.Flush();
    for (auto& page : pages) batch.DestroyTexture(page->texture);
    pages.clear();
    glyphs.clear();
    lines.clear();
    ++generation;
}

// Null means no font or no time left, and is not cached. The call may empty the atlas, which ends
// glyph pointers and layouts taken before it.
const GlyphAtlas::Glyph* GlyphAtlas::GlyphOf(const bool bold, const int pixelSize, const uint32_t codepoint) {
    const auto key = std::make_tuple(bold, pixelSize, codepoint);
    if (const auto it = glyphs.find(key); it != glyphs.end()) return it->second.get();
    Font* font = FontOf(bold);
    if (!font || budget.OutOfTime()) return nullptr;
    const float scale = stbtt_ScaleForMappingEmToPixels(&font->info, static_cast<float>(pixelSize));
    auto glyph = std::make_unique<Glyph>();
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&font->info, static_cast<int>(codepoint), &advance, &bearing);
    glyph->advance = static_cast<float>(advance) * scale;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBox(&font->info, static_cast<int>(codepoint), scale, scale, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    // A glyph with no pixels, or too large for a page with its border, keeps page -1: it draws
    // nothing but still advances the pen.
    if (w > 0 && h > 0 && w + 2 <= PageSide && h + 2 <= PageSide) {
        // A pixel of space around each glyph, so that smooth sampling never reads a neighbour.
        Page* page = pages.empty() ? nullptr : pages.back().get();
        // With shelfX at 1000, a glyph 30 wide needs 32 and would end at 1032, so a new shelf
        // starts below the tallest glyph of this one.
        if (page && page->shelfX + w + 2 > PageSide) {
            page->shelfY += page->shelfHeight;
            page->shelfX = 0;
            page->shelfHeight = 0;
        }
        if (!page || page->shelfY + h + 2 > PageSide) {
            if (pages.size() >= MaxPages) {
                Reset();
                // Reset left no pages, so the second call makes a fresh one and cannot come here
                // again.
                return GlyphOf(bold, pixelSize, codepoint);
            }
            // The page starts empty: each glyph brings its own ring of clear pixels.
            auto fresh = std::make_unique<Page>();
            fresh->texture = batch.MakeTexture(PageSide, PageSide, nullptr, false);
            pages.push_back(std::move(fresh));
            page = pages.back().get();
        }
        // The bitmap inside a pixel of clear white, so that smooth sampling at its edges blends
        // towards white, never towards whatever else the page holds.
        const int pw = w + 2, ph = h + 2;
        std::vector<unsigned char> coverage(static_cast<size_t>(pw) * static_cast<size_t>(ph), 0);
        // The offset pw + 1 is row 1, column 1, and the stride pw steps over the border: a 10 x 12
        // glyph sits in 12 x 14, starting at byte 13.
        stbtt_MakeCodepointBitmap(&font->info, coverage.data() + pw + 1, w, h, pw, scale, scale,
                                  static_cast<int>(codepoint));
        std::vector<uint32_t> rgba(coverage.size());
        for (size_t i = 0; i < coverage.size(); ++i) rgba[i] = PackRgba(255, 255, 255, coverage[i]);
        glyph->page = static_cast<int>(pages.size()) - 1;
        glyph->x = page->shelfX + 1;
        glyph->y = page->shelfY + 1;
        glyph->w = w;
        glyph->h = h;
        glyph->left = x0;
        glyph->top = y0;
        // What the page showed so far stays where it was: the frames need not redraw its glyphs.
        batch.Upload(page->texture, glyph->x - 1, glyph->y - 1, pw, ph, rgba.data());
        page->shelfX += w + 2;
        page->shelfHeight = std::max(page->shelfHeight, h + 2);
    }
    return glyphs.emplace(key, std::move(glyph)).first->second.get();
}

const TextLineLayout& GlyphAtlas::TextLine(const std::string& text, const bool bold, const int pixelSize) {
    return SetLine(text, bold, pixelSize, true);
}

const TextLineLayout& GlyphAtlas::SetLine(const std::string& text, const bool bold, const int pixelSize,
                                         const bool mayRetry) {
    if (text.empty() || pixelSize <= 0) return noLine;
    const auto key = std::make_tuple(text, bold, pixelSize);
    if (const auto it = lines.find(key); it != lines.end()) return it->second;
    Font* font = FontOf(bold);
    if (!font) return noLine;
    // This ends references returned earlier, as Reset does, so a layout must be used before the
    // next line is set.
    if (lines.size() >= MaxLayouts) lines.clear();
    const float scale = stbtt_ScaleForMappingEmToPixels(&font->info, static_cast<float>(pixelSize));
    const int ascent = static_cast<int>(std::ceil(static_cast<float>(font->ascent) * scale));
    const int generationBefore = generation;
    TextLineLayout layout;
    layout.height = std::max(1, static_cast<int>(std::ceil(static_cast<float>(font->ascent - font->descent) * scale)));
    float pen = 0;
    uint32_t previous = 0;
    for (size_t i = 0; i < text.size();) {
        const uint32_t codepoint = NextCodepoint(text, i);
        if (previous)
            pen += static_cast<float>(stbtt_GetCodepointKernAdvance(&font->info, static_cast<int>(previous),
                                                                     static_cast<int>(codepoint))) *
                   scale;
        const Glyph* glyph = GlyphOf(bold, pixelSize, codepoint);
        // Glyphs made before the time ran out stay in the atlas, so the next attempt gets further.
        if (!glyph) return noLine;
        // The atlas was emptied to make room: the line starts again on the fresh pages, once (a
        // line that alone fills the atlas is not drawn).
        if (generation != generationBefore) return mayRetry ? SetLine(text, bold, pixelSize, false) : noLine;
        if (glyph->page >= 0) {
            // Only the drawn position is rounded, and pen keeps its fraction so that errors do not
            // add up: with advances of 7.4 the glyphs start at 0, 7 and 15, not 14.
            const float x = std::round(pen) + static_cast<float>(glyph->left);
            const float y = static_cast<float>(ascent + glyph->top);
            const float side = static_cast<float>(PageSide);
            // The texture coordinates leave out the clear ring: x = 1 and w = 10 span 1/1024 to
            // 11/1024.
            layout.pieces.push_back({pages[static_cast<size_t>(glyph->page)]->texture, x, y,
                                     x + static_cast<float>(glyph->w), y + static_cast<float>(glyph->h),
                                     static_cast<float>(glyph->x) / side, static_cast<float>(glyph->y) / side,
                                     static_cast<float>(glyph->x + glyph->w) / side,
                                     static_cast<float>(glyph->y + glyph->h) / side});
        }
        pen += glyph->advance;
        previous = codepoint;
    }
    layout.width = static_cast<int>(std::ceil(pen));
    // A line of spaces still takes its place.
    if (layout.pieces.empty()) layout.pieces.push_back({batch.White(), 0, 0, 0, 0, 0, 0, 0, 0});
    return lines.emplace(key, std::move(layout)).first->second;
}

// Sums the same advances and kerning as SetLine, so that a wrapped line fits when set; the two
// must change together. No glyph is rasterised, so it needs no budget.
int GlyphAtlas::Width(const std::string& text, const bool bold, const int pixelSize) {
    Font* font = FontOf(bold);
    if (!font || text.empty()) return 0;
    const float scale = stbtt_ScaleForMappingEmToPixels(&font->info, static_cast<float>(pixelSize));
    float pen = 0;
    uint32_t previous = 0;
    for (size_t i = 0; i < text.size();) {
        const uint32_t codepoint = NextCodepoint(text, i);
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&font->info, static_cast<int>(codepoint), &advance, &bearing);
        if (previous)
            pen += static_cast<float>(stbtt_GetCodepointKernAdvance(&font->info, static_cast<int>(previous),
                                                                     static_cast<int>(codepoint))) *
                   scale;
        pen += static_cast<float>(advance) * scale;
        previous = codepoint;
    }
    return static_cast<int>(std::ceil(pen));
}

const std::vector<std::string>& GlyphAtlas::Wrapped(const std::string& text, const bool bold, const int pixelSize,
                                                   const int maxWidth) {
    const auto key = std::make_tuple(text, bold, pixelSize, maxWidth);
    if (const auto it = layouts.find(key); it != layouts.end()) return it->second;
    static const std::vector<std::string> notYet;
    // Asked before layouts[key] makes an entry, since an empty one left there would be taken for
    // the finished result.
    if (budget.OutOfTime()) return notYet;
    if (layouts.size() >= MaxLayouts) layouts.clear();
    std::vector<std::string>& wrapped = layouts[key];
    wrapped = BreakLines(text, maxWidth, [&](const std::string& s) { return Width(s, bold, pixelSize); });
    return wrapped;
}

}  // namespace foil
#endif
