#include "tools/score/ReportFormat.h"

#include <charconv>
#include <cstdio>

#include "analysis/map/ResultColours.h"
#include "tools/score/SidecarWrite.h"
#include "util/func.h"

namespace orlenta::score {

namespace {

// Length of the valid UTF-8 sequence at Bytes[At], or 0 when there is none:
// no overlong forms, no surrogates, nothing above U+10FFFF.
size_t Utf8SequenceLength(const std::string& bytes, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead == 0xE0)
        length = 3, low = 0xA0;
    else if (lead >= 0xE1 && lead <= 0xEC)
        length = 3;
    else if (lead == 0xED)
        length = 3, high = 0x9F;
    else if (lead >= 0xEE && lead <= 0xEF)
        length = 3;
    else if (lead == 0xF0)
        length = 4, low = 0x90;
    else if (lead >= 0xF1 && lead <= 0xF3)
        length = 4;
    else if (lead == 0xF4)
        length = 4, high = 0x8F;
    else
        return 0;
    if (at + length > bytes.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
    return length;
}

// \xHH of one byte, or \u00HH of a code point below U+0100.
void AppendHex(std::string& out, const char* prefix, unsigned value) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "%s%02x", prefix, value);
    out += escaped;
}

void AppendEscapedAscii(std::string& out, char c) {
    switch (c) {
        case '"': out += "\\\""; return;
        case '\\': out += "\\\\"; return;
        case '\b': out += "\\b"; return;
        case '\f': out += "\\f"; return;
        case '\n': out += "\\n"; return;
        case '\r': out += "\\r"; return;
        case '\t': out += "\\t"; return;
        default: break;
    }
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
        AppendHex(out, "\\u00", static_cast<unsigned char>(c));
    } else {
        out += c;
    }
}

std::string Field(const char* name, const std::string& jsonValue) {
    return std::string("\"") + name + "\":" + jsonValue;
}

std::string SharpestJson(const PictureReport& report) {
    if (!report.sharpestFound) return "null";
    return "{" + Field("score", ShortestDouble(report.sharpest)) + "," + Field("x", std::to_string(report.sharpestX)) +
           "," + Field("y", std::to_string(report.sharpestY)) + "," +
           Field("width", std::to_string(report.sharpestWidth)) + "," +
           Field("height", std::to_string(report.sharpestHeight)) + "}";
}

}  // namespace

std::string JsonString(const std::string& bytes) {
    std::string out = "\"";
    for (size_t at = 0; at < bytes.size();) {
        const size_t length = Utf8SequenceLength(bytes, at);
        if (length == 0) {
            out += "\\ufffd";
            ++at;
        } else if (length == 1) {
            AppendEscapedAscii(out, bytes[at++]);
        } else if (length == 2 && static_cast<unsigned char>(bytes[at]) == 0xC2 &&
                   static_cast<unsigned char>(bytes[at + 1]) <= 0x9F) {
            // A C1 control, which a terminal would obey: the same string in JSON.
            AppendHex(out, "\\u00", static_cast<unsigned char>(bytes[at + 1]));
            at += 2;
        } else {
            out.append(bytes, at, length);
            at += length;
        }
    }
    return out + "\"";
}

std::string TerminalText(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (size_t at = 0; at < bytes.size();) {
        const unsigned char byte = static_cast<unsigned char>(bytes[at]);
        const size_t length = Utf8SequenceLength(bytes, at);
        if (byte == '\n') {
            out += "\\n";
        } else if (byte == '\r') {
            out += "\\r";
        } else if (byte == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7F || (length == 0 && byte >= 0x80 && byte <= 0x9F)) {
            AppendHex(out, "\\x", byte);
        } else if (length == 2 && byte == 0xC2 && static_cast<unsigned char>(bytes[at + 1]) <= 0x9F) {
            AppendHex(out, "\\u00", static_cast<unsigned char>(bytes[at + 1]));
            at += 2;
            continue;
        } else if (length > 1) {
            out.append(bytes, at, length);
            at += length;
            continue;
        } else {
            out += static_cast<char>(byte);
        }
        ++at;
    }
    return out;
}

std::string ShortestDouble(double value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string BadgeColourWord(double mean) {
    const uint32_t colour = BadgeColour(mean);
    if (colour == kBadgeGreen) return "green";
    if (colour == kBadgeOlive) return "olive";
    return "purple";
}

std::string FormatLine(const PictureReport& report) {
    std::string line =
        FormatFixed(report.mean, 2) + "\t" + BadgeColourWord(report.mean) + "\t" + TerminalText(report.path);
    if (report.sidecar.action != SidecarReport::Action::None)
        line += "\t" + TerminalText(SidecarColumn(report.sidecar));
    // Last, so that the columns before keep their places.
    line += "\t" + FormatFixed(report.sharpest, 2) + "\t" + FormatFixed(report.sharpShare * 100.0, 0) + "%";
    return line + "\n";
}

std::string FormatJson(const PictureReport& report) {
    const std::string path = Field("path", JsonString(report.path));
    if (!report.Ok()) return "{" + path + "," + Field("error", JsonString(report.error)) + "}\n";
    const std::string cells = "{" + Field("green", std::to_string(report.cells.green)) + "," +
                              Field("yellow", std::to_string(report.cells.yellow)) + "," +
                              Field("red", std::to_string(report.cells.red)) + "}";
    return "{" + path + "," + Field("width", std::to_string(report.width)) + "," +
           Field("height", std::to_string(report.height)) + "," +
           Field("orientation", std::to_string(report.orientation)) + "," +
           Field("columns", std::to_string(report.columns)) + "," + Field("rows", std::to_string(report.rows)) + "," +
           Field("mean_score", ShortestDouble(report.mean)) + "," +
           Field("badge", JsonString(FormatFixed(report.mean, 1))) + "," +
           Field("badge_colour", JsonString(BadgeColourWord(report.mean))) + "," + Field("map_cells", cells) + "," +
           Field("sharpest", SharpestJson(report)) + "," + Field("sharp_share", ShortestDouble(report.sharpShare)) +
           (report.sidecar.action == SidecarReport::Action::None ? ""
                                                                 : "," + Field("xmp", SidecarJson(report.sidecar))) +
           "}\n";
}

}  // namespace orlenta::score
