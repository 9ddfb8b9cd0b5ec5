// Writes the seed corpora of the fuzz targets, all made here: small JPEGs
// of every kind the reader meets (grey, colour, progressive, CMYK, restart
// markers, arithmetic coding), pictures of Qt's other writable formats, a
// hand-built GIF, a file of each form of the formats read beside Qt's, file
// names, captions and hand-over messages.
//
// Usage: orlenta_fuzz_seeds <folder>; one subfolder per target.
#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <cstdio>
#include <string>
#include <vector>

#include "LoaderExtensions.h"
#include "OwnFormats.h"
#include "common/FormatFixtures.h"
#include "imaging/codec/JpegLibrary.h"
#ifdef ORLENTA_HAVE_UI
#include "ui/InstanceGuard.h"
#endif

namespace {

using Bytes = std::vector<uint8_t>;

QString g_root;

void Save(const char* target, const std::string& name, const QByteArray& bytes) {
    const QString folder = g_root + "/" + target;
    QDir().mkpath(folder);
    QFile file(folder + "/" + QString::fromStdString(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
}

QByteArray FromBytes(const Bytes& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// A picture with edges and gradients, so that every decoder path has work.
QImage Pattern(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y,
                           qRgb((x * 255) / std::max(1, width - 1), (y * 255) / std::max(1, height - 1),
                                ((x / 3 + y / 3) % 2) * 255));
    return image;
}

struct JpegKind {
    const char* name;
    int width, height;
    J_COLOR_SPACE space;
    int components;
    bool progressive, arithmetic, restarts, fullChroma;
};

Bytes EncodeJpeg(const JpegKind& kind) {
    const QImage image = Pattern(kind.width, kind.height);
    jpeg_compress_struct cinfo{};
    orlenta::JpegErrorManager errors{};
    cinfo.err = orlenta::AttachErrorManager(errors);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const bool done = orlenta::RunGuarded(errors, [&] {
        jpeg_create_compress(&cinfo);
        jpeg_mem_dest(&cinfo, &buffer, &size);
        cinfo.image_width = kind.width;
        cinfo.image_height = kind.height;
        cinfo.input_components = kind.components;
        cinfo.in_color_space = kind.space;
        jpeg_set_defaults(&cinfo);
        jpeg_set_quality(&cinfo, 75, TRUE);
        if (kind.progressive) jpeg_simple_progression(&cinfo);
        cinfo.arith_code = kind.arithmetic ? TRUE : FALSE;
        if (kind.restarts) cinfo.restart_in_rows = 1;
        if (kind.fullChroma && kind.components == 3)
            cinfo.comp_info[0].h_samp_factor = cinfo.comp_info[0].v_samp_factor = 1;
        jpeg_start_compress(&cinfo, TRUE);
        std::vector<uint8_t> row(static_cast<size_t>(kind.width) * kind.components);
        while (cinfo.next_scanline < cinfo.image_height) {
            const QRgb* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(cinfo.next_scanline));
            for (int x = 0; x < kind.width; ++x)
                for (int c = 0; c < kind.components; ++c)
                    row[x * kind.components + c] = static_cast<uint8_t>(c == 0   ? qRed(pixels[x])
                                                                        : c == 1 ? qGreen(pixels[x])
                                                                                 : qBlue(pixels[x]));
            JSAMPROW rows[] = {row.data()};
            jpeg_write_scanlines(&cinfo, rows, 1);
        }
        jpeg_finish_compress(&cinfo);
    });
    jpeg_destroy_compress(&cinfo);
    Bytes bytes;
    if (done) bytes.assign(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

std::vector<std::pair<std::string, Bytes>> Jpegs() {
    const JpegKind kinds[] = {
        {"colour", 17, 11, JCS_RGB, 3, false, false, false, false},
        {"colour444", 9, 9, JCS_RGB, 3, false, false, false, true},
        {"grey", 13, 7, JCS_GRAYSCALE, 1, false, false, false, false},
        {"progressive", 33, 20, JCS_RGB, 3, true, false, false, false},
        {"progressive-grey", 16, 16, JCS_GRAYSCALE, 1, true, false, false, false},
        {"cmyk", 8, 8, JCS_CMYK, 4, false, false, false, false},
        {"restarts", 40, 24, JCS_RGB, 3, false, false, true, false},
        {"arithmetic", 12, 12, JCS_RGB, 3, false, true, false, false},
        {"one-pixel", 1, 1, JCS_RGB, 3, false, false, false, false},
    };
    std::vector<std::pair<std::string, Bytes>> jpegs;
    for (const JpegKind& kind : kinds) {
        Bytes bytes = EncodeJpeg(kind);
        if (bytes.empty()) continue;  // arithmetic coding may be missing from the library
        jpegs.emplace_back(kind.name, bytes);
        // Cut short after the header, and in the middle of the scan.
        jpegs.emplace_back(std::string(kind.name) + "-cut", Bytes(bytes.begin(), bytes.begin() + bytes.size() * 2 / 3));
    }
    return jpegs;
}

QByteArray Encode(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    return writer.write(image) ? bytes : QByteArray();
}

// A 2 x 2 GIF with a four-colour table: LZW minimum code size 2, the codes
// clear, 0, 1, 2, 3, end, packed from the low bit.
QByteArray HandMadeGif() {
    const Bytes bytes = {'G', 'I', 'F', '8', '9',  'a', 2, 0, 2, 0, 0x81, 0, 0, 0, 0, 0, 255,  0,    0,    0, 255,
                         0,   0,   0,   255, 0x2C, 0,   0, 0, 0, 2, 0,    2, 0, 0, 2, 3, 0x44, 0x34, 0x05, 0, 0x3B};
    return FromBytes(bytes);
}

// The region reader's input: an orientation, a rectangle (x, y, width,
// height, 16 bits each, high byte first), then the file.
QByteArray RegionInput(uint8_t orientation, int16_t x, int16_t y, int16_t width, int16_t height,
                       const QByteArray& file) {
    QByteArray bytes(1, static_cast<char>(orientation));
    for (const int16_t value : {x, y, width, height}) {
        bytes += static_cast<char>(static_cast<uint16_t>(value) >> 8);
        bytes += static_cast<char>(value & 0xFF);
    }
    return bytes + file;
}

void RegionSeeds(const std::string& name, const QByteArray& jpeg) {
    Save("read_region", name + "-whole.jpg", RegionInput(1, 0, 0, 1000, 1000, jpeg));
    Save("read_region", name + "-inside.jpg", RegionInput(6, 3, 5, 9, 7, jpeg));
    Save("read_region", name + "-pixel.jpg", RegionInput(3, 8, 8, 1, 1, jpeg));
    Save("read_region", name + "-edge.jpg", RegionInput(8, -4, 6, 20, 50, jpeg));
    Save("read_region", name + "-deep.jpg", RegionInput(5, 51, 37, 23, 19, jpeg));
}

// Pictures several MCUs wide, so that rows are skipped and columns cropped.
void WideRegionSeeds() {
    const JpegKind kinds[] = {
        {"wide-colour", 120, 90, JCS_RGB, 3, false, false, false, false},
        {"wide-colour444", 97, 83, JCS_RGB, 3, false, false, false, true},
        {"wide-progressive", 120, 90, JCS_RGB, 3, true, false, false, false},
        {"wide-grey", 101, 77, JCS_GRAYSCALE, 1, false, false, false, false},
        {"wide-restarts", 120, 90, JCS_RGB, 3, false, false, true, false},
    };
    for (const JpegKind& kind : kinds) RegionSeeds(kind.name, FromBytes(EncodeJpeg(kind)));
}

uint8_t LoaderExtensionIndex(std::string_view extension) {
    for (size_t i = 0; i < orlenta::fuzz::kLoaderExtensionCount; ++i)
        if (orlenta::fuzz::kLoaderExtensions[i] == extension) return static_cast<uint8_t>(i);
    return 0;
}

void PictureSeeds() {
    for (const auto& [name, bytes] : Jpegs()) {
        Save("read_jpeg", name + ".jpg", FromBytes(bytes));
        RegionSeeds(name, FromBytes(bytes));
        Save("load_picture", name + ".jpg", QByteArray(1, char(1)) + FromBytes(bytes));
    }
    WideRegionSeeds();
    QImage alpha = Pattern(10, 6).convertToFormat(QImage::Format_ARGB32);
    alpha.setPixel(0, 0, qRgba(10, 20, 30, 0));
    const QImage indexed = Pattern(7, 5).convertToFormat(QImage::Format_Indexed8);
    const QImage mono = Pattern(9, 4).convertToFormat(QImage::Format_Mono);
    const struct {
        const char* format;
        const QImage* image;
        const char* name;
    } pictures[] = {
        {"png", &alpha, "alpha"},     {"png", &indexed, "indexed"}, {"bmp", &indexed, "indexed"},
        {"bmp", &alpha, "alpha"},     {"tif", &alpha, "alpha"},     {"tif", &mono, "mono"},
        {"tga", &alpha, "alpha"},     {"webp", &alpha, "alpha"},    {"ppm", &alpha, "colour"},
        {"pgm", &indexed, "grey"},    {"pbm", &mono, "mono"},       {"ico", &alpha, "alpha"},
        {"xpm", &indexed, "indexed"}, {"xbm", &mono, "mono"},       {"wbmp", &mono, "mono"},
    };
    for (const auto& picture : pictures) {
        const QByteArray bytes = Encode(*picture.image, picture.format);
        if (bytes.isEmpty()) continue;  // no writer for this format here
        const uint8_t index = LoaderExtensionIndex(picture.format);
        const std::string name = std::string(picture.name) + "." + picture.format;
        Save("load_picture", name, QByteArray(1, char(index)) + bytes);
        Save("load_picture", "probe-" + name, QByteArray(1, char(0)) + bytes);
    }
    Save("load_picture", "hand.gif", QByteArray(1, char(4)) + HandMadeGif());
    Save("load_picture", "text.bin", QByteArray(1, char(0)) + "not a picture at all\n");
}

// Each sample goes to the decoders' target under its format's index, and to
// the loader's target under its extension (the start target copies those).
void OwnFormatSeeds() {
    int number = 0;
    for (const orlenta::test::FormatSample& sample : orlenta::test::OwnFormatSamples()) {
        const QByteArray bytes = QByteArray::fromStdString(sample.bytes);
        const std::string name = "sample-" + std::to_string(number++) + "." + sample.extension;
        for (size_t i = 0; i < orlenta::fuzz::kOwnFormatCount; ++i)
            if (orlenta::fuzz::kOwnFormats[i].extension == sample.extension)
                Save("formats", name, QByteArray(1, char(i)) + bytes);
        Save("load_picture", name, QByteArray(1, char(LoaderExtensionIndex(sample.extension))) + bytes);
    }
}

void AnalysisSeeds() {
    const struct {
        int width, height;
        const char* name;
        QByteArray pixels;
    } seeds[] = {
        {1, 1, "one", QByteArray("\x80\x80\x80", 3)},
        {7, 5, "tiny", QByteArray("\x00\xff\x10\xf0\x33\x99", 6)},
        {64, 48, "stripes", QByteArray("\x00\x00\x00\xff\xff\xff\xff\xff\xff", 9)},
        {299, 3, "wide", QByteArray("\x12\x34\x56\x78\x9a\xbc\xde", 7)},
        {2, 250, "tall", QByteArray("\xff", 1)},
        {100, 100, "flat", QByteArray("\x40\x40\x40", 3)},
    };
    for (const auto& seed : seeds) {
        QByteArray bytes;
        for (int side : {seed.width - 1, seed.height - 1}) {
            bytes += char(side & 0xFF);
            bytes += char(side >> 8);
        }
        Save("analysis", seed.name, bytes + seed.pixels);
    }
}

QByteArray Utf16Bytes(const QString& text) {
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

const char* const kNames[] = {"4.5 beach.jpg",
                              "6 a.JPG",
                              "0 x.jpg",
                              "-0 x.jpg",
                              "7 too high.jpg",
                              "4,5 comma.jpg",
                              "1e0 exp.jpg",
                              "nan z.jpg",
                              "inf y.jpg",
                              "5.25 three.jpg",
                              " leading.jpg",
                              "2.  two.jpg",
                              "noblank.jpg",
                              "３ wide digit.jpg",
                              "4.5\tbeach.jpg",
                              "0x1 hex.jpg",
                              "+3 plus.jpg",
                              "/home/anna/Фото/5 лес.jpg",
                              "C:\\Photos\\5 x.jpg",
                              "😀 face.jpg"};

void NameSeeds() {
    int i = 0;
    for (const char* name : kNames) {
        Save("read_rating", "utf8-" + std::to_string(i), QByteArray(name));
        Save("read_rating", "utf16-" + std::to_string(i++), Utf16Bytes(QString::fromUtf8(name)));
    }
    const struct {
        int width;
        const char* text;
    } captions[] = {
        {96, "/home/anna/Pictures/2024/Holiday/IMG_0001.JPG"},
        {40, "C:\\Photos\\Long folder name\\picture.jpg"},
        {0, "/a"},
        {-5, "no separator at all in this caption"},
        {30, "/home/анна/Фотографии/😀😀😀😀.jpg"},
        {60, "relative/path/to/a/picture/with/many/parts.jpg"},
    };
    i = 0;
    for (const auto& caption : captions) {
        QByteArray bytes;
        bytes += char(caption.width & 0xFF);
        bytes += char((caption.width >> 8) & 0xFF);
        Save("ellipsize_path", "caption-" + std::to_string(i++), bytes + Utf16Bytes(QString::fromUtf8(caption.text)));
    }
}

// Sidecars in the shapes photo tools write: attributes, a history of
// structures, bags, language alternatives, a packet wrapper, a broken one.
void SidecarSeeds() {
    const char* const head =
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">";
    const char* const tail = "</rdf:RDF></x:xmpmeta>\n";
    const char* const bodies[] = {
        "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmp:Rating=\"3\"/>",
        "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" "
        "xmlns:darktable=\"http://darktable.sf.net/\" xmp:Rating=\"1\" darktable:history_end=\"2\">"
        "<darktable:history><rdf:Seq><rdf:li darktable:num=\"0\" darktable:operation=\"exposure\"/>"
        "<rdf:li darktable:num=\"1\" darktable:operation=\"sharpen\"/></rdf:Seq></darktable:history>"
        "<dc:subject xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><rdf:Bag><rdf:li>holiday</rdf:li></rdf:Bag>"
        "</dc:subject></rdf:Description>",
        "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" "
        "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><xmp:Rating>-1</xmp:Rating><dc:title><rdf:Alt>"
        "<rdf:li xml:lang=\"x-default\">Kingfisher</rdf:li><rdf:li xml:lang=\"de-DE\">Eisvogel</rdf:li>"
        "</rdf:Alt></dc:title></rdf:Description>",
        "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmp:Rating=\"four\"/>",
    };
    int i = 0;
    for (const char* body : bodies) {
        const QByteArray packet = QByteArray(head) + body + tail;
        Save("sidecar", "packet-" + std::to_string(i), packet);
        Save("sidecar", "wrapped-" + std::to_string(i++),
             "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n" + packet + "<?xpacket end=\"w\"?>");
    }
    Save("sidecar", "cut", QByteArray(head) + "<rdf:Description rdf:about=\"\" xmlns:xmp=");
    Save("sidecar", "empty", QByteArray());
}

void MessageSeeds() {
#ifdef ORLENTA_HAVE_UI
    using orlenta::ui::HandOver;
    const HandOver messages[] = {
        {QStringLiteral("/home/anna"), {}},
        {QStringLiteral("/home/anna"), {QStringLiteral("4.5 beach.jpg"), QStringLiteral("/tmp/b.JPG")}},
        {QString(), {QString(), QStringLiteral("line\nbreak.jpg")}},
        {QStringLiteral("/home/анна"), {QStringLiteral("Фото 😀.jpg"), QStringLiteral("../up.jpg")}},
    };
    int i = 0;
    for (const HandOver& message : messages)
        Save("handover", "message-" + std::to_string(i++), orlenta::ui::EncodeHandOver(message));
    Save("handover", "garbage", QByteArray("ORLENTA-HANDOVER 1\nF 99999999\n"));
#endif
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    g_root = QString::fromLocal8Bit(argv[1]);
    PictureSeeds();
    OwnFormatSeeds();
    AnalysisSeeds();
    NameSeeds();
    SidecarSeeds();
    MessageSeeds();
    return 0;
}
