#pragma once
// Sidecars as other photo tools write them, and exiftool as the independent
// reader of what this program writes.
#include <QJsonObject>
#include <QString>

#include <string>

namespace orlenta::test {

// darktable 4.4 after a few edits of a JPEG: three history steps, tags, a
// colour label, an empty mask history. Rating 1, the import default.
extern const char* const kDarktableSidecar;
// Lightroom Classic 12 for a picture called IMG_0412 (it names its sidecar
// IMG_0412.xmp): Camera Raw settings, a tone curve, keywords, a title in two
// languages, the edit history. Rating 2, label "Red".
extern const char* const kLightroomSidecar;

// exiftool's view of File: every tag as "Group1:Name" -> value, numbers as
// numbers (-n), duplicates included (-a). Fails the test when exiftool
// cannot read it.
QJsonObject ExiftoolTags(const std::string& file);
// The same without the tags that describe the file rather than its
// properties (System, File, ExifTool groups) and without the writer's name
// (XMP-x:XMPToolkit), the rating and our own namespace: what a merge must
// leave exactly as it was.
QJsonObject OtherProperties(const std::string& file);
// The same of tags that exiftool has read already.
QJsonObject OtherProperties(QJsonObject tags);

}  // namespace orlenta::test
