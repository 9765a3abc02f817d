/*
 * Runs the browser's frames: Begin counts the frame up, drawing calls find or make textures and
 * pass triangles to the batch, and End sends the batch before it evicts what has gone unused.
 * Rounded rectangles and streaming textures share one map, each entry stamped with the frame that
 * last used it, while pictures and text keep their own stores over the same batch. Between
 * BeginPrepare and EndPrepare triangles are dropped, but textures are still made until the time is
 * up.
 */
#ifdef __EMSCRIPTEN__
#include "platform/web/GlPainter.h"

#include <emscripten.h>

#include <algorithm>
#include <cstring>

#include "platform/Log.h"
#include "platform/TextureEviction.h"

namespace foil {

namespace {

constexpr size_t MemoryBudget = 160u << 20;  // bytes of texture pixels

enum Kind { RoundedKind = 1, StreamingKind = 2 };

// Four bytes to a pixel: a 1024 x 1024 texture counts as 4 MiB, so forty of them fill
// MemoryBudget.
size_t Bytes(const PaintTexture& texture) {
    return static_cast<size_t>(texture.width) * static_cast<size_t>(texture.height) * 4;
}

}  // namespace

// Both callbacks capture this and reach log and failed, which are declared before pictures and
// text and so exist even if a callback runs during construction.
GlPainter::GlPainter(std::string assetsDir, const std::string& fontsDir, const bool mipmaps, Log& gameLog)
    : log(gameLog),
      batch(mipmaps),
      pictures(batch, std::move(assetsDir), [this](const std::string& what) { LogOnce(what); }),
      text(batch, prepare, fontsDir, [this](const std::string& what) { LogOnce(what); }) {}

GlPainter::~GlPainter() {
    for (auto& [key, entry] : textures) batch.DestroyTexture(entry.texture);
}

void GlPainter::BeginPrepare(const double budgetMs) {
    prepare.preparing = true;
    prepare.deferred = false;
    prepare.until = emscripten_get_now() + budgetMs;
}

// Only a maker that asks OutOfTime after the deadline sets deferred, so a pass whose last piece
// ran late still counts as complete.
bool GlPainter::EndPrepare() {
    prepare.preparing = false;
    return !prepare.deferred;
}

void GlPainter::LogOnce(const std::string& what) {
    if (failed.insert(what).second) log.Error(what);
}

void GlPainter::Begin(const int w, const int h, const int bufferWidth, const int bufferHeight) {
    ++frame;
    batch.Begin(w, h, bufferWidth, bufferHeight);
    pictures.Pump();
}

// The batch goes out first because its draws read textures that eviction may destroy.
void GlPainter::End() {
    batch.End();
    const size_t pictureBytes = pictures.Evict(frame, TextureUnusedFrames);
    EvictTextures(
        textures, frame, MemoryBudget, pictureBytes,
        [](const Entry& entry) { return TextureUse{entry.lastUsed, Bytes(*entry.texture), entry.pinned}; },
        [this](const Entry& entry) { batch.DestroyTexture(entry.texture); });
}

void GlPainter::Triangles(PaintTexture* texture, const PaintVertex* vertices, const int vertexCount,
                          const int* indices, const int indexCount) {
    if (prepare.preparing) return;
    batch.Triangles(texture, vertices, vertexCount, indices, indexCount);
}

PaintTexture* GlPainter::Picture(const std::string& file, const int w, const int h) {
    return pictures.Picture(file, w, h, frame, prepare.preparing);
}

bool GlPainter::PicturePixels(const std::string& file, const int w, const int h, std::vector<uint32_t>& rgba) {
    return pictures.Pixels(file, w, h, rgba);
}

const TextLineLayout& GlPainter::TextLine(const std::string& line, const bool bold, const int pixelSize) {
    return text.TextLine(line, bold, pixelSize);
}

const std::vector<std::string>& GlPainter::Wrapped(const std::string& line, const bool bold, const int pixelSize,
                                                   const int maxWidth) {
    return text.Wrapped(line, bold, pixelSize, maxWidth);
}

// ---------------------------------------------------------------------------------------------
// Rounded rectangles and streaming textures

PaintTexture* GlPainter::Remember(const int kind, const std::string& name, const int w, const int h, const void* owner,
                                  PaintTexture* texture, const bool pinned) {
    // A texture that could not be made is not stored, so the next request tries again. The
    // assignment would overwrite an entry without destroying its texture, so callers look for the
    // key first.
    if (!texture) return nullptr;
    textures[{kind, name, w, h, owner}] = Entry{texture, frame, pinned};
    return texture;
}

PaintTexture* GlPainter::Lookup(const int kind, const std::string& name, const int w, const int h, const void* owner) {
    const auto it = textures.find({kind, name, w, h, owner});
    if (it == textures.end()) return nullptr;
    it->second.lastUsed = frame;
    return it->second.texture;
}

PaintTexture* GlPainter::RoundedRect(int w, int h, int radius) {
    w = QuantiseTextureSide(w);
    h = QuantiseTextureSide(h);
    // At most half the shorter side, so that two corners never overlap: at 64 x 32 a radius of 40
    // becomes 16.
    radius = std::clamp(radius, 0, std::min(w, h) / 2);
    const std::string name = std::to_string(radius);
    if (PaintTexture* found = Lookup(RoundedKind, name, w, h, nullptr)) return found;
    // Asked after the lookup: a texture already made is still returned once the time is up.
    if (prepare.OutOfTime()) return nullptr;
    const std::vector<uint32_t> pixels = RoundedRectPixels(w, h, radius);
    return Remember(RoundedKind, name, w, h, nullptr, batch.MakeTexture(w, h, pixels.data(), false), false);
}

PaintTexture* GlPainter::Streaming(const void* owner, int w, int h, bool& fresh) {
    fresh = false;
    w = ClampTextureSide(w);
    h = ClampTextureSide(h);
    // The size stays out of the key, so an owner has one streaming texture and a new size replaces
    // it.
    const auto key = std::make_tuple(static_cast<int>(StreamingKind), std::string{}, 0, 0, owner);
    if (const auto it = textures.find(key); it != textures.end()) {
        PaintTexture* texture = it->second.texture;
        if (texture->width == w && texture->height == h) {
            it->second.lastUsed = frame;
            return texture;
        }
        batch.DestroyTexture(texture);
        // The entry goes with its texture: if the new one cannot be made, the map holds no
        // dangling pointer.
        textures.erase(it);
    }
    fresh = true;
    return Remember(StreamingKind, {}, 0, 0, owner, batch.MakeTexture(w, h, nullptr, false), true);
}

void GlPainter::Upload(PaintTexture* texture, const int x, const int y, const int w, const int h,
                       const uint32_t* pixels, const int pitch) {
    if (!texture || w <= 0 || h <= 0) return;
    // Pending triangles drawn with the texture see its pixels as they were (Upload sends them
    // first); the next frame redraws where it is drawn.
    const int rowBytes = w * 4;
    // pitch is in bytes: at w = 3 a row holds 12, so a pitch of 16 leaves 4 to skip.
    if (pitch == rowBytes) {
        batch.Upload(texture, x, y, w, h, pixels);
    } else {
        // WebGL 1 cannot skip the rest of a row: the rectangle is packed first.
        std::vector<uint32_t> packed(static_cast<size_t>(w) * static_cast<size_t>(h));
        for (int row = 0; row < h; ++row)
            std::memcpy(packed.data() + static_cast<size_t>(row) * static_cast<size_t>(w),
                        reinterpret_cast<const uint8_t*>(pixels) + static_cast<ptrdiff_t>(row) * pitch,
                        static_cast<size_t>(rowBytes));
        batch.Upload(texture, x, y, w, h, packed.data());
    }
    batch.Changed(texture);
}

// An owner without a streaming texture changes nothing.
void GlPainter::Release(const void* owner) {
    const auto key = std::make_tuple(static_cast<int>(StreamingKind), std::string{}, 0, 0, owner);
    if (const auto it = textures.find(key); it != textures.end()) {
        batch.DestroyTexture(it->second.texture);
        textures.erase(it);
    }
}

}  // namespace foil
#endif
