// Makes the assets folder that the browser build packs: every SVG picture rasterised to a PNG
// beside its path (the browser has no SVG rasteriser of the game's), every other file copied, the
// pictures' authored sizes in "pictures.json", and the game's two fonts under fonts/.
//
//     foil_bake_web_assets ASSETS OUT [--scale S]
//
// A picture is baked at its authored size times S (default 1), at least 64 pixels along its
// longer side and at most 4096. Files whose output is newer than their source are kept as they are.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

constexpr const char* FontFolder = "/usr/share/fonts/truetype/dejavu";
constexpr int MinSide = 64;
constexpr int MaxSide = 4096;

int written = 0;  // files made anew by this run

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

// The picture's authored size, and a PNG of it at scale; false with a reason.
bool Bake(const fs::path& svg, const fs::path& png, const double scale, int& width, int& height, std::string& reason) {
    SDL_Surface* natural = IMG_Load(svg.c_str());
    if (!natural) {
        reason = IMG_GetError();
        return false;
    }
    width = natural->w;
    height = natural->h;
    SDL_FreeSurface(natural);
    if (UpToDate(svg, png)) return true;
    double s = scale;
    const int longer = std::max(width, height);
    if (longer > 0 && longer * s < MinSide) s = static_cast<double>(MinSide) / longer;
    if (longer > 0 && longer * s > MaxSide) s = static_cast<double>(MaxSide) / longer;
    const int w = std::max(1, static_cast<int>(std::lround(width * s)));
    const int h = std::max(1, static_cast<int>(std::lround(height * s)));
    SDL_RWops* rw = SDL_RWFromFile(svg.c_str(), "rb");
    SDL_Surface* sized = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!sized) {
        reason = IMG_GetError();
        return false;
    }
    const bool saved = IMG_SavePNG(sized, png.c_str()) == 0;
    if (!saved) reason = IMG_GetError();
    SDL_FreeSurface(sized);
    return saved;
}

bool Copy(const fs::path& from, const fs::path& to, std::string& reason) {
    if (UpToDate(from, to)) return true;
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) reason = ec.message();
    return !ec;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s ASSETS OUT [--scale S]\n", argv[0]);
        return 2;
    }
    const fs::path assets = argv[1], out = argv[2];
    double scale = 1;
    for (int i = 3; i + 1 < argc; i += 2)
        if (std::string(argv[i]) == "--scale") scale = std::atof(argv[i + 1]);
    if (!(scale > 0) || scale > 8) {
        std::fprintf(stderr, "bake: --scale must lie between 0 and 8\n");
        return 2;
    }
    std::error_code ec;
    if (!fs::is_directory(assets, ec)) {
        std::fprintf(stderr, "bake: no assets folder %s\n", assets.c_str());
        return 1;
    }
    if (SDL_Init(0) != 0 || (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        std::fprintf(stderr, "bake: cannot start SDL_image: %s\n", SDL_GetError());
        return 1;
    }

    int faults = 0, pictures = 0, files = 0;
    nlohmann::json sizes = nlohmann::json::object();
    std::map<fs::path, fs::path> made;  // output -> source, so that two sources never meet
    for (const auto& item : fs::recursive_directory_iterator(assets)) {
        if (!item.is_regular_file()) continue;
        const fs::path relative = fs::relative(item.path(), assets);
        const bool svg = Lower(relative, ".svg");
        const fs::path target = out / "assets" / (svg ? fs::path(relative).replace_extension(".png") : relative);
        if (const auto [it, fresh] = made.emplace(target, relative); !fresh) {
            std::fprintf(stderr, "bake: %s and %s would both become %s\n", it->second.c_str(), relative.c_str(),
                         target.c_str());
            ++faults;
            continue;
        }
        fs::create_directories(target.parent_path(), ec);
        std::string reason;
        if (svg) {
            int w = 0, h = 0;
            if (Bake(item.path(), target, scale, w, h, reason)) {
                sizes[fs::relative(target, out / "assets").generic_string()] = {w, h};
                ++pictures;
                continue;
            }
        } else if (Copy(item.path(), target, reason)) {
            ++files;
            continue;
        }
        std::fprintf(stderr, "bake: %s: %s\n", relative.c_str(), reason.c_str());
        ++faults;
    }
    fs::create_directories(out / "fonts", ec);
    for (const char* font : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
        std::string reason;
        if (!Copy(fs::path(FontFolder) / font, out / "fonts" / font, reason)) {
            std::fprintf(stderr, "bake: font %s: %s\n", font, reason.c_str());
            ++faults;
        }
    }
    // The pack is marked changed only when a file in it is, so that the page is packed again
    // only then.
    const fs::path manifest = out / "assets" / "pictures.json";
    const std::string text = sizes.dump(1) + "\n";
    std::ifstream previous(manifest);
    const std::string old((std::istreambuf_iterator<char>(previous)), std::istreambuf_iterator<char>());
    if (old != text) {
        std::ofstream(manifest) << text;
        ++written;
    }
    if (written > 0) std::ofstream(out / ".changed") << written << "\n";
    std::printf("bake: %d pictures, %d other files into %s\n", pictures, files, out.c_str());
    IMG_Quit();
    SDL_Quit();
    return faults == 0 ? 0 : 1;
}
