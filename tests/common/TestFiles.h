#pragma once
// Helpers for tests that need files: a private temporary folder per test and
// small pictures made on the spot.
#include <sys/resource.h>
#include <QTemporaryDir>

#include <memory>
#include <string>

#include "common/ScopedEnvironment.h"

namespace orlenta::test {

// A fresh folder, removed with the object: everything in it by the file
// system's own bytes, so that a name that is no text in any encoding (a
// test's "f\xE9te.jpg") goes too, and links are removed, not followed.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string Path() const;                         // no trailing slash
    std::string File(const std::string& name) const;  // Path() + "/" + name
    void Write(const std::string& name, const std::string& bytes) const;
    std::string Read(const std::string& name) const;

private:
    QTemporaryDir dir_;
};

// A runtime folder of the test program's own for the object's lifetime,
// made before the application object when the environment names none (as
// in CI): Qt would otherwise make "runtime-<user>" in the temporary folder
// and leave it there. A runtime folder already named is left as it is.
class RuntimeFolder {
public:
    RuntimeFolder();
    ~RuntimeFolder();
    RuntimeFolder(const RuntimeFolder&) = delete;
    RuntimeFolder& operator=(const RuntimeFolder&) = delete;

private:
    std::unique_ptr<TempFolder> folder_;
    ScopedEnvironment named_;  // goes first, before its folder
};

// Holds this process's file size limit at Bytes for its lifetime, so that a
// write stops part-way as on a full disk (SIGXFSZ is ignored meanwhile: a
// failed write instead of a dead process).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*oldHandler_)(int) = nullptr;
};

std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& bytes);

}  // namespace orlenta::test
