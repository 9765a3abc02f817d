/*
 * Puts the bytes in a partial file, syncs and closes it, then renames it over the target, so the
 * path shows either the old content or all of the new. Failures after the open remove the partial
 * file.
 */
#include "platform/FileWrite.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace foil {

namespace fs = std::filesystem;

namespace {

// Reads errno, so it must run before another call can change it.
std::string Reason() { return std::strerror(errno); }

// write may take only part of the bytes: 4 of 10 leaves 6 for the next round.
bool WriteAll(const int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            // A write of zero bytes sets no errno, so one is supplied for the message.
            if (written == 0) errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

}  // namespace

bool WriteFileWhole(const std::string& path, const std::string_view bytes, std::string& error) {
    if (path.empty()) {
        error = "no file named";
        return false;
    }
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    // A device or a pipe cannot take a file's place, and renaming over one would replace it.
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        error = "cannot write " + path + ": it is not a regular file";
        return false;
    }
    // The same folder keeps the rename within one file system; the process id keeps two processes
    // apart.
    std::string temporary = path + ".partial-" + std::to_string(::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write " + path + ": " + Reason();
        return false;
    }
    const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // Taken before close, which may overwrite errno.
    const std::string writeReason = written ? "" : Reason();
    const bool closed = ::close(fd) == 0;
    const std::string closeReason = closed ? "" : Reason();
    if (!written || !closed) {
        ::unlink(temporary.c_str());
        error = "cannot write " + path + ": " + (written ? closeReason : writeReason);
        return false;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot write " + path + ": " + Reason();
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace foil
