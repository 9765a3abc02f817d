// Makes the folders that the browser build is made of:
//   PACK/assets   every asset the game reads at start (scene, resources, settings), packed into
//                 the page's data file, with the pictures' authored sizes in "pictures.json";
//   PACK/emblem.webp  the emblem as a bitmap, which scripts/web writes into the page itself;
//   SITE/assets   every SVG picture rasterised from its source into a WebP bitmap at a third more
//                 than its authored size (what a tall phone screen draws it at), and big ones also
//                 at a half and a quarter of that (src/platform/web/BakedPictures.h), fetched when
//                 first shown and decoded by the page away from its own thread;
//   SITE/icons    the home-screen icons, the game's emblem drawn on its background colour.
// Sounds and fonts are made smaller by scripts/web, which also runs this.
//
//     foil_bake_web_assets ASSETS PACK SITE
//
// Files whose output is newer than their source are kept as they are.
#include <SDL.h>
#include <SDL_image.h>
#include <webp/encode.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/sdl/PictureCache.h"
#include "platform/web/BakedPictures.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* Emblem = "art/ui/lucky.svg";
constexpr int EmblemSide = 256;  // shown at 128 CSS pixels
constexpr uint8_t Background[3] = {0x1b, 0x10, 0x35};  // the page's and the manifest's colour

std::atomic<int> written = 0;  // files made anew by this run

constexpr float BitmapQuality = 90;

bool UpToDate(const fs::path& source, const fs::path& output) {
    std::error_code ec;
    const bool current = fs::exists(output, ec) && fs::last_write_time(output, ec) >= fs::last_write_time(source, ec);
    if (!current) ++written;
    return current;
}

bool Lower(const fs::path& file, const char* extension) {
    std::string e = file.extension().string();
    std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return e == extension;
}

bool Copy(const fs::path& from, const fs::path& to, std::string& reason) {
    if (UpToDate(from, to)) return true;
    std::error_code ec;
    fs::create_directories(to.parent_path(), ec);
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) reason = ec.message();
    return !ec;
}

// The picture's authored size: the width and height it declares, or else what the rasteriser
// makes of it.
bool AuthoredSize(const fs::path& svg, int& width, int& height, std::string& reason) {
    std::ifstream in(svg, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (foil::SvgDeclaredSize(text, width, height)) return true;
    SDL_Surface* natural = IMG_Load(svg.c_str());
    if (!natural) {
        reason = IMG_GetError();
        return false;
    }
    width = natural->w;
    height = natural->h;
    SDL_FreeSurface(natural);
    return true;
}

// The picture rasterised at w x h pixels into a WebP bitmap (its alpha kept losslessly).
bool Bitmap(const fs::path& svg, const fs::path& webp, const int w, const int h, std::string& reason) {
    if (UpToDate(svg, webp)) return true;
    SDL_RWops* rw = SDL_RWFromFile(svg.c_str(), "rb");
    SDL_Surface* art = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
    if (rw) SDL_RWclose(rw);
    SDL_Surface* rgba = art ? SDL_ConvertSurfaceFormat(art, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (!rgba) {
        reason = IMG_GetError();
        if (art) SDL_FreeSurface(art);
        return false;
    }
    uint8_t* encoded = nullptr;
    const size_t size = WebPEncodeRGBA(static_cast<const uint8_t*>(rgba->pixels), rgba->w, rgba->h, rgba->pitch,
                                       BitmapQuality, &encoded);
    bool ok = size > 0;
    if (ok) {
        std::error_code ec;
        fs::create_directories(webp.parent_path(), ec);
        // Written whole under another name first: an interrupted bake leaves no half bitmap that
        // looks up to date.
        const fs::path part = webp.string() + ".part";
        std::ofstream out(part, std::ios::binary);
        out.write(reinterpret_cast<const char*>(encoded), static_cast<std::streamsize>(size));
        out.close();
        ok = static_cast<bool>(out);
        if (ok) fs::rename(part, webp, ec);
        ok = ok && !ec;
        if (!ok) reason = "cannot write " + webp.string();
    } else {
        reason = "cannot encode the bitmap";
    }
    WebPFree(encoded);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(art);
    return ok;
}

// A square icon of side pixels: the background colour, the emblem centred at the given share of
// the side (a maskable icon keeps it inside the circle a launcher may cut it to).
bool Icon(const fs::path& emblem, const fs::path& png, const int side, const double share, std::string& reason) {
    if (UpToDate(emblem, png)) return true;
    const int inner = std::max(1, static_cast<int>(std::lround(side * share)));
    SDL_RWops* rw = SDL_RWFromFile(emblem.c_str(), "rb");
    SDL_Surface* art = rw ? IMG_LoadSizedSVG_RW(rw, inner, inner) : nullptr;
    if (rw) SDL_RWclose(rw);
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_RGBA32);
    bool ok = art && icon;
    if (ok) {
        SDL_FillRect(icon, nullptr, SDL_MapRGBA(icon->format, Background[0], Background[1], Background[2], 255));
        SDL_SetSurfaceBlendMode(art, SDL_BLENDMODE_BLEND);
        SDL_Rect at{(side - art->w) / 2, (side - art->h) / 2, art->w, art->h};
        ok = SDL_BlitSurface(art, nullptr, icon, &at) == 0;
        std::error_code ec;
        fs::create_directories(png.parent_path(), ec);
        ok = ok && IMG_SavePNG(icon, png.c_str()) == 0;
    }
    if (!ok) reason = IMG_GetError();
    if (art) SDL_FreeSurface(art);
    if (icon) SDL_FreeSurface(icon);
    return ok;
}

// A WAV file's header alone, up to its sound data: the game learns a sound's length from it, and
// the page plays the MP3 that the script encodes beside it.
bool WavHeader(const fs::path& wav, const fs::path& out, std::string& reason) {
    if (UpToDate(wav, out)) return true;
    std::ifstream in(wav, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t at = 12;
    while (bytes.size() >= 12 && bytes.compare(0, 4, "RIFF") == 0 && at + 8 <= bytes.size()) {
        const auto size = static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 4])) |
                          static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 5])) << 8 |
                          static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 6])) << 16 |
                          static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 7])) << 24;
        if (bytes.compare(at, 4, "data") == 0) {
            std::error_code ec;
            fs::create_directories(out.parent_path(), ec);
            std::ofstream(out, std::ios::binary) << bytes.substr(0, at + 8);
            return true;
        }
        at += 8 + size + (size & 1);
    }
    reason = "not a WAV file with sound data";
    return false;
}

void WriteIfChanged(const fs::path& file, const std::string& text) {
    std::ifstream previous(file);
    const std::string old((std::istreambuf_iterator<char>(previous)), std::istreambuf_iterator<char>());
    if (old == text) return;
    std::ofstream(file) << text;
    ++written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s ASSETS PACK SITE\n", argv[0]);
        return 2;
    }
    const fs::path assets = argv[1], pack = argv[2], site = argv[3];
    std::error_code ec;
    if (!fs::is_directory(assets, ec)) {
        std::fprintf(stderr, "bake: no assets folder %s\n", assets.c_str());
        return 1;
    }
    if (SDL_Init(0) != 0 || (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        std::fprintf(stderr, "bake: cannot start SDL_image: %s\n", SDL_GetError());
        return 1;
    }

    int faults = 0, files = 0;
    std::vector<fs::path> svgs;
    nlohmann::json sizes = nlohmann::json::object();
    for (const auto& item : fs::recursive_directory_iterator(assets)) {
        if (!item.is_regular_file()) continue;
        const fs::path relative = fs::relative(item.path(), assets);
        std::string reason;
        if (Lower(relative, ".svg")) {
            svgs.push_back(relative);
            continue;
        } else if (Lower(relative, ".wav")) {
            if (WavHeader(item.path(), pack / "assets" / relative, reason)) {
                ++files;
                continue;
            }
        } else if (Copy(item.path(), pack / "assets" / relative, reason)) {
            ++files;
            continue;
        }
        std::fprintf(stderr, "bake: %s: %s\n", relative.c_str(), reason.c_str());
        ++faults;
    }
    // The pictures on every core: rasterising them is most of the bake.
    std::sort(svgs.begin(), svgs.end());
    std::vector<std::pair<int, int>> authored(svgs.size());
    std::vector<std::string> failures(svgs.size());
    std::atomic<size_t> next = 0;
    std::vector<std::thread> workers;
    for (unsigned i = 0; i < std::max(1u, std::thread::hardware_concurrency()); ++i)
        workers.emplace_back([&] {
            for (size_t at = next++; at < svgs.size(); at = next++) {
                auto& [w, h] = authored[at];
                std::string reason;
                bool ok = AuthoredSize(assets / svgs[at], w, h, reason);
                for (const int division : {1, 2, 4}) {
                    if (!ok) break;
                    const fs::path webp = site / "assets" / foil::baked::File(svgs[at].generic_string(), division);
                    if (!foil::baked::Has(w, h, division)) {
                        std::error_code gone;
                        fs::remove(webp, gone);  // a smaller bitmap the rules no longer make
                        continue;
                    }
                    ok = Bitmap(assets / svgs[at], webp, foil::baked::Side(w, division), foil::baked::Side(h, division), reason);
                }
                if (!ok) failures[at] = reason.empty() ? "cannot be rasterised" : reason;
            }
        });
    for (std::thread& worker : workers) worker.join();
    int pictures = 0;
    for (size_t i = 0; i < svgs.size(); ++i) {
        if (!failures[i].empty()) {
            std::fprintf(stderr, "bake: %s: %s\n", svgs[i].c_str(), failures[i].c_str());
            ++faults;
            continue;
        }
        sizes[svgs[i].generic_string()] = {authored[i].first, authored[i].second};
        ++pictures;
    }
    WriteIfChanged(pack / "assets" / "pictures.json", sizes.dump(1) + "\n");

    struct IconFile {
        const char* name;
        int side;
        double share;
    };
    for (const IconFile& icon : {IconFile{"icon-192.png", 192, 0.84}, IconFile{"icon-512.png", 512, 0.84},
                                 IconFile{"icon-maskable-512.png", 512, 0.6}, IconFile{"apple-touch-icon.png", 180, 0.8}}) {
        std::string reason;
        if (!Icon(assets / Emblem, site / "icons" / icon.name, icon.side, icon.share, reason)) {
            std::fprintf(stderr, "bake: icon %s: %s\n", icon.name, reason.c_str());
            ++faults;
        }
    }
    // The page's own first view (loading, another tab) shows the emblem as a bitmap, inline: the
    // first SVG image a browser draws costs it a quarter of a second and more before it paints.
    {
        std::string reason;
        if (!Bitmap(assets / Emblem, pack / "emblem.webp", EmblemSide, EmblemSide, reason)) {
            std::fprintf(stderr, "bake: emblem: %s\n", reason.c_str());
            ++faults;
        }
    }
    // The pack is marked changed only when a file in it is, so that the page is packed again
    // only then.
    if (written > 0) std::ofstream(pack / ".changed") << written << "\n";
    std::printf("bake: %d pictures, %d other files, 4 icons\n", pictures, files);
    IMG_Quit();
    SDL_Quit();
    return faults == 0 ? 0 : 1;
}
