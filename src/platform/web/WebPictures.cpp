#ifdef __EMSCRIPTEN__
#include "platform/web/WebPictures.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/ContentLimits.h"
#include "platform/Painter.h"
#include "platform/web/BakedPictures.h"
#include "platform/web/GlBatch.h"

// The page's half (WebPictures.js).
extern "C" {
void foil_picture_setup();
void foil_picture_request(const char* url, int glName, int width, int height);
int foil_picture_state(const char* url);
int foil_picture_pump(double budgetMs, int pixelBudget, int* done, int most);
int foil_picture_pixels(const char* url, int width, int height, void* out);
}

namespace foil {

namespace {

constexpr double PictureBudgetMs = 6;           // of each frame, for uploading pictures
constexpr int PicturePixelsPerFrame = 1 << 19;  // uploaded at most each frame, in bands of rows

}  // namespace

WebPictures::WebPictures(GlBatch& b, std::string dir, std::function<void(const std::string&)> log)
    : batch(b), assetsDir(std::move(dir)), logOnce(std::move(log)) {
    foil_picture_setup();
}

WebPictures::~WebPictures() {
    for (auto& [file, entry] : pictures) {
        batch.DestroyTexture(entry.shown);
        batch.DestroyTexture(entry.coming);
    }
}

// The baked pictures' own sizes: a picture may be baked larger than it is authored.
void WebPictures::ReadSizes() {
    std::string manifest, reason;
    if (ReadContentFile(assetsDir + "/pictures.json", ContentLimits::JsonBytes, manifest, reason)) {
        const nlohmann::json sizes = nlohmann::json::parse(manifest.begin(), manifest.end(), nullptr, false);
        if (sizes.is_object())
            for (const auto& [name, size] : sizes.items())
                if (size.is_array() && size.size() == 2 && size[0].is_number() && size[1].is_number())
                    nativeSizes[assetsDir + "/" + name] = {size[0].get<float>(), size[1].get<float>()};
    }
}

std::set<std::string, std::less<>> WebPictures::Names() const {
    std::set<std::string, std::less<>> names;
    for (const auto& [file, size] : nativeSizes) names.insert(file.substr(assetsDir.size() + 1));
    return names;
}

// The smallest bitmap baked from the SVG file that holds w x h pixels.
std::string WebPictures::Url(const std::string& file, const int w, const int h) const {
    const std::string url = !file.empty() && file[0] == '/' ? file.substr(1) : file;
    const Vec2 authored = NativeSize(file);
    if (authored.x <= 0 || authored.y <= 0) return baked::File(url);
    return baked::File(url, baked::DivisionFor(authored.x, authored.y, w, h));
}

PaintTexture* WebPictures::Picture(const std::string& file, const int w, const int h, const uint64_t frame,
                                   const bool preparing) {
    Entry& entry = pictures[file];
    entry.lastUsed = frame;
    if (entry.failed) return nullptr;
    int wantW = ClampTextureSide(w), wantH = ClampTextureSide(h);
    // The bitmaps hold no more pixels than the largest was baked with.
    int mostW = wantW * 2, mostH = wantH * 2;
    if (const Vec2 authored = NativeSize(file); authored.x > 0 && authored.y > 0) {
        mostW = baked::Side(authored.x);
        mostH = baked::Side(authored.y);
        wantW = std::min(wantW, mostW);
        wantH = std::min(wantH, mostH);
    }
    const bool enough = entry.shown && entry.shown->width * 5 >= wantW * 4 && entry.shown->height * 5 >= wantH * 4;
    if (!enough && !entry.coming && !preparing) {
        // A little more than asked, so that a picture that grows is not decoded every frame.
        const int rw = std::min(QuantiseTextureSide(wantW + wantW / 5), mostW),
                  rh = std::min(QuantiseTextureSide(wantH + wantH / 5), mostH);
        entry.coming = batch.MakeTexture(rw, rh, nullptr, false);
        coming[entry.coming->id] = file;
        foil_picture_request(Url(file, rw, rh).c_str(), static_cast<int>(entry.coming->id), rw, rh);
    }
    return entry.shown;
}

void WebPictures::Pump() {
    constexpr int Most = 16;
    int done[Most * 2];
    const int count = foil_picture_pump(PictureBudgetMs, PicturePixelsPerFrame, done, Most);
    for (int i = 0; i < count; ++i) {
        const auto it = coming.find(static_cast<unsigned>(done[i * 2]));
        if (it == coming.end()) continue;
        Entry& entry = pictures[it->second];
        PaintTexture* texture = entry.coming;
        entry.coming = nullptr;
        const std::string file = it->second;
        coming.erase(it);
        if (!texture) continue;
        if (!done[i * 2 + 1]) {
            batch.DestroyTexture(texture);
            entry.failed = true;
            logOnce("cannot load picture " + file);
            continue;
        }
        batch.MakeMipmaps(texture);
        if (entry.shown) batch.DestroyTexture(entry.shown);
        entry.shown = texture;
    }
}

size_t WebPictures::Evict(const uint64_t frame, const uint64_t unusedFrames) {
    size_t bytes = 0;
    for (auto it = pictures.begin(); it != pictures.end();) {
        Entry& entry = it->second;
        if (!entry.coming && !entry.failed && frame - entry.lastUsed > unusedFrames) {
            batch.DestroyTexture(entry.shown);
            it = pictures.erase(it);
            continue;
        }
        if (entry.shown) bytes += static_cast<size_t>(entry.shown->width) * static_cast<size_t>(entry.shown->height) * 4;
        ++it;
    }
    return bytes;
}

Vec2 WebPictures::NativeSize(const std::string& file) const {
    if (const auto it = nativeSizes.find(file); it != nativeSizes.end()) return it->second;
    return {};
}

bool WebPictures::Pixels(const std::string& file, const int w, const int h, std::vector<uint32_t>& rgba) {
    if (w <= 0 || h <= 0) return false;
    const std::string& url = pixelsUrl[file] = Url(file, w, h);
    // Asked first, without a buffer: a new ticket's covers are asked for every frame until the
    // worker has them, and a buffer of a cover's size made and cleared each time is what the
    // frame after a purchase would wait for.
    if (foil_picture_pixels(url.c_str(), w, h, nullptr) != 1) return false;
    // The caller's buffer is written over in full: it keeps its allocation, and nothing is
    // cleared first.
    rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    return foil_picture_pixels(url.c_str(), w, h, rgba.data()) == 1;
}

bool WebPictures::Arriving(const std::string& file) {
    const auto asked = pixelsUrl.find(file);
    return foil_picture_state((asked != pixelsUrl.end() ? asked->second : Url(file, 1, 1)).c_str()) == 0;
}

}  // namespace foil
#endif
