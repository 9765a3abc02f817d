#ifdef __EMSCRIPTEN__
#include "platform/web/GlBatch.h"

#include <GLES2/gl2.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace foil {

namespace {

constexpr int MaxBatchVertices = 65535;
// Below this scale a picture drawn straight from its pixels starts to shimmer, and it samples its
// mipmaps instead. Above it (a picture is mostly drawn at nearly the size it was decoded at) it
// samples only its pixels: a software-rendering browser spends a quarter of each frame on the
// second level otherwise.
constexpr float TrilinearBelowScale = 0.7f;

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

}  // namespace

GlBatch::GlBatch(const bool useMipmaps) : mipmaps(useMipmaps) {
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
    const uint32_t pixel = PackRgba(255, 255, 255, 255);
    white = MakeTexture(1, 1, &pixel, false);
}

GlBatch::~GlBatch() {
    for (const auto& [texture, owned] : ownedTextures) glDeleteTextures(1, &owned->id);
    if (buffer) glDeleteBuffers(1, &buffer);
    if (indexBuffer) glDeleteBuffers(1, &indexBuffer);
    if (program) glDeleteProgram(program);
}

bool GlBatch::Ready(std::string* reason) {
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

bool GlBatch::Compiled() {
    if (linkChecked) return true;
    if (!parallelCompile) return true;
    constexpr GLenum CompletionStatus = 0x91B1;  // KHR_parallel_shader_compile
    GLint done = 0;
    glGetProgramiv(program, CompletionStatus, &done);
    return done != 0;
}

// ---------------------------------------------------------------------------------------------
// Frames and batches

void GlBatch::Begin(const int w, const int h, const int bw, const int bh) {
    width = std::max(1, w);
    height = std::max(1, h);
    bufferWidth = std::max(1, bw);
    bufferHeight = std::max(1, bh);
    frameOpen = false;
    items.clear();
}

// The frame's drawing starts on the first batch that goes to the browser: over the whole screen,
// or only over what changed since the last frame (the drawing buffer keeps its pixels).
void GlBatch::OpenFrame(const ScreenRect* damage) {
    frameOpen = true;
    // The screen's pixels map onto the buffer's through the viewport: the shaders keep drawing in
    // the screen's.
    glViewport(0, 0, bufferWidth, bufferHeight);
    if (damage) {
        // Outwards to whole pixels of the buffer: every piece is drawn, the scissor only bounds
        // where pixels may change.
        const double sx = static_cast<double>(bufferWidth) / width, sy = static_cast<double>(bufferHeight) / height;
        const int x0 = static_cast<int>(std::floor(damage->x * sx)), y0 = static_cast<int>(std::floor(damage->y * sy));
        const int x1 = static_cast<int>(std::ceil((damage->x + damage->w) * sx));
        const int y1 = static_cast<int>(std::ceil((damage->y + damage->h) * sy));
        glEnable(GL_SCISSOR_TEST);
        glScissor(x0, y0, x1 - x0, y1 - y0);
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

void GlBatch::End() {
    if (!frameOpen) {
        ScreenRect damage;
        const bool same = width == lastWidth && height == lastHeight && bufferWidth == lastBufferWidth &&
                          bufferHeight == lastBufferHeight && lastFrameDrawn;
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
    lastBufferWidth = bufferWidth;
    lastBufferHeight = bufferHeight;
    lastFrameDrawn = true;
}

void GlBatch::DropBatch() {
    draws.clear();
    vertexBytes.clear();
    indexData.clear();
    batchVertices = 0;
}

void GlBatch::Flush() {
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

bool GlBatch::Pending(const PaintTexture* texture) const {
    for (const Draw& draw : draws)
        if (draw.texture == texture) return true;
    return false;
}

void GlBatch::BeforeChange(const PaintTexture* texture) {
    if (Pending(texture)) Flush();
}

void GlBatch::Changed(PaintTexture* texture) { texture->stamp = ++stamps; }

void GlBatch::Triangles(PaintTexture* texture, const PaintVertex* vertices, const int vertexCount, const int* indices,
                        const int indexCount) {
    if (vertexCount <= 0 || indexCount <= 0 || vertexCount > MaxBatchVertices) return;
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

PaintTexture* GlBatch::MakeTexture(const int w, const int h, const void* rgba, const bool mipmapped) {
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

void GlBatch::Upload(PaintTexture* texture, const int x, const int y, const int w, const int h,
                     const uint32_t* pixels) {
    BeforeChange(texture);
    glBindTexture(GL_TEXTURE_2D, texture->id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

void GlBatch::MakeMipmaps(PaintTexture* texture) {
    glBindTexture(GL_TEXTURE_2D, texture->id);
    if (!mipmaps) return;
    glGenerateMipmap(GL_TEXTURE_2D);
    texture->mipmapped = true;
}

void GlBatch::DestroyTexture(PaintTexture* texture) {
    if (!texture) return;
    BeforeChange(texture);
    glDeleteTextures(1, &texture->id);
    ownedTextures.erase(texture);
}

}  // namespace foil
#endif
