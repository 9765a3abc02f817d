#pragma once
// The browser painter's pictures: bitmaps baked from the SVG files, fetched when a picture is
// first drawn and decoded off the page's thread at the size it is drawn (never larger than it was
// baked); frames upload the pixels a band of rows at a time. The page's half is WebPictures.js.
//
// Until its pixels are up a picture is not drawn, and a picture drawn larger than it was decoded
// keeps its old pixels until the new ones are up. It does not rasterise SVG: the baker did.
#ifdef __EMSCRIPTEN__
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace foil {

class GlBatch;
struct PaintTexture;

class WebPictures {
public:
    // assetsDir holds the pictures' sizes in "pictures.json"; logOnce reports a picture that
    // cannot be loaded.
    WebPictures(GlBatch& batch, std::string assetsDir, std::function<void(const std::string&)> logOnce);
    ~WebPictures();
    WebPictures(const WebPictures&) = delete;
    WebPictures& operator=(const WebPictures&) = delete;

    // Reads the pictures' sizes from "pictures.json"; a step of its own at start.
    void ReadSizes();
    // Every picture that "pictures.json" names, by its path below the assets folder.
    std::set<std::string, std::less<>> Names() const;

    // The picture's texture drawn at about w x h in this frame; null until it is up. Asks for a
    // larger one when it is drawn larger, except while preparing.
    PaintTexture* Picture(const std::string& file, int width, int height, uint64_t frame, bool preparing);
    // Takes the pictures that arrived, within a frame's budget of time and pixels.
    void Pump();
    // Lets go of pictures unused for unusedFrames (one on its way stays until it has arrived);
    // the bytes of those kept.
    size_t Evict(uint64_t frame, uint64_t unusedFrames);

    Vec2 NativeSize(const std::string& file) const;
    bool Pixels(const std::string& file, int width, int height, std::vector<uint32_t>& rgba);
    bool Arriving(const std::string& file);

private:
    struct Entry {
        PaintTexture* shown = nullptr;   // what is drawn
        PaintTexture* coming = nullptr;  // being decoded at a larger size
        uint64_t lastUsed = 0;
        bool failed = false;
    };
    std::string Url(const std::string& file, int width, int height) const;

    GlBatch& batch;
    std::string assetsDir;
    std::function<void(const std::string&)> logOnce;
    std::map<std::string, Vec2> nativeSizes;
    std::map<std::string, Entry> pictures;
    std::map<unsigned, std::string> coming;         // texture name -> file
    std::map<std::string, std::string> pixelsUrl;  // file -> the bitmap its pixels were last asked of
};

}  // namespace foil
#endif
