#include "sidecar/Sidecar.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <new>

#include "sidecar/SidecarFiles.h"
#include "sidecar/XmpLibrary.h"

#ifndef ORLENTA_VERSION
#error "ORLENTA_VERSION must name the program's version"
#endif

namespace orlenta::sidecar {

namespace {

const char* const kRatingKey = "Xmp.xmp.Rating";
// What every XMP packet declares; a file that decodes to nothing and lacks
// it is some other file, not an empty sidecar.
const char* const kRdfNamespace = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";

bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

// "NAME.JPG" -> "NAME"; empty when the file name has no extension.
std::string WithoutExtension(const std::string& picture) {
    const size_t slash = picture.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = picture.rfind('.');
    if (dot == std::string::npos || dot <= nameStart) return {};
    return picture.substr(0, dot);
}

Rating ParseRating(const std::string& text) {
    Rating rating;
    const char* begin = text.c_str();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    if (end == begin || !IsBlank(end) || !std::isfinite(value)) {
        rating.unreadable = true;
        return rating;
    }
    const long rounded = std::lround(std::fmax(std::fmin(value, kMaxStars), kRejected));
    rating.value = static_cast<int>(rounded);
    return rating;
}

Rating RatingOf(const Exiv2::XmpData& data) {
    const auto found = data.findKey(Exiv2::XmpKey(kRatingKey));
    if (found == data.end()) return {};
    return ParseRating(found->toString());
}

std::string ShortestText(double value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

using Change = std::function<bool(Exiv2::XmpData&)>;

// Reads the sidecar Name into Data, lets Change alter it and writes it back
// when Change says so. The library is held throughout, so two updates of one
// sidecar never lose each other's change.
Outcome UpdateHeld(const std::string& name, bool createIfMissing, const Change& change) {
    const XmpLibraryHold hold;
    const SidecarText old = ReadSidecarText(name);
    if (!old.Ok()) return old;
    if (!old.exists && !createIfMissing) return Outcome{Problem::None, 0, name};
    Exiv2::XmpData data;
    if (old.exists && !IsBlank(old.text)) {
        const bool decoded = DecodePacket(old.text, data, hold);
        if (!decoded || (data.empty() && old.text.find(kRdfNamespace) == std::string::npos))
            return Outcome{Problem::Unparsable, 0, name};
    }
    if (!change(data)) return Outcome{Problem::None, 0, name};
    std::string packet;
    // Our own properties add little to what the sidecar held.
    const size_t expected = old.text.size() + 4096;
    if (!EncodePacket(data, packet, expected, hold)) return Outcome{Problem::LibraryFailed, 0, name};
    return ReplaceSidecar(name, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + packet);
}

// UpdateHeld on Picture's sidecar; whatever the library throws is a result,
// its toolkit's own error type (no std::exception) included.
Outcome Update(const std::string& picture, bool createIfMissing, const Change& change) {
    const std::string name = SidecarName(picture);
    try {
        return UpdateHeld(name, createIfMissing, change);
    } catch (const std::bad_alloc&) {
        return Outcome{Problem::LibraryFailed, ENOMEM, name};
    } catch (...) {
        return Outcome{Problem::LibraryFailed, 0, name};
    }
}

}  // namespace

std::string SidecarName(const std::string& picture) {
    const std::string full = picture + ".xmp";
    if (NameTaken(full)) return full;
    const std::string stem = WithoutExtension(picture);
    if (!stem.empty() && NameTaken(stem + ".xmp")) return stem + ".xmp";
    return full;
}

RatingRead ReadRating(const std::string& picture) {
    RatingRead read;
    const Outcome outcome = Update(picture, false, [&](Exiv2::XmpData& data) {
        read.rating = RatingOf(data);
        return false;
    });
    static_cast<Outcome&>(read) = outcome;
    return read;
}

Outcome WriteRating(const std::string& picture, int rating) {
    if (rating < kRejected || rating > kMaxStars) return Outcome{Problem::WriteFailed, EINVAL, SidecarName(picture)};
    return Update(picture, rating != kNoRating, [&](Exiv2::XmpData& data) {
        data[kRatingKey] = std::to_string(rating);
        return true;
    });
}

ResultsWritten WriteResults(const std::string& picture, const Results& results, std::optional<double> rejectBelow) {
    ResultsWritten written;
    const Outcome outcome = Update(picture, true, [&](Exiv2::XmpData& data) {
        written.before = RatingOf(data);
        data["Xmp.orlenta.Mean"] = ShortestText(results.mean);
        data["Xmp.orlenta.Badge"] = results.badge;
        data["Xmp.orlenta.Version"] = std::string(ORLENTA_VERSION);
        if (rejectBelow && results.mean < *rejectBelow) {
            if (written.before.ChosenStars()) {
                written.keptRating = true;
            } else {
                data[kRatingKey] = std::to_string(kRejected);
                written.rejected = true;
            }
        }
        return true;
    });
    static_cast<Outcome&>(written) = outcome;
    if (!written.Ok()) written.rejected = written.keptRating = false;
    return written;
}

}  // namespace orlenta::sidecar
