#pragma once
// Helpers for tests that need files: a private temporary folder per test and
// small pictures made on the spot.
#include <QTemporaryDir>
#include <string>

namespace orlenta::test {

// A fresh folder, removed with the object.
class TempFolder {
public:
    TempFolder();
    std::string Path() const;                         // no trailing slash
    std::string File(const std::string& name) const;  // Path() + "/" + name
    void Write(const std::string& name, const std::string& bytes) const;
    std::string Read(const std::string& name) const;

private:
    QTemporaryDir dir_;
};

std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& bytes);

}  // namespace orlenta::test
