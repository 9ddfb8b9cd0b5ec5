#include "common/SidecarFixtures.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

namespace orlenta::test {

const char* const kDarktableSidecar = R"xmp(<?xml version="1.0" encoding="UTF-8"?>
<x:xmpmeta xmlns:x="adobe:ns:meta/" x:xmptk="XMP Core 4.4.0-Exiv2">
 <rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">
  <rdf:Description rdf:about=""
    xmlns:exif="http://ns.adobe.com/exif/1.0/"
    xmlns:xmp="http://ns.adobe.com/xap/1.0/"
    xmlns:xmpMM="http://ns.adobe.com/xap/1.0/mm/"
    xmlns:dc="http://purl.org/dc/elements/1.1/"
    xmlns:lr="http://ns.adobe.com/lightroom/1.0/"
    xmlns:darktable="http://darktable.sf.net/"
   exif:DateTimeOriginal="2023:05:14 10:22:31.000"
   xmp:Rating="1"
   xmp:Label="Green"
   xmpMM:DerivedFrom="IMG_0412.JPG"
   darktable:import_timestamp="63820736551000000"
   darktable:change_timestamp="63820737012000000"
   darktable:export_timestamp="-1"
   darktable:print_timestamp="-1"
   darktable:xmp_version="5"
   darktable:raw_params="0"
   darktable:auto_presets_applied="1"
   darktable:history_end="3"
   darktable:iop_order_version="4"
   darktable:history_basic_hash="9c5e0e3b3d1b6a0ba4a5c2f9e1a3e8d7"
   darktable:history_auto_hash="9c5e0e3b3d1b6a0ba4a5c2f9e1a3e8d7"
   darktable:history_current_hash="51c0ad1e1f6b3dd3c0f86f7b2e0a9e44">
   <darktable:masks_history>
    <rdf:Seq/>
   </darktable:masks_history>
   <darktable:history>
    <rdf:Seq>
     <rdf:li
      darktable:num="0"
      darktable:operation="colorin"
      darktable:enabled="1"
      darktable:modversion="7"
      darktable:params="gz48eJzjZBgFowABWAbaAaNgwAEAEDgABg=="
      darktable:multi_name=""
      darktable:multi_priority="0"
      darktable:blendop_version="14"
      darktable:blendop_params="gz11eJxjYGBgkGAAgRNODGiAEV0AJ2iwh+CGAwAPjQQJ"/>
     <rdf:li
      darktable:num="1"
      darktable:operation="exposure"
      darktable:enabled="1"
      darktable:modversion="6"
      darktable:params="0000000000000000cdcc4c3e00000000000048420000c842"
      darktable:multi_name=""
      darktable:multi_priority="0"
      darktable:blendop_version="14"
      darktable:blendop_params="gz11eJxjYGBgkGAAgRNODGiAEV0AJ2iwh+CGAwAPjQQJ"/>
     <rdf:li
      darktable:num="2"
      darktable:operation="sharpen"
      darktable:enabled="0"
      darktable:modversion="1"
      darktable:params="000000400000003f0000003f"
      darktable:multi_name="soft"
      darktable:multi_priority="1"
      darktable:blendop_version="14"
      darktable:blendop_params="gz11eJxjYGBgkGAAgRNODGiAEV0AJ2iwh+CGAwAPjQQJ"/>
    </rdf:Seq>
   </darktable:history>
   <dc:subject>
    <rdf:Bag>
     <rdf:li>darktable|format|jpg</rdf:li>
     <rdf:li>holiday</rdf:li>
     <rdf:li>Rome</rdf:li>
    </rdf:Bag>
   </dc:subject>
   <lr:hierarchicalSubject>
    <rdf:Bag>
     <rdf:li>darktable|format|jpg</rdf:li>
     <rdf:li>places|Italy|Rome</rdf:li>
    </rdf:Bag>
   </lr:hierarchicalSubject>
  </rdf:Description>
 </rdf:RDF>
</x:xmpmeta>
)xmp";

const char* const kLightroomSidecar =
    R"xmp(<x:xmpmeta xmlns:x="adobe:ns:meta/" x:xmptk="Adobe XMP Core 7.0-c000 1.000000, 0000/00/00-00:00:00        ">
 <rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">
  <rdf:Description rdf:about=""
    xmlns:xmp="http://ns.adobe.com/xap/1.0/"
    xmlns:tiff="http://ns.adobe.com/tiff/1.0/"
    xmlns:exif="http://ns.adobe.com/exif/1.0/"
    xmlns:aux="http://ns.adobe.com/exif/1.0/aux/"
    xmlns:exifEX="http://cipa.jp/exif/1.0/"
    xmlns:photoshop="http://ns.adobe.com/photoshop/1.0/"
    xmlns:xmpMM="http://ns.adobe.com/xap/1.0/mm/"
    xmlns:stEvt="http://ns.adobe.com/xap/1.0/sType/ResourceEvent#"
    xmlns:dc="http://purl.org/dc/elements/1.1/"
    xmlns:crs="http://ns.adobe.com/camera-raw-settings/1.0/"
    xmlns:lr="http://ns.adobe.com/lightroom/1.0/"
   xmp:ModifyDate="2023-06-02T18:41:07+02:00"
   xmp:CreateDate="2023-05-14T10:22:31.42"
   xmp:CreatorTool="Canon EOS R6"
   xmp:Rating="2"
   xmp:Label="Red"
   xmp:MetadataDate="2023-06-02T18:41:07+02:00"
   tiff:Make="Canon"
   tiff:Model="Canon EOS R6"
   tiff:Orientation="1"
   exif:ExposureTime="1/640"
   exif:FNumber="56/10"
   exif:FocalLength="400/1"
   exif:ISOSpeedRatings="800"
   aux:Lens="RF100-500mm F4.5-7.1 L IS USM"
   aux:SerialNumber="083021004512"
   exifEX:LensModel="RF100-500mm F4.5-7.1 L IS USM"
   photoshop:DateCreated="2023-05-14T10:22:31.42"
   xmpMM:DocumentID="xmp.did:7d3f2a6e-94c1-4b0e-8c2d-1f0a5b9e6c44"
   xmpMM:OriginalDocumentID="7A1C3E5F9B2D4F6A8C0E2B4D6F8A0C2E"
   xmpMM:InstanceID="xmp.iid:7d3f2a6e-94c1-4b0e-8c2d-1f0a5b9e6c44"
   crs:Version="15.3"
   crs:ProcessVersion="11.0"
   crs:WhiteBalance="As Shot"
   crs:Temperature="5450"
   crs:Tint="+4"
   crs:Exposure2012="+0.35"
   crs:Contrast2012="+12"
   crs:Highlights2012="-48"
   crs:Shadows2012="+31"
   crs:Texture="+10"
   crs:Clarity2012="+8"
   crs:Sharpness="40"
   crs:SharpenRadius="+1.0"
   crs:SharpenDetail="25"
   crs:LensProfileEnable="1"
   crs:HasSettings="True"
   crs:HasCrop="False"
   crs:AlreadyApplied="False">
   <xmpMM:History>
    <rdf:Seq>
     <rdf:li
      stEvt:action="derived"
      stEvt:parameters="converted from image/x-canon-cr3 to image/jpeg"/>
     <rdf:li
      stEvt:action="saved"
      stEvt:instanceID="xmp.iid:7d3f2a6e-94c1-4b0e-8c2d-1f0a5b9e6c44"
      stEvt:when="2023-06-02T18:41:07+02:00"
      stEvt:softwareAgent="Adobe Photoshop Lightroom Classic 12.3 (Windows)"
      stEvt:changed="/metadata"/>
    </rdf:Seq>
   </xmpMM:History>
   <dc:subject>
    <rdf:Bag>
     <rdf:li>bird</rdf:li>
     <rdf:li>kingfisher</rdf:li>
    </rdf:Bag>
   </dc:subject>
   <dc:title>
    <rdf:Alt>
     <rdf:li xml:lang="x-default">Kingfisher at dawn</rdf:li>
     <rdf:li xml:lang="de-DE">Eisvogel im Morgengrauen</rdf:li>
    </rdf:Alt>
   </dc:title>
   <lr:hierarchicalSubject>
    <rdf:Bag>
     <rdf:li>animals|birds|kingfisher</rdf:li>
    </rdf:Bag>
   </lr:hierarchicalSubject>
   <crs:ToneCurvePV2012>
    <rdf:Seq>
     <rdf:li>0, 0</rdf:li>
     <rdf:li>64, 58</rdf:li>
     <rdf:li>192, 200</rdf:li>
     <rdf:li>255, 255</rdf:li>
    </rdf:Seq>
   </crs:ToneCurvePV2012>
  </rdf:Description>
 </rdf:RDF>
</x:xmpmeta>
)xmp";

QJsonObject ExiftoolTags(const std::string& file) {
    QProcess exiftool;
    exiftool.start(QStringLiteral("exiftool"), {QStringLiteral("-j"), QStringLiteral("-a"), QStringLiteral("-G1"),
                                                QStringLiteral("-n"), QString::fromStdString(file)});
    if (!exiftool.waitForFinished(60000) || exiftool.exitCode() != 0) {
        ADD_FAILURE() << "exiftool could not read " << file << ": " << exiftool.readAllStandardError().toStdString();
        return {};
    }
    const QJsonArray all = QJsonDocument::fromJson(exiftool.readAllStandardOutput()).array();
    return all.isEmpty() ? QJsonObject() : all.first().toObject();
}

QJsonObject OtherProperties(const std::string& file) { return OtherProperties(ExiftoolTags(file)); }

QJsonObject OtherProperties(QJsonObject tags) {
    for (const QString& key : tags.keys()) {
        const bool aboutTheFile = key.startsWith(QStringLiteral("System:")) ||
                                  key.startsWith(QStringLiteral("File:")) ||
                                  key.startsWith(QStringLiteral("ExifTool:")) || key == QStringLiteral("SourceFile");
        if (aboutTheFile || key == QStringLiteral("XMP-x:XMPToolkit") || key == QStringLiteral("XMP-xmp:Rating") ||
            key.startsWith(QStringLiteral("XMP-orlenta:")))
            tags.remove(key);
    }
    return tags;
}

}  // namespace orlenta::test
