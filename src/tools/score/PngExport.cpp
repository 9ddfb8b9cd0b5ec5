#include "tools/score/PngExport.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

#include "batch/PictSt.h"
#include "imaging/codec/PngWriter.h"
#include "util/Errors.h"

namespace orlenta::score {

namespace {

// Leaves room for the number and ".thumb.png" within the 255 bytes a file
// name may have.
constexpr size_t kMaxBaseBytes = 200;

std::string TrimmedBaseName(const std::string& path) {
    std::string base = path.substr(path.find_last_of('/') + 1);
    if (base.empty() || base == "." || base == "..") base = "picture";
    if (base.size() > kMaxBaseBytes) {
        size_t cut = kMaxBaseBytes;
        // Never cut a UTF-8 character in two.
        while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80) --cut;
        base.resize(cut);
    }
    return base;
}

[[noreturn]] void ThrowErrno(const std::string& what, const std::string& fileName) {
    const int code = errno;
    throw InOutError(what + " " + fileName + ": " + std::strerror(code), code);
}

// An open file descriptor, closed with the object unless Close took it.
class OpenFile {
public:
    explicit OpenFile(int fd) : fd_(fd) {}
    ~OpenFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    void WriteAll(const std::vector<uint8_t>& bytes, const std::string& fileName) {
        const uint8_t* data = bytes.data();
        size_t left = static_cast<size_t>(bytes.size());
        while (left > 0) {
            const ssize_t written = ::write(fd_, data, left);
            if (written < 0 && errno == EINTR) continue;
            if (written < 0) ThrowErrno("cannot write", fileName);
            data += written;
            left -= static_cast<size_t>(written);
        }
    }
    void Close(const std::string& fileName) {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) ThrowErrno("cannot write", fileName);
    }

private:
    int fd_;
};

// Files made by this export; deleted again unless Keep is called.
class NewFiles {
public:
    ~NewFiles() {
        for (const std::string& name : names_) ::unlink(name.c_str());
    }
    int Create(const std::string& fileName) {
        const int fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST) throw InOutError("will not replace the existing file " + fileName, EEXIST);
            ThrowErrno("cannot create", fileName);
        }
        names_.push_back(fileName);
        return fd;
    }
    void Keep() { names_.clear(); }

private:
    std::vector<std::string> names_;
};

}  // namespace

std::string PngBaseName(size_t index, const std::string& path) {
    return std::to_string(index + 1) + "-" + TrimmedBaseName(path);
}

void WritePicturePngs(const TSharpPic& pic, const std::string& folder, size_t index, const std::string& path) {
    const std::string stem = folder + "/" + PngBaseName(index, path);
    const std::string mapName = stem + ".map.png";
    const std::string thumbName = stem + ".thumb.png";
    const std::vector<uint8_t> map = EncodePngRgb(*pic.MapBitmap);
    const std::vector<uint8_t> thumb = EncodePngRgb(*pic.ThumbBitmap);
    // Both names are taken before anything is written, so that a clash
    // leaves no lone half of the pair behind.
    NewFiles files;
    OpenFile mapFile(files.Create(mapName));
    OpenFile thumbFile(files.Create(thumbName));
    mapFile.WriteAll(map, mapName);
    mapFile.Close(mapName);
    thumbFile.WriteAll(thumb, thumbName);
    thumbFile.Close(thumbName);
    files.Keep();
}

}  // namespace orlenta::score
