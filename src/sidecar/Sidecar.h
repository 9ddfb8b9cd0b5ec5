#pragma once
// Ratings and results in XMP sidecars, the files that darktable, digiKam,
// Lightroom and Photo Mechanic read beside a picture. The picture itself is
// never written. A sidecar that exists is merged: every property and
// namespace that is not ours stays as it was. A sidecar that is a link, not
// a plain file, too large or not XMP is left untouched and reported.
//
// Names are the file system's bytes, as everywhere a file is opened. Safe to
// call from any thread: the XMP library runs one call at a time.
#include <optional>
#include <string>

namespace orlenta::sidecar {

// xmp:Rating: -1 rejected, 0 no rating, 1 to 5 stars.
inline constexpr int kRejected = -1;
inline constexpr int kNoRating = 0;
inline constexpr int kMaxStars = 5;

enum class Problem {
    None,
    Link,               // the sidecar is a symbolic link
    NotAFile,           // a folder, a device, a pipe
    TooLarge,           // beyond kMaxSidecarBytes
    Unreadable,         // opening or reading failed (error says why)
    Unparsable,         // not XMP, or XMP that the library refuses
    FolderNotWritable,  // no temporary file could be made beside it (error says why)
    WriteFailed,        // writing or renaming failed (error says why)
    LibraryFailed,      // the XMP library failed (out of memory: error is ENOMEM)
};

inline constexpr long long kMaxSidecarBytes = 16LL << 20;

struct Outcome {
    Problem problem = Problem::None;
    int error = 0;        // the system's errno for Unreadable, FolderNotWritable, WriteFailed
    std::string sidecar;  // the sidecar read or written (or that would have been)
    bool Ok() const { return problem == Problem::None; }
};

// What a sidecar says about the rating.
struct Rating {
    // Absent when there is no sidecar or no xmp:Rating; else -1 to 5. A
    // value that is not a whole number in that range is rounded and limited.
    std::optional<int> value;
    // xmp:Rating is there but is not a number at all.
    bool unreadable = false;

    // A rating the photographer chose: stars, or a value we cannot read.
    bool ChosenStars() const { return unreadable || (value && *value > kNoRating); }
};

struct RatingRead : Outcome {
    Rating rating;
};

// The sidecar of Picture: "NAME.JPG.xmp" (the name darktable and digiKam
// use); when that does not exist but "NAME.xmp" does (Lightroom's name), that
// one. Whatever exists under the first name, even a link, is that name's.
std::string SidecarName(const std::string& picture);

// The rating in Picture's sidecar; no sidecar is no rating and no problem.
RatingRead ReadRating(const std::string& picture);

// Sets xmp:Rating to Rating (-1 to 5), creating the sidecar if needed. 0
// clears: it is written only into a sidecar that exists.
Outcome WriteRating(const std::string& picture, int rating);

// The analysis's results, in our own namespace.
struct Results {
    double mean = 0.0;
    std::string badge;  // the badge's colour: "green", "olive", "purple"
};

struct ResultsWritten : Outcome {
    Rating before;            // the rating the sidecar held
    bool rejected = false;    // xmp:Rating set to -1 by this call
    bool keptRating = false;  // below the limit, but the photographer's stars stay
};

// Writes Results into Picture's sidecar. With RejectBelow, a mean below it
// also sets xmp:Rating to -1, unless the sidecar holds stars (1 to 5, or a
// value that is not a number).
ResultsWritten WriteResults(const std::string& picture, const Results& results,
                            std::optional<double> rejectBelow = std::nullopt);

// Our namespace.
inline constexpr const char* kNamespaceUri = "http://ns.orlenta.org/xmp/1.0/";
inline constexpr const char* kNamespacePrefix = "orlenta";

}  // namespace orlenta::sidecar
