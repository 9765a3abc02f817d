/*
 * Reads content files under a byte limit and refuses text or pictures that would cost too much to
 * process. For pictures, the file name decides between SVG and bitmap, which selects both the
 * limit for reading and the check run on the bytes afterwards. JSON nesting is a separate check on
 * text the caller already holds. The checks scan raw characters without building a document, and
 * no state is kept between calls. A refusal returns false and sets the reason; on success the
 * reason is left untouched.
 */
#include "platform/ContentLimits.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

namespace foil {

namespace {

// Wording for a refusal, used once a regular file has been ruled out. A symlink needs no case,
// because opening follows it and the mode is that of its destination.
const char* KindOf(const mode_t mode) {
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a plain file";
}

std::string TooMany(const uint64_t found, const char* what, const uint64_t limit) {
    return std::to_string(found) + " " + what + ", more than the " + std::to_string(limit) + " a picture may have";
}

bool IsDigit(const char c) { return c >= '0' && c <= '9'; }

// Numbers in a run of text as a drawing reads them: "1.5.5" is two, "-3" one.
size_t CountNumbers(const std::string_view text) {
    // The count rises at the first digit of each number. Any character but a digit or a point ends
    // the number, so "1e5" counts as two.
    size_t count = 0;
    bool inNumber = false, seenDot = false;
    for (const char c : text) {
        if (IsDigit(c)) {
            if (!inNumber) ++count;
            inNumber = true;
        } else if (c == '.') {
            if (inNumber && seenDot) inNumber = false;  // a second point starts the next number
            seenDot = true;
        } else {
            inNumber = false;
            seenDot = false;
        }
    }
    return count;
}

// The value of each attribute named d or points (path data, polygon points): one shape each.
template <class F>
void EachShape(const std::string_view text, F&& shape) {
    for (size_t i = 0; i < text.size(); ++i) {
        size_t nameLength = 0;
        if (text.compare(i, 1, "d") == 0) nameLength = 1;
        else if (text.compare(i, 6, "points") == 0) nameLength = 6;
        else continue;
        // The name must follow white space, otherwise the end of id="x" would be taken for a d
        // attribute.
        if (i == 0 || !std::isspace(static_cast<unsigned char>(text[i - 1]))) continue;
        size_t at = i + nameLength;
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
        if (at >= text.size() || text[at] != '=') continue;
        ++at;
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
        if (at >= text.size() || (text[at] != '"' && text[at] != '\'')) continue;
        // The value ends at the same kind of quote that opened it; without one it runs to the end
        // of the text.
        const size_t end = text.find(text[at], at + 1);
        const size_t stop = end == std::string_view::npos ? text.size() : end;
        shape(text.substr(at + 1, stop - at - 1));
        // Continues after the value, so nothing inside it is mistaken for another attribute.
        i = stop;
    }
}

// A transform whose list of numbers never closes ("rotate(10"): the picture library reads past
// the end of such a value, so a picture with one is refused rather than drawn. Seen in attributes
// and in style text alike: the parenthesis must close before the value ends.
bool UnclosedTransform(const std::string_view text, std::string& which) {
    for (const std::string_view name : {"matrix", "translate", "scale", "rotate", "skewX", "skewY"}) {
        for (size_t at = text.find(name); at != std::string_view::npos; at = text.find(name, at + 1)) {
            size_t open = at + name.size();
            while (open < text.size() && std::isspace(static_cast<unsigned char>(text[open]))) ++open;
            // The name alone may be part of an id or a word; only one followed by a parenthesis is
            // a transform.
            if (open >= text.size() || text[open] != '(') continue;
            // Whichever of these characters comes first decides: "rotate(10)" reaches the
            // parenthesis and passes, while "rotate(10" followed by a quote is refused.
            const size_t end = text.find_first_of(")\"'<>;", open + 1);
            if (end == std::string_view::npos || text[end] != ')') {
                which = std::string(name);
                return true;
            }
        }
    }
    return false;
}

// The caller must make sure that four bytes exist from this position. Going through unsigned char
// keeps bytes of 0x80 and above from extending their sign; 00 00 04 38 gives 1080.
uint32_t BigEndian32(const std::string_view bytes, const size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}

}  // namespace

bool ReadContentFile(const std::string& path, const size_t maxBytes, std::string& bytes, std::string& reason) {
    bytes.clear();
    // Not blocking: opening a FIFO for reading would otherwise wait for a writer forever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reason = errno == ENOENT ? "no such file" : std::string("cannot open it: ") + std::strerror(errno);
        return false;
    }
    struct stat status {};
    // Asks about the open descriptor, not the path, so the checks and the read concern the same
    // file even if the path is replaced meanwhile.
    bool ok = ::fstat(fd, &status) == 0;
    if (!ok) reason = std::string("cannot read it: ") + std::strerror(errno);
    else if (!S_ISREG(status.st_mode)) {
        reason = std::string("not a regular file (") + KindOf(status.st_mode) + ")";
        ok = false;
    } else if (static_cast<uint64_t>(status.st_size) > maxBytes) {
        reason = std::to_string(status.st_size) + " bytes, more than the " + std::to_string(maxBytes) +
                 " a file of its kind may have";
        ok = false;
    }
    if (ok) {
        // One read of the whole file where it can be; a file that grows meanwhile is cut at the
        // limit and refused.
        bytes.resize(static_cast<size_t>(status.st_size) + 1);
        // The buffer has one byte to spare, so a file of 100 bytes is read into 101 and the next
        // read finds the end without growing it.
        size_t got = 0;
        while (ok && got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            // A signal interrupted the read before it got anything; try again.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                reason = std::string("cannot read it: ") + std::strerror(errno);
                ok = false;
            } else if (n == 0) {
                break;
            } else {
                got += static_cast<size_t>(n);
                if (got > maxBytes) {
                    reason = "more than the " + std::to_string(maxBytes) + " bytes a file of its kind may have";
                    ok = false;
                } else if (got == bytes.size()) {
                    // The size is at most maxBytes here, so the buffer always grows. Stopping at
                    // maxBytes + 1 is enough, as one byte too many proves the file too large.
                    bytes.resize(std::min(bytes.size() * 2, maxBytes + 1));
                }
            }
        }
        // Trims the spare byte, and also the rest if the file shrank after its size was taken.
        bytes.resize(ok ? got : 0);
    }
    ::close(fd);
    if (!ok) bytes.clear();
    return ok;
}

// Brackets are counted, not matched by kind. With a maxDepth of 2, "[[" passes and the third "["
// is refused.
bool JsonNestingWithin(const std::string_view text, const int maxDepth, std::string& reason) {
    int depth = 0;
    size_t line = 1;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (c == '\n') ++line;
        if (inString) {
            // An escaped character never ends the string, so brackets after \" are still skipped
            // as text.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '{' || c == '[') {
            if (++depth > maxDepth) {
                reason = "line " + std::to_string(line) + ": nested more than " + std::to_string(maxDepth) + " levels deep";
                return false;
            }
        } else if ((c == '}' || c == ']') && depth > 0) {
            // Stray closing brackets do not take the depth below zero, where they would hide later
            // nesting.
            --depth;
        }
    }
    return true;
}

bool SvgWithinLimits(const std::string_view text, std::string& reason) {
    // Comes first, so that the scans below run over text of bounded length.
    if (text.size() > ContentLimits::SvgBytes) {
        reason = std::to_string(text.size()) + " bytes, more than the " + std::to_string(ContentLimits::SvgBytes) +
                 " an SVG may have";
        return false;
    }
    // Counts opening tags only: "</g>", "<!--" and "<?xml" have no letter after the "<".
    size_t elements = 0;
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '<' && std::isalpha(static_cast<unsigned char>(text[i + 1]))) ++elements;
    if (elements > ContentLimits::SvgElements) {
        reason = TooMany(elements, "elements", ContentLimits::SvgElements);
        return false;
    }
    // Counts digits anywhere in the text, including those in ids and colours, not just
    // coordinates.
    if (const size_t numbers = CountNumbers(text); numbers > ContentLimits::SvgNumbers) {
        reason = TooMany(numbers, "numbers", ContentLimits::SvgNumbers);
        return false;
    }
    if (std::string which; UnclosedTransform(text, which)) {
        reason = "a " + which + "( transform that does not close, which the picture library reads past";
        return false;
    }
    size_t largest = 0;
    uint64_t work = 0;
    EachShape(text, [&](const std::string_view shape) {
        const size_t n = CountNumbers(shape);
        largest = std::max(largest, n);
        // Squares are summed per shape: one shape of 4000 numbers gives exactly the 16,000,000
        // allowed, and two of them are refused. The limit on all numbers above keeps the sum far
        // inside 64 bits.
        work += static_cast<uint64_t>(n) * n;
    });
    // Tested before the sum, since a shape over this limit exceeds that one too and this reason is
    // more precise.
    if (largest > ContentLimits::SvgShapeNumbers) {
        reason = "a shape of " + std::to_string(largest) + " coordinates, more than the " +
                 std::to_string(ContentLimits::SvgShapeNumbers) + " one shape may have";
        return false;
    }
    if (work > ContentLimits::SvgShapeWork) {
        reason = "shapes too complex to draw in time (" + std::to_string(work) + " squared coordinates, more than " +
                 std::to_string(ContentLimits::SvgShapeWork) + ")";
        return false;
    }
    return true;
}

bool BitmapWithinLimits(const std::string_view bytes, std::string& reason) {
    if (bytes.size() > ContentLimits::PictureBytes) {
        reason = std::to_string(bytes.size()) + " bytes, more than the " + std::to_string(ContentLimits::PictureBytes) +
                 " a picture may have";
        return false;
    }
    static constexpr std::string_view PngSignature("\x89PNG\r\n\x1a\n", 8);
    // The 24 bytes are the signature, the first chunk's length and its name, then width and height
    // at 16 and 20. Bytes that do not start this way are held to the size limit only.
    if (bytes.size() >= 24 && bytes.substr(0, 8) == PngSignature && bytes.substr(12, 4) == "IHDR") {
        const uint32_t w = BigEndian32(bytes, 16), h = BigEndian32(bytes, 20);
        // Both tests count: 8192 x 2048 is just within the pixel limit, while 8192 x 4096 has
        // allowed sides but too many pixels.
        if (w > ContentLimits::PictureSide || h > ContentLimits::PictureSide ||
            static_cast<uint64_t>(w) * h > ContentLimits::PicturePixels) {
            reason = "declared as " + std::to_string(w) + " x " + std::to_string(h) + " pixels, more than the " +
                     std::to_string(ContentLimits::PictureSide) + " a side (and " +
                     std::to_string(ContentLimits::PicturePixels) + " in all) a picture may have";
            return false;
        }
    }
    return true;
}

bool IsSvgFile(const std::string_view file) {
    if (file.size() < 4) return false;
    const std::string_view ext = file.substr(file.size() - 4);
    return std::equal(ext.begin(), ext.end(), ".svg", [](const char a, const char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
}

bool ReadPictureFile(const std::string& path, std::string& bytes, std::string& reason) {
    const bool svg = IsSvgFile(path);
    if (!ReadContentFile(path, svg ? ContentLimits::SvgBytes : ContentLimits::PictureBytes, bytes, reason)) return false;
    const bool ok = svg ? SvgWithinLimits(bytes, reason) : BitmapWithinLimits(bytes, reason);
    // Leaves the caller no refused content, as ReadContentFile does for its own refusals.
    if (!ok) bytes.clear();
    return ok;
}

}  // namespace foil
