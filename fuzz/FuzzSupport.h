#pragma once
// What the fuzz targets share: the Qt start-up that fonts and image plugins
// need, and a scratch file that a reader can open by name.
#include <cstddef>
#include <cstdint>
#include <string>

namespace orlenta::fuzz {

// An offscreen QGuiApplication and the program's own start-up, once.
void StartQtOnce();

// Loads the program's loadable parts (the formats read through
// GraphicsMagick, libtiff's messages) before the first input, or ends the
// target saying why. A part that cannot be loaded (built without the
// fuzzer's instrumentation, say, which leaves its sanitizer calls unbound)
// would refuse its formats on every input, and the fuzzing would pass over
// the part without a word. Loaded here, the parts also stand in libFuzzer's
// list of instrumented modules at the start.
void LoadProgramParts();

// A file in a private scratch folder whose content is replaced by every
// Write. The folder goes when the process ends normally.
class ScratchFile {
public:
    explicit ScratchFile(const std::string& baseName);
    // Writes Size bytes of Data and returns the file's path.
    const std::string& Write(const uint8_t* data, size_t size);
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// A folder made once per process under the system's temporary folder.
const std::string& ScratchFolder();

}  // namespace orlenta::fuzz
