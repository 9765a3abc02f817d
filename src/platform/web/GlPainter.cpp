#ifdef __EMSCRIPTEN__
#include "platform/web/GlPainter.h"
#include "platform/web/BakedPictures.h"

#include <GLES2/gl2.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include "platform/Engine.h"

namespace foil {

// A WebGL texture and its size; one with mipmaps also keeps the filter it samples with now. Its
// stamp is new whenever what a draw of it shows may have changed (made, or its pixels replaced).
struct PaintTexture {
    GLuint id = 0;
    int width = 0, height = 0;
    bool mipmapped = false;
    bool trilinear = false;
    uint64_t stamp = 0;
};

namespace {

constexpr uint64_t UnusedFrames = 600;       // about ten seconds
constexpr size_t MemoryBudget = 160u << 20;  // bytes of texture pixels
constexpr int PageSide = 1024;               // glyph atlas pages
constexpr size_t MaxPages = 4;
constexpr size_t MaxLayouts = 4096;
constexpr int MaxBatchVertices = 65535;
// Below this scale a picture drawn straight from its pixels starts to shimmer, and it samples its
// mipmaps instead. Above it (a picture is mostly drawn at nearly the size it was decoded at) it
// samples only its pixels: a software-rendering browser spends a quarter of each frame on the
// second level otherwise.
constexpr float TrilinearBelowScale = 0.7f;

enum Kind { PictureKind, RoundedKind, StreamingKind };

// Position (2 floats), colour (4 bytes), texture coordinates (2 floats).
constexpr int VertexBytes = 20;

const char* const VertexShader = R"(
attribute vec2 position;
attribute vec4 color;
attribute vec2 uv;
uniform vec2 screen;
varying vec4 vColor;
varying vec2 vUv;
void main() {
    gl_Position = vec4(position / screen * 2.0 - 1.0, 0.0, 1.0);
    vColor = color;
    vUv = uv;
})";

const char* const FragmentShader = R"(
precision mediump float;
uniform sampler2D picture;
varying vec4 vColor;
varying vec2 vUv;
void main() {
    gl_FragColor = texture2D(picture, vUv) * vColor;
})";

// Asking whether a shader compiled waits for the compiler; the question is put off to Ready(),
// so that the browser compiles while the game does other work.
GLuint Compile(const GLenum type, const char* source) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

uint8_t Channel(const float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

int ClampSide(const int pixels) { return ClampTextureSide(pixels); }

// The next code point of UTF-8 text; a broken sequence reads as one replacement character.
uint32_t NextCodepoint(const std::string& text, size_t& i) {
    const auto byte = [&](const size_t at) { return static_cast<uint8_t>(text[at]); };
    const uint8_t lead = byte(i++);
    if (lead < 0x80) return lead;
    int extra = 0;
    uint32_t code = 0;
    if ((lead & 0xE0) == 0xC0) extra = 1, code = lead & 0x1F;
    else if ((lead & 0xF0) == 0xE0) extra = 2, code = lead & 0x0F;
    else if ((lead & 0xF8) == 0xF0) extra = 3, code = lead & 0x07;
    else return 0xFFFD;
    for (int k = 0; k < extra; ++k) {
        if (i >= text.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
        code = (code << 6) | (byte(i++) & 0x3F);
    }
    return code;
}

// The whole file in one read (a character at a time costs tens of milliseconds for a font).
bool ReadBytes(const std::string& file, std::vector<unsigned char>& bytes) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    if (size <= 0) return false;
    bytes.resize(static_cast<size_t>(size));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    return in.gcount() == static_cast<std::streamsize>(size);
}

constexpr double PictureBudgetMs = 6;           // of each frame, for uploading pictures
constexpr int PicturePixelsPerFrame = 1 << 19;  // uploaded at most each frame, in bands of rows

// The page's pictures are bitmaps baked from the SVG sources. Each file is fetched once; a worker
// decodes it at the size asked and hands back its RGBA pixels, so that the page's own thread
// neither parses nor rasterises a picture; frames then upload the pixels a band of rows at a time.
// Without workers that can draw (an older browser), the page decodes them itself.
EM_JS(void, foil_picture_setup, (), {
    const p = Module.foilPictures = {loads: new Map(), loaded: new Set(), failed: new Set(), ready: [], pixels: new Map(),
                                     arriving: new Map(), worker: null, jobs: new Map(), nextJob: 1,
                                     toFetch: [], fetchTimer: 0};
    // One decode for the worker and the page: drawn at w x h, so that a browser that does not
    // resize as it decodes still hands back the size asked.
    const decodeInto = (canvas, blob, w, h) =>
        createImageBitmap(blob, {resizeWidth: w, resizeHeight: h, resizeQuality: "high"}).then((bitmap) => {
            const c = canvas.getContext("2d", {willReadFrequently: true});
            c.drawImage(bitmap, 0, 0, w, h);
            bitmap.close();
            return c.getImageData(0, 0, w, h).data;
        });
    const here = (blob, w, h) => decodeInto(Object.assign(document.createElement("canvas"), {width: w, height: h}), blob, w, h);
    const source = "const decodeInto = " + decodeInto + ";" +
        " onmessage = async (e) => { const {id, blob, w, h} = e.data; let data = null;" +
        " try { data = await decodeInto(new OffscreenCanvas(w, h), blob, w, h); } catch (error) {}" +
        " if (data) postMessage({id, data}, [data.buffer]); else postMessage({id, data: null}); };";
    try {
        if (typeof OffscreenCanvas === "function" && typeof Worker === "function") {
            p.worker = new Worker(URL.createObjectURL(new Blob([source], {type: "text/javascript"})));
            p.worker.onmessage = (e) => {
                const job = p.jobs.get(e.data.id);
                p.jobs.delete(e.data.id);
                if (job) job(e.data.data);
            };
        }
    } catch (e) {
        p.worker = null;
    }
    // The pixels of the file's blob at w x h; the worker's, or the page's where the worker cannot.
    p.decode = (blob, w, h) => {
        if (!p.worker) return here(blob, w, h);
        return new Promise((resolve) => {
            const id = p.nextJob++;
            p.jobs.set(id, resolve);
            p.worker.postMessage({id, blob, w, h});
        }).then((data) => data || here(blob, w, h));
    };
});

// Fetches start a few to a task of their own: starting one costs the page's thread about half a
// millisecond, and a first screen asks for dozens within one frame.
EM_JS(void, foil_picture_load, (const char* urlText), {
    const p = Module.foilPictures, url = UTF8ToString(urlText);
    if (p.loads.has(url)) return;
    const load = new Promise((resolve) => p.toFetch.push(() => resolve(fetch(url, {credentials: "same-origin"})
        .then((response) => { if (!response.ok) throw new Error(url); return response.blob(); }))));
    load.then(() => p.loaded.add(url), () => p.failed.add(url));
    p.loads.set(url, load);
    if (p.fetchTimer) return;
    const next = () => {
        p.fetchTimer = 0;
        for (let i = 0; i < 6 && p.toFetch.length > 0; ++i) p.toFetch.shift()();
        if (p.toFetch.length > 0) p.fetchTimer = setTimeout(next, 0);
    };
    p.fetchTimer = setTimeout(next, 0);
});

// Decodes the picture (loaded once) at w x h and queues its upload into the texture glName.
EM_JS(void, foil_picture_request_js, (const char* urlText, int glName, int w, int h), {
    const p = Module.foilPictures, url = UTF8ToString(urlText);
    p.loads.get(url).then((blob) => p.decode(blob, w, h))
        .then((data) => p.ready.push({glName, w, h, data, row: 0}), () => p.ready.push({glName, w, h, data: null, row: 0}));
});

// 1: loaded; 0: on its way, or pixels asked of it are (its load started now if it was not);
// -1: it cannot be loaded.
EM_JS(int, foil_picture_state_js, (const char* urlText), {
    const p = Module.foilPictures, url = UTF8ToString(urlText);
    if (p.failed.has(url)) return -1;
    return p.loaded.has(url) && !p.arriving.get(url) ? 1 : 0;
});

// Uploads decoded pictures, a band of rows at a time, until the time or the pixel budget is spent;
// writes (texture, ok) pairs for the pictures completed.
EM_JS(int, foil_picture_pump, (double budgetMs, int pixelBudget, int* done, int most), {
    const p = Module.foilPictures, start = performance.now();
    let n = 0, pixels = 0;
    while (p.ready.length > 0 && n < most && pixels < pixelBudget) {
        const job = p.ready[0];
        const texture = GL.textures[job.glName];
        if (!texture) {
            p.ready.shift();
            continue;
        }
        let ok = job.data ? 1 : 0;
        if (ok) {
            try {
                const rows = Math.max(1, Math.floor((pixelBudget - pixels) / job.w));
                const end = Math.min(job.h, job.row + rows);
                GLctx.bindTexture(GLctx.TEXTURE_2D, texture);
                GLctx.pixelStorei(GLctx.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
                GLctx.texSubImage2D(GLctx.TEXTURE_2D, 0, 0, job.row, job.w, end - job.row, GLctx.RGBA, GLctx.UNSIGNED_BYTE,
                                    new Uint8Array(job.data.buffer, job.row * job.w * 4, (end - job.row) * job.w * 4));
                pixels += (end - job.row) * job.w;
                job.row = end;
                if (job.row < job.h) break;
            } catch (e) {
                ok = 0;
            }
        }
        p.ready.shift();
        HEAP32[(done >> 2) + n * 2] = job.glName;
        HEAP32[(done >> 2) + n * 2 + 1] = ok;
        ++n;
        if (performance.now() - start > budgetMs) break;
    }
    return n;
});

// The picture at w x h as RGBA bytes once decoded; 0 until then (the first call starts it).
EM_JS(int, foil_picture_pixels_js, (const char* urlText, int w, int h, void* out), {
    const p = Module.foilPictures, url = UTF8ToString(urlText), key = url + " " + w + "x" + h;
    const data = p.pixels.get(key);
    if (data) {
        HEAPU8.set(data, out);
        p.pixels.delete(key);
        return 1;
    }
    if (data === undefined && !p.failed.has(url)) {
        p.pixels.set(key, null);
        p.arriving.set(url, (p.arriving.get(url) || 0) + 1);
        const settle = () => p.arriving.set(url, p.arriving.get(url) - 1);
        p.loads.get(url).then((blob) => p.decode(blob, w, h))
            .then((decoded) => { p.pixels.set(key, decoded); settle(); }, () => { p.pixels.delete(key); settle(); });
    }
    return 0;
});

void foil_picture_request(const char* url, const int glName, const int w, const int h) {
    foil_picture_load(url);
    foil_picture_request_js(url, glName, w, h);
}

int foil_picture_state(const char* url) {
    foil_picture_load(url);
    return foil_picture_state_js(url);
}

int foil_picture_pixels(const char* url, const int w, const int h, uint32_t* out) {
    foil_picture_load(url);
    return foil_picture_pixels_js(url, w, h, out);
}

}  // namespace

struct GlPainter::Font {
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
};

struct GlPainter::Glyph {
    int page = -1;       // -1: nothing to draw (a space)
    int x = 0, y = 0;    // in the page
    int w = 0, h = 0;
    int left = 0, top = 0;  // bitmap offset from the pen on the baseline
    float advance = 0;      // pixels
};

// A page of the glyph atlas, filled shelf by shelf.
struct GlPainter::Page {
    PaintTexture* texture = nullptr;
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
};

struct GlPainter::Entry {
    PaintTexture* texture = nullptr;
    uint64_t lastUsed = 0;
    bool pinned = false;  // streaming textures stay until their owner releases them
};

GlPainter::GlPainter(std::string dir, const std::string& fontsDir, const bool useMipmaps)
    : assetsDir(std::move(dir)), mipmaps(useMipmaps) {
    // Where the browser can say whether its compiler is done, the start asks that instead of
    // waiting for it.
    parallelCompile =
        emscripten_webgl_enable_extension(emscripten_webgl_get_current_context(), "KHR_parallel_shader_compile");
    vertexShader = Compile(GL_VERTEX_SHADER, VertexShader);
    fragmentShader = Compile(GL_FRAGMENT_SHADER, FragmentShader);
    program = glCreateProgram();
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    glBindAttribLocation(program, 0, "position");
    glBindAttribLocation(program, 1, "color");
    glBindAttribLocation(program, 2, "uv");
    glLinkProgram(program);
    glGenBuffers(1, &buffer);
    glGenBuffers(1, &indexBuffer);
    foil_picture_setup();
    const uint32_t pixel = PackRgba(255, 255, 255, 255);
    white = MakeTexture(1, 1, &pixel, false);

    const char* const names[2] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};
    for (int bold = 0; bold < 2; ++bold) {
        auto font = std::make_unique<Font>();
        if (ReadBytes(fontsDir + "/" + names[bold], font->bytes) &&
            stbtt_InitFont(&font->info, font->bytes.data(), stbtt_GetFontOffsetForIndex(font->bytes.data(), 0))) {
            stbtt_GetFontVMetrics(&font->info, &font->ascent, &font->descent, &font->lineGap);
            fonts[bold] = std::move(font);
        }
    }
}

// The baked pictures' own sizes: a picture may be baked larger than it is authored.
void GlPainter::ReadPictureSizes() {
    std::vector<unsigned char> manifest;
    if (ReadBytes(assetsDir + "/pictures.json", manifest)) {
        const nlohmann::json sizes = nlohmann::json::parse(manifest.begin(), manifest.end(), nullptr, false);
        if (sizes.is_object())
            for (const auto& [name, size] : sizes.items())
                if (size.is_array() && size.size() == 2 && size[0].is_number() && size[1].is_number())
                    nativeSizes[assetsDir + "/" + name] = {size[0].get<float>(), size[1].get<float>()};
    }
}

std::set<std::string, std::less<>> GlPainter::PictureNames() const {
    std::set<std::string, std::less<>> names;
    for (const auto& [file, size] : nativeSizes) names.insert(file.substr(assetsDir.size() + 1));
    return names;
}

GlPainter::~GlPainter() {
    for (auto& [file, entry] : pictures) {
        DestroyTexture(entry.shown);
        DestroyTexture(entry.coming);
    }
    for (auto& [key, entry] : textures) DestroyTexture(entry->texture);
    for (auto& page : pages) DestroyTexture(page->texture);
    DestroyTexture(white);
    if (buffer) glDeleteBuffers(1, &buffer);
    if (indexBuffer) glDeleteBuffers(1, &indexBuffer);
    if (program) glDeleteProgram(program);
}

bool GlPainter::Ready(std::string* reason) {
    if (!linkChecked) {
        linkChecked = true;
        GLint ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (ok) {
            screenLocation = glGetUniformLocation(program, "screen");
            textureLocation = glGetUniformLocation(program, "picture");
        } else {
            glDeleteProgram(program);
            program = 0;
        }
        glDeleteShader(vertexShader);
        glDeleteShader(fragmentShader);
    }
    if (program) return true;
    if (reason) *reason = "the WebGL shaders could not be built";
    return false;
}

bool GlPainter::Compiled() {
    if (linkChecked) return true;
    if (!parallelCompile) return true;
    constexpr GLenum CompletionStatus = 0x91B1;  // KHR_parallel_shader_compile
    GLint done = 0;
    glGetProgramiv(program, CompletionStatus, &done);
    return done != 0;
}

void GlPainter::BeginPrepare(const double budgetMs) {
    preparing = true;
    deferred = false;
    prepareUntil = emscripten_get_now() + budgetMs;
}

bool GlPainter::EndPrepare() {
    preparing = false;
    return !deferred;
}

// In a preparing pass, whether its time is up; what is not made now is made in the next pass.
bool GlPainter::OutOfTime() {
    if (!preparing) return false;
    if (!deferred && emscripten_get_now() > prepareUntil) deferred = true;
    return deferred;
}

void GlPainter::LogOnce(const std::string& what) {
    if (!failed.insert(what).second) return;
    if (log) log->Error(what);
    else Log::ToStandardError({LogLevel::Error, what});
}

// ---------------------------------------------------------------------------------------------
// Frames and batches

void GlPainter::Begin(const int w, const int h) {
    width = std::max(1, w);
    height = std::max(1, h);
    ++frame;
    frameOpen = false;
    items.clear();
    PumpPictures();
}

// The frame's drawing starts on the first batch that goes to the browser: over the whole screen,
// or only over what changed since the last frame (the drawing buffer keeps its pixels).
void GlPainter::OpenFrame(const ScreenRect* damage) {
    frameOpen = true;
    glViewport(0, 0, width, height);
    if (damage) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(damage->x, damage->y, damage->w, damage->h);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    // The SDL renderer's blending: colour over by alpha, alpha accumulated.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glUseProgram(program);
    glUniform2f(screenLocation, static_cast<float>(width), static_cast<float>(height));
    glUniform1i(textureLocation, 0);
    glActiveTexture(GL_TEXTURE0);
}

void GlPainter::End() {
    if (!frameOpen) {
        ScreenRect damage;
        const bool same = width == lastWidth && height == lastHeight && lastFrameDrawn;
        const Damage found = same ? FindDamage(lastItems, items, width, height, damage) : Damage::Whole;
        // Nothing changed: the screen keeps what it shows, and the browser is handed nothing.
        if (found == Damage::None) DropBatch();
        else OpenFrame(found == Damage::Part ? &damage : nullptr);
    }
    Flush();
    if (frameOpen) glDisable(GL_SCISSOR_TEST);
    lastItems.swap(items);
    lastWidth = width;
    lastHeight = height;
    lastFrameDrawn = true;
    size_t bytes = 0;
    // A picture unused for a while goes; one on its way stays until it has arrived.
    for (auto it = pictures.begin(); it != pictures.end();) {
        PictureEntry& entry = it->second;
        if (!entry.coming && !entry.failed && frame - entry.lastUsed > UnusedFrames) {
            DestroyTexture(entry.shown);
            it = pictures.erase(it);
            continue;
        }
        if (entry.shown) bytes += static_cast<size_t>(entry.shown->width) * static_cast<size_t>(entry.shown->height) * 4;
        ++it;
    }
    std::vector<std::pair<uint64_t, decltype(textures)::key_type>> byAge;
    for (auto it = textures.begin(); it != textures.end();) {
        Entry& entry = *it->second;
        if (!entry.pinned && frame - entry.lastUsed > UnusedFrames) {
            DestroyTexture(entry.texture);
            it = textures.erase(it);
            continue;
        }
        bytes += static_cast<size_t>(entry.texture->width) * static_cast<size_t>(entry.texture->height) * 4;
        if (!entry.pinned && entry.lastUsed != frame) byAge.emplace_back(entry.lastUsed, it->first);
        ++it;
    }
    if (bytes <= MemoryBudget) return;
    std::sort(byAge.begin(), byAge.end());
    for (const auto& [age, key] : byAge) {
        if (bytes <= MemoryBudget * 3 / 4) break;
        const auto it = textures.find(key);
        bytes -= static_cast<size_t>(it->second->texture->width) * static_cast<size_t>(it->second->texture->height) * 4;
        DestroyTexture(it->second->texture);
        textures.erase(it);
    }
}

void GlPainter::DropBatch() {
    draws.clear();
    vertexBytes.clear();
    indexData.clear();
    batchVertices = 0;
}

void GlPainter::Flush() {
    if (draws.empty() || !program) {
        DropBatch();
        return;
    }
    // A batch that must go before the frame's end (a texture it reads is about to change) goes
    // over the whole screen: what the rest of the frame changes is not known yet.
    if (!frameOpen) OpenFrame(nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBytes.size()), vertexBytes.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexData.size() * sizeof(uint16_t)), indexData.data(),
                 GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, VertexBytes, reinterpret_cast<const void*>(0));
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, VertexBytes, reinterpret_cast<const void*>(8));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, VertexBytes, reinterpret_cast<const void*>(12));
    for (const Draw& draw : draws) {
        if (draw.indexCount == 0) continue;
        PaintTexture* texture = draw.texture ? draw.texture : white;
        glBindTexture(GL_TEXTURE_2D, texture->id);
        if (texture->mipmapped && texture->trilinear != draw.shrunk) {
            texture->trilinear = draw.shrunk;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, draw.shrunk ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
        }
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(draw.indexCount), GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(draw.firstIndex * sizeof(uint16_t)));
    }
    DropBatch();
}

bool GlPainter::Pending(const PaintTexture* texture) const {
    for (const Draw& draw : draws)
        if (draw.texture == texture) return true;
    return false;
}

void GlPainter::Triangles(PaintTexture* texture, const PaintVertex* vertices, const int vertexCount,
                          const int* indices, const int indexCount) {
    if (preparing || vertexCount <= 0 || indexCount <= 0 || vertexCount > MaxBatchVertices) return;
    if (batchVertices + vertexCount > MaxBatchVertices) Flush();
    // A picture drawn at two scales is two draws, each sampled as its scale needs.
    bool shrunk = false;
    if (texture && texture->mipmapped && indexCount >= 3) {
        const auto vertex = [&](const int i) -> const PaintVertex& {
            return vertices[std::clamp(indices[i], 0, vertexCount - 1)];
        };
        shrunk = TextureShrink(vertex(0), vertex(1), vertex(2), texture->width, texture->height) < TrilinearBelowScale;
    }
    if (draws.empty() || draws.back().texture != texture || draws.back().shrunk != shrunk)
        draws.push_back({texture, indexData.size(), 0, shrunk});
    // The piece as the next frame compares it: its texture's stamp, its triangles and its bounds.
    PaintPiece piece;
    piece.stamp = texture ? texture->stamp : 0;
    piece.x0 = piece.y0 = std::numeric_limits<float>::max();
    piece.x1 = piece.y1 = -std::numeric_limits<float>::max();
    const size_t at = vertexBytes.size();
    vertexBytes.resize(at + static_cast<size_t>(vertexCount) * VertexBytes);
    uint8_t* out = vertexBytes.data() + at;
    for (int i = 0; i < vertexCount; ++i, out += VertexBytes) {
        const PaintVertex& v = vertices[i];
        piece.x0 = std::min(piece.x0, v.position.x);
        piece.y0 = std::min(piece.y0, v.position.y);
        piece.x1 = std::max(piece.x1, v.position.x);
        piece.y1 = std::max(piece.y1, v.position.y);
        const float xy[2] = {v.position.x, v.position.y};
        const uint8_t rgba[4] = {Channel(v.color.r), Channel(v.color.g), Channel(v.color.b), Channel(v.color.a)};
        const float uv[2] = {v.uv.x, v.uv.y};
        std::memcpy(out, xy, 8);
        std::memcpy(out + 8, rgba, 4);
        std::memcpy(out + 12, uv, 8);
    }
    const size_t before = indexData.size();
    for (int i = 0; i < indexCount; ++i) {
        const int index = indices[i];
        if (index < 0 || index >= vertexCount) continue;
        indexData.push_back(static_cast<uint16_t>(batchVertices + index));
    }
    draws.back().indexCount += indexData.size() - before;
    batchVertices += vertexCount;

    uint64_t hash = 14695981039346656037ull;
    const auto mix = [&hash](const void* bytes, const size_t n) {
        for (size_t i = 0; i < n; ++i) hash = (hash ^ static_cast<const uint8_t*>(bytes)[i]) * 1099511628211ull;
    };
    mix(vertexBytes.data() + at, static_cast<size_t>(vertexCount) * VertexBytes);
    mix(indices, static_cast<size_t>(indexCount) * sizeof(int));
    piece.hash = hash;
    items.push_back(piece);
}

// ---------------------------------------------------------------------------------------------
// Textures

PaintTexture* GlPainter::MakeTexture(const int w, const int h, const void* rgba, const bool mipmapped) {
    auto owned = std::make_unique<PaintTexture>(PaintTexture{0, w, h});
    PaintTexture* texture = owned.get();
    ownedTextures.emplace(texture, std::move(owned));
    texture->stamp = ++stamps;
    glGenTextures(1, &texture->id);
    glBindTexture(GL_TEXTURE_2D, texture->id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // A picture drawn far smaller than it was baked stays smooth only with mipmaps.
    if (mipmapped && mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
        texture->mipmapped = true;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    return texture;
}

void GlPainter::DestroyTexture(PaintTexture* texture) {
    if (!texture) return;
    if (Pending(texture)) Flush();
    glDeleteTextures(1, &texture->id);
    ownedTextures.erase(texture);
}

PaintTexture* GlPainter::Remember(const int kind, const std::string& name, const int w, const int h, const void* owner,
                                  PaintTexture* texture, const bool pinned) {
    if (!texture) return nullptr;
    auto entry = std::make_unique<Entry>();
    entry->texture = texture;
    entry->lastUsed = frame;
    entry->pinned = pinned;
    textures[{kind, name, w, h, owner}] = std::move(entry);
    return texture;
}

PaintTexture* GlPainter::Lookup(const int kind, const std::string& name, const int w, const int h, const void* owner) {
    const auto it = textures.find({kind, name, w, h, owner});
    if (it == textures.end()) return nullptr;
    it->second->lastUsed = frame;
    return it->second->texture;
}

// ---------------------------------------------------------------------------------------------
// Pictures: the page fetches each picture's bitmap when it is first drawn and has it decoded at
// the size it is drawn (never larger than it was baked); until it is uploaded the picture is not
// drawn, and a picture drawn larger than it was decoded keeps its old pixels until the new ones
// are up.

// The smallest bitmap baked from the SVG file that holds w x h pixels.
std::string GlPainter::PictureUrl(const std::string& file, const int w, const int h) {
    const std::string url = !file.empty() && file[0] == '/' ? file.substr(1) : file;
    const Vec2 authored = NativeSize(file);
    if (authored.x <= 0 || authored.y <= 0) return baked::File(url);
    return baked::File(url, baked::DivisionFor(authored.x, authored.y, w, h));
}

PaintTexture* GlPainter::Picture(const std::string& file, const int w, const int h) {
    PictureEntry& entry = pictures[file];
    entry.lastUsed = frame;
    if (entry.failed) return nullptr;
    int wantW = ClampSide(w), wantH = ClampSide(h);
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
        // A little more than asked, so that a picture that grows is not rasterised every frame.
        const int rw = std::min(QuantiseTextureSide(wantW + wantW / 5), mostW),
                  rh = std::min(QuantiseTextureSide(wantH + wantH / 5), mostH);
        entry.coming = MakeTexture(rw, rh, nullptr, false);
        comingPictures[entry.coming->id] = file;
        foil_picture_request(PictureUrl(file, rw, rh).c_str(), static_cast<int>(entry.coming->id), rw, rh);
    }
    return entry.shown;
}

void GlPainter::PumpPictures() {
    constexpr int Most = 16;
    int done[Most * 2];
    const int count = foil_picture_pump(PictureBudgetMs, PicturePixelsPerFrame, done, Most);
    for (int i = 0; i < count; ++i) {
        const auto it = comingPictures.find(static_cast<GLuint>(done[i * 2]));
        if (it == comingPictures.end()) continue;
        PictureEntry& entry = pictures[it->second];
        PaintTexture* texture = entry.coming;
        entry.coming = nullptr;
        const std::string file = it->second;
        comingPictures.erase(it);
        if (!texture) continue;
        if (!done[i * 2 + 1]) {
            DestroyTexture(texture);
            entry.failed = true;
            LogOnce("cannot load picture " + file);
            continue;
        }
        glBindTexture(GL_TEXTURE_2D, texture->id);
        if (mipmaps) {
            glGenerateMipmap(GL_TEXTURE_2D);
            texture->mipmapped = true;
        }
        if (entry.shown) DestroyTexture(entry.shown);
        entry.shown = texture;
    }
}

Vec2 GlPainter::NativeSize(const std::string& file) {
    if (const auto it = nativeSizes.find(file); it != nativeSizes.end()) return it->second;
    return {};
}

bool GlPainter::PicturePixels(const std::string& file, const int w, const int h, std::vector<uint32_t>& rgba) {
    if (w <= 0 || h <= 0) return false;
    std::vector<uint32_t> out(static_cast<size_t>(w) * static_cast<size_t>(h));
    pixelsUrl[file] = PictureUrl(file, w, h);
    if (foil_picture_pixels(pixelsUrl[file].c_str(), w, h, out.data()) != 1) return false;
    rgba = std::move(out);
    return true;
}

bool GlPainter::PictureArriving(const std::string& file) {
    const auto asked = pixelsUrl.find(file);
    return foil_picture_state((asked != pixelsUrl.end() ? asked->second : PictureUrl(file, 1, 1)).c_str()) == 0;
}

PaintTexture* GlPainter::RoundedRect(int w, int h, int radius) {
    w = QuantiseTextureSide(w);
    h = QuantiseTextureSide(h);
    radius = std::clamp(radius, 0, std::min(w, h) / 2);
    const std::string name = std::to_string(radius);
    if (PaintTexture* found = Lookup(RoundedKind, name, w, h, nullptr)) return found;
    if (OutOfTime()) return nullptr;
    const std::vector<uint32_t> pixels = RoundedRectPixels(w, h, radius);
    return Remember(RoundedKind, name, w, h, nullptr, MakeTexture(w, h, pixels.data(), false), false);
}

PaintTexture* GlPainter::Streaming(const void* owner, int w, int h, bool& fresh) {
    fresh = false;
    w = ClampSide(w);
    h = ClampSide(h);
    const auto key = std::make_tuple(static_cast<int>(StreamingKind), std::string{}, 0, 0, owner);
    if (const auto it = textures.find(key); it != textures.end()) {
        PaintTexture* texture = it->second->texture;
        if (texture->width == w && texture->height == h) {
            it->second->lastUsed = frame;
            return texture;
        }
        DestroyTexture(texture);
        textures.erase(it);
    }
    fresh = true;
    return Remember(StreamingKind, {}, 0, 0, owner, MakeTexture(w, h, nullptr, false), true);
}

void GlPainter::Upload(PaintTexture* texture, const int x, const int y, const int w, const int h,
                       const uint32_t* pixels, const int pitch) {
    if (!texture || w <= 0 || h <= 0) return;
    // Pending triangles drawn with the texture must see its pixels as they were.
    if (Pending(texture)) Flush();
    texture->stamp = ++stamps;
    glBindTexture(GL_TEXTURE_2D, texture->id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    const int rowBytes = w * 4;
    if (pitch == rowBytes) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        return;
    }
    // WebGL 1 cannot skip the rest of a row: the rectangle is packed first.
    std::vector<uint32_t> packed(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int row = 0; row < h; ++row)
        std::memcpy(packed.data() + static_cast<size_t>(row) * static_cast<size_t>(w),
                    reinterpret_cast<const uint8_t*>(pixels) + static_cast<ptrdiff_t>(row) * pitch,
                    static_cast<size_t>(rowBytes));
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, packed.data());
}

void GlPainter::Release(const void* owner) {
    const auto key = std::make_tuple(static_cast<int>(StreamingKind), std::string{}, 0, 0, owner);
    if (const auto it = textures.find(key); it != textures.end()) {
        DestroyTexture(it->second->texture);
        textures.erase(it);
    }
}

// ---------------------------------------------------------------------------------------------
// Text

GlPainter::Font* GlPainter::FontOf(const bool bold) {
    Font* font = fonts[bold ? 1 : 0].get();
    if (!font) LogOnce(std::string("cannot open font ") + (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf"));
    return font;
}

int GlPainter::LineSkip(const bool bold, const int pixelSize) {
    const Font* font = FontOf(bold);
    if (!font || pixelSize <= 0) return 0;
    const float scale = stbtt_ScaleForMappingEmToPixels(&font->info, static_cast<float>(pixelSize));
    return std::max(1, static_cast<int>(std::ceil((font->ascent - font->descent + font->lineGap) * scale)));
}

void GlPainter::ResetAtlas() {
    // Triangles already batched read the old glyphs.
    Flush();
    for (auto& page : pages) DestroyTexture(page->texture);
    pages.clear();
    glyphs.clear();
    lines.clear();
    ++atlasGeneration;
}

const GlPainter::Glyph* GlPainter::GlyphOf(const bool bold, const int pixelSize, const uint32_t codepoint) {
    const auto key = std::make_tuple(bold, pixelSize, codepoint);
    if (const auto it = glyphs.find(key); it != glyphs.end()) return it->second.get();
    Font* font = FontOf(bold);
    if (!font || OutOfTime()) return nullptr;
    const float scale = stbtt_ScaleForMappingEmToPixels(&font->info, static_cast<float>(pixelSize));
    auto glyph = std::make_unique<Glyph>();
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&font->info, static_cast<int>(codepoint), &advance, &bearing);
    glyph->advance = static_cast<float>(advance) * scale;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBox(&font->info, static_cast<int>(codepoint), scale, scale, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    if (w > 0 && h > 0 && w + 2 <= PageSide && h + 2 <= PageSide) {
        // A pixel of space around each glyph, so that smooth sampling never reads a neighbour.
        Page* page = pages.empty() ? nullptr : pages.back().get();
        if (page && page->shelfX + w + 2 > PageSide) {
            page->shelfY += page->shelfHeight;
            page->shelfX = 0;
            page->shelfHeight = 0;
        }
        if (!page || page->shelfY + h + 2 > PageSide) {
            if (pages.size() >= MaxPages) {
                ResetAtlas();
                return GlyphOf(bold, pixelSize, codepoint);
            }
            // The page starts empty: each glyph brings its own ring of clear pixels.
            auto fresh = std::make_unique<Page>();
            fresh->texture = MakeTexture(PageSide, PageSide, nullptr, false);
            pages.push_back(std::move(fresh));
            page = pages.back().get();
        }
        // The bitmap inside a pixel of clear white, so that smooth sampling at its edges blends
        // towards white, never towards whatever else the page holds.
        const int pw = w + 2, ph = h + 2;
        std::vector<unsigned char> coverage(static_cast<size_t>(pw) * static_cast<size_t>(ph), 0);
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
        if (Pending(page->texture)) Flush();
        glBindTexture(GL_TEXTURE_2D, page->texture->id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexSubImage2D(GL_TEXTURE_2D, 0, glyph->x - 1, glyph->y - 1, pw, ph, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        page->shelfX += w + 2;
        page->shelfHeight = std::max(page->shelfHeight, h + 2);
    }
    return glyphs.emplace(key, std::move(glyph)).first->second.get();
}

const TextLineLayout& GlPainter::TextLine(const std::string& text, const bool bold, const int pixelSize) {
    return SetLine(text, bold, pixelSize, true);
}

const TextLineLayout& GlPainter::SetLine(const std::string& text, const bool bold, const int pixelSize,
                                         const bool mayRetry) {
    if (text.empty() || pixelSize <= 0) return noLine;
    const auto key = std::make_tuple(text, bold, pixelSize);
    if (const auto it = lines.find(key); it != lines.end()) return it->second;
    Font* font = FontOf(bold);
    if (!font) return noLine;
    if (lines.size() >= MaxLayouts) lines.clear();
    const float scale = stbtt_ScaleForMappingEmToPixels(&font->info, static_cast<float>(pixelSize));
    const int ascent = static_cast<int>(std::ceil(static_cast<float>(font->ascent) * scale));
    const int generation = atlasGeneration;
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
        if (!glyph) return noLine;
        // The atlas was emptied to make room: the line starts again on the fresh pages, once (a
        // line that alone fills the atlas is not drawn).
        if (atlasGeneration != generation) return mayRetry ? SetLine(text, bold, pixelSize, false) : noLine;
        if (glyph->page >= 0) {
            const float x = std::round(pen) + static_cast<float>(glyph->left);
            const float y = static_cast<float>(ascent + glyph->top);
            const float side = static_cast<float>(PageSide);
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
    if (layout.pieces.empty()) layout.pieces.push_back({white, 0, 0, 0, 0, 0, 0, 0, 0});
    return lines.emplace(key, std::move(layout)).first->second;
}

int GlPainter::Width(const std::string& text, const bool bold, const int pixelSize) {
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

const std::vector<std::string>& GlPainter::Wrapped(const std::string& text, const bool bold, const int pixelSize,
                                                   const int maxWidth) {
    const auto key = std::make_tuple(text, bold, pixelSize, maxWidth);
    if (const auto it = layouts.find(key); it != layouts.end()) return it->second;
    static const std::vector<std::string> notYet;
    if (OutOfTime()) return notYet;
    if (layouts.size() >= MaxLayouts) layouts.clear();
    std::vector<std::string>& wrapped = layouts[key];
    wrapped = BreakLines(text, maxWidth, [&](const std::string& s) { return Width(s, bold, pixelSize); });
    return wrapped;
}

}  // namespace foil
#endif
