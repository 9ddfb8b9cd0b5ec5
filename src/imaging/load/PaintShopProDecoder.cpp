#include "imaging/load/PaintShopProDecoder.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

#include "imaging/load/LoadFailures.h"

namespace orlenta {

namespace {

constexpr int64_t kSignatureBytes = 32;
enum BlockId : uint32_t {
    kImageBlock = 0,
    kPaletteBlock = 2,
    kLayerBank = 3,
    kLayerBlock = 4,
    kChannelBlock = 5,
    kCompositeImage = 9,
    kCompositeBank = 16,
    kCompositeAttributes = 17,
};
enum Compression : uint32_t { kPlain = 0, kRunLength = 1, kDeflate = 2 };
// Deflate packs at most about 1032 bytes into one.
constexpr int64_t kDeflateRatio = 1032;

struct Block {
    uint32_t id = 0;
    int64_t start = 0, end = 0;  // the block's data, after its header
};

// What the whole file shares: its version and the general attributes.
struct Document {
    explicit Document(const FileBytes& bytes) : file(bytes) {}
    const FileBytes& file;
    uint32_t major = 0;
    int64_t width = 0, height = 0;
    uint32_t compression = 0, depth = 0;
    bool grey = false;
    std::vector<uint32_t> palette;
};

// A block header ("~BK\0", the id, then the length of what follows; files
// of version 3 give an initial length before it) at At; false where there
// is none or it runs past Limit.
bool ReadBlock(const Document& d, int64_t at, int64_t limit, Block& b) {
    const bool old = d.major < 4;
    const std::string h = d.file.At(at, old ? 14 : 10);
    if (h.size() < (old ? 14u : 10u) || h.compare(0, 4, std::string("~BK\0", 4)) != 0) return false;
    b.id = Little16(h, 4);
    b.start = at + static_cast<int64_t>(h.size());
    b.end = b.start + Little32(h, old ? 10 : 6);
    return b.end <= limit;
}

// The blocks between Start and End, in order; stops at the first damage.
std::vector<Block> Blocks(const Document& d, int64_t start, int64_t end, bool& damaged) {
    std::vector<Block> blocks;
    for (int64_t at = start; at < end;) {
        Block b;
        if (!ReadBlock(d, at, end, b)) {
            damaged = true;
            break;
        }
        blocks.push_back(b);
        at = b.end;
    }
    return blocks;
}

// Where the fields of a chunk begin: files from version 4 on start each
// chunk with its own length.
int64_t Fields(const Document& d, int64_t at) { return d.major >= 4 ? at + 4 : at; }
int64_t AfterChunk(const Document& d, int64_t at, int64_t oldLength) {
    return d.major >= 4 ? at + Little32(d.file.At(at, 4) + std::string(4, '\0'), 0) : at + oldLength;
}

bool ReadAttributes(Document& d, const Block& b) {
    const std::string f = d.file.At(Fields(d, b.start), 38);
    if (f.size() < 38) return false;
    d.width = Little32(f, 0);
    d.height = Little32(f, 4);
    d.compression = Little16(f, 17);
    d.depth = Little16(f, 19);
    d.grey = f[27] != 0;
    return true;
}

// Entries of blue, green, red and one byte more.
bool ReadPalette(Document& d, const Block& b) {
    const int64_t count = Little32(d.file.At(Fields(d, b.start), 4) + std::string(4, '\0'), 0);
    const int64_t entries = AfterChunk(d, b.start, 4);
    if (count > 256 || entries + count * 4 > b.end) return false;
    const std::string bytes = d.file.At(entries, static_cast<size_t>(count * 4));
    d.palette.assign(256, 0xFF000000u);
    for (int64_t i = 0; i < count; ++i)
        d.palette[i] = 0xFF000000u | uint32_t{static_cast<uint8_t>(bytes[4 * i + 2])} << 16 |
                       uint32_t{static_cast<uint8_t>(bytes[4 * i + 1])} << 8 | static_cast<uint8_t>(bytes[4 * i]);
    return true;
}

// One channel of a bitmap: which bitmap (0 the picture, 1 its transparency
// mask) and which channel (0 the only one, 1 red, 2 green, 3 blue), and
// where its data lies.
struct Channel {
    uint32_t bitmap = 0, kind = 0;
    int64_t dataStart = 0, dataEnd = 0;
};

bool ReadChannelHeader(const Document& d, const Block& b, Channel& c) {
    const std::string f = d.file.At(Fields(d, b.start), 12);
    if (f.size() < 12) return false;
    c.bitmap = Little16(f, 8);
    c.kind = Little16(f, 10);
    c.dataStart = AfterChunk(d, b.start, 12);
    c.dataEnd = std::min(b.end, c.dataStart + Little32(f, 0));
    return c.dataStart <= c.dataEnd;
}

bool Inflate(const std::string& packed, std::vector<uint8_t>& out) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    return result == Z_STREAM_END && stream.avail_out == 0;
}

// Run-length: a count above 128 repeats the next byte count - 128 times;
// any other count is followed by that many bytes as they are.
bool Unpack(const std::string& packed, std::vector<uint8_t>& out) {
    size_t in = 0, done = 0;
    while (done < out.size()) {
        if (in >= packed.size()) return false;
        const uint8_t count = static_cast<uint8_t>(packed[in++]);
        const size_t n = std::min<size_t>(count > 128 ? count - 128u : count, out.size() - done);
        if (count > 128) {
            if (in >= packed.size()) return false;
            std::fill_n(out.begin() + static_cast<ptrdiff_t>(done), n, static_cast<uint8_t>(packed[in++]));
        } else {
            if (in + count > packed.size()) return false;
            std::copy_n(packed.begin() + static_cast<ptrdiff_t>(in), n, out.begin() + static_cast<ptrdiff_t>(done));
            in += count;
        }
        done += n;
    }
    return true;
}

// The channel's Width x Height bytes; plain rows are padded to 4 bytes.
bool ReadChannel(const Document& d, const Channel& c, int64_t width, int64_t height, std::vector<uint8_t>& out) {
    const int64_t stored = c.dataEnd - c.dataStart;
    const int64_t pixels = width * height;
    const int64_t stride = (width + 3) / 4 * 4;
    const int64_t least = d.compression == kPlain       ? stride * height
                          : d.compression == kRunLength ? (pixels + 126) / 127 * 2
                                                        : pixels / kDeflateRatio;
    if (d.compression > kDeflate || stored < least) return false;
    out.assign(static_cast<size_t>(pixels), 0);
    const std::string data = d.file.At(c.dataStart, static_cast<size_t>(stored));
    if (d.compression == kRunLength) return Unpack(data, out);
    if (d.compression == kDeflate) return Inflate(data, out);
    for (int64_t y = 0; y < height; ++y) std::copy_n(data.begin() + y * stride, width, out.begin() + y * width);
    return true;
}

// A bitmap decoded to 0xAARRGGBB, with its place on the canvas.
struct Layer {
    int64_t left = 0, top = 0, width = 0, height = 0;
    uint32_t opacity = 255;
    std::vector<uint32_t> pixels;
};

// Reads the channels among Blocks into Layer (already sized).
bool ReadBitmap(const Document& d, const std::vector<Block>& blocks, Layer& layer, std::string& failure) {
    failure = SizeFailure(layer.width, layer.height);
    if (!failure.empty()) return false;
    failure = kDamaged;
    const bool colour = d.depth == 24;
    layer.pixels.assign(static_cast<size_t>(layer.width * layer.height), 0xFF000000u);
    std::vector<uint8_t> bytes;
    bool seen[4] = {};
    for (const Block& b : blocks) {
        Channel c;
        if (b.id != kChannelBlock) continue;
        if (!ReadChannelHeader(d, b, c) || c.kind > 3) return false;
        if (c.bitmap > 1) continue;  // masks of other kinds, selections, thumbnails
        if (!ReadChannel(d, c, layer.width, layer.height, bytes)) return false;
        const int shift = c.bitmap == 1 ? 24 : colour ? 24 - 8 * static_cast<int>(c.kind) : 0;
        if (c.bitmap == 0) seen[colour ? c.kind : 0] = true;
        const uint32_t keep = ~(0xFFu << shift);
        for (size_t i = 0; i < bytes.size(); ++i)
            layer.pixels[i] = (layer.pixels[i] & keep) | uint32_t{bytes[i]} << shift;
    }
    if (colour ? !(seen[1] && seen[2] && seen[3]) : !seen[0]) return false;
    if (!colour) {
        // The one channel indexes the palette, or is the grey level.
        for (uint32_t& p : layer.pixels) {
            const uint32_t index = p & 0xFF;
            const uint32_t rgb = d.grey || d.palette.empty() ? index * 0x010101u : d.palette[index] & 0xFFFFFFu;
            p = (p & 0xFF000000u) | rgb;
        }
    }
    failure.clear();
    return true;
}

uint32_t Over(uint32_t top, uint32_t opacity, uint32_t below) {
    const uint32_t a = ((top >> 24) * opacity + 127) / 255;
    const uint32_t b = below >> 24;
    const uint32_t out = a + (b * (255 - a) + 127) / 255;
    if (out == 0) return 0;
    uint32_t result = out << 24;
    for (int shift : {16, 8, 0}) {
        const uint32_t t = top >> shift & 0xFF, u = below >> shift & 0xFF;
        result |= ((t * a * 255 + u * b * (255 - a)) + out * 255 / 2) / (out * 255) << shift;
    }
    return result;
}

// A layer block: its information chunk (name, kind, rectangles, opacity,
// blending, visibility...), then the counts of its bitmaps and channels,
// then its channel blocks. Nothing when the layer adds nothing to the
// picture (hidden, or without pixels such as a vector layer).
std::optional<Layer> ReadLayer(const Document& d, const Block& b, bool& refused, std::string& failure) {
    int64_t rects = 0, counts = 0;
    if (d.major >= 4) {
        const int64_t nameLength = Little16(d.file.At(b.start + 4, 2) + std::string(2, '\0'), 0);
        rects = b.start + 4 + 2 + nameLength + 1;
        counts = AfterChunk(d, b.start, 0) + 4;
    } else {
        rects = b.start + 256 + 1;
        counts = b.start + 371;
    }
    const std::string r = d.file.At(rects, 35);
    const std::string c = d.file.At(counts, 4);
    if (r.size() < 35 || c.size() < 4) {
        refused = true;
        failure = kDamaged;
        return std::nullopt;
    }
    const uint32_t opacity = static_cast<uint8_t>(r[32]), blend = static_cast<uint8_t>(r[33]);
    const bool visible = r[34] != 0;
    const int64_t channels = Little16(c, 2);
    if (!visible || channels == 0) return std::nullopt;
    // Other blendings than plain covering would need each one's arithmetic.
    if (blend != 0) {
        refused = true;
        failure = kUnknownFormat;
        return std::nullopt;
    }
    Layer layer;
    layer.left = Little32(r, 16);
    layer.top = Little32(r, 20);
    layer.width = static_cast<int64_t>(Little32(r, 24)) - layer.left;
    layer.height = static_cast<int64_t>(Little32(r, 28)) - layer.top;
    layer.opacity = opacity;
    if (layer.width <= 0 || layer.height <= 0) return std::nullopt;
    bool damaged = false;
    const std::vector<Block> blocks =
        Blocks(d, d.major >= 4 ? counts - 4 + Little32(d.file.At(counts - 4, 4) + std::string(4, '\0'), 0) : counts + 4,
               b.end, damaged);
    if (damaged || !ReadBitmap(d, blocks, layer, failure)) {
        refused = true;
        if (failure.empty()) failure = kDamaged;
        return std::nullopt;
    }
    return layer;
}

// The full-size composite of a composite bank: an attributes block of
// type 0 whose size is the canvas's, holding a composite image block of
// channels (a JPEG composite is left for the layers).
std::optional<Layer> ReadComposite(Document& d, const Block& bank, std::string& failure) {
    bool damaged = false;
    for (const Block& attributes : Blocks(d, AfterChunk(d, bank.start, 0), bank.end, damaged)) {
        if (attributes.id != kCompositeAttributes) continue;
        const std::string f = d.file.At(attributes.start + 4, 20);
        if (f.size() < 20 || Little16(f, 18) != 0 || Little32(f, 0) != d.width || Little32(f, 4) != d.height) continue;
        for (const Block& image : Blocks(d, AfterChunk(d, attributes.start, 0), attributes.end, damaged)) {
            if (image.id != kCompositeImage) continue;
            // The composite keeps its own depth and compression.
            Document own = d;
            own.depth = Little16(f, 8);
            own.compression = Little16(f, 10);
            const std::vector<Block> parts = Blocks(own, AfterChunk(own, image.start, 0), image.end, damaged);
            for (const Block& part : parts)
                if (part.id == kPaletteBlock && !ReadPalette(own, part)) return std::nullopt;
            Layer layer;
            layer.width = d.width;
            layer.height = d.height;
            if ((own.depth == 8 || own.depth == 24) && ReadBitmap(own, parts, layer, failure)) return layer;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

QImage ToPicture(const Document& d, const std::vector<Layer>& layers) {
    QImage picture(static_cast<int>(d.width), static_cast<int>(d.height), QImage::Format_ARGB32);
    if (picture.isNull()) throw std::bad_alloc();
    picture.fill(0u);
    bool opaque = true;
    for (int64_t y = 0; y < d.height; ++y) {
        auto* line = reinterpret_cast<uint32_t*>(picture.scanLine(static_cast<int>(y)));
        for (const Layer& layer : layers) {
            if (y < layer.top || y >= layer.top + layer.height) continue;
            const uint32_t* row = layer.pixels.data() + (y - layer.top) * layer.width;
            const int64_t from = std::max<int64_t>(0, layer.left), to = std::min(d.width, layer.left + layer.width);
            for (int64_t x = from; x < to; ++x) line[x] = Over(row[x - layer.left], layer.opacity, line[x]);
        }
        for (int64_t x = 0; x < d.width; ++x) opaque = opaque && line[x] >> 24 == 0xFF;
    }
    if (opaque) picture.reinterpretAsFormat(QImage::Format_RGB32);
    return picture;
}

}  // namespace

QImage DecodePaintShopPro(const FileBytes& file, std::string& failure) {
    const std::string h = file.At(0, kSignatureBytes + 4);
    const std::string_view signature = "Paint Shop Pro Image File\n\x1a";
    if (h.size() < kSignatureBytes + 4 || h.compare(0, signature.size(), signature) != 0) {
        // A file that begins like one but ends in its header was cut short.
        const bool begun = signature.substr(0, std::min(h.size(), signature.size())) == h.substr(0, signature.size());
        failure = begun && !h.empty() ? kDamaged : kUnknownFormat;
        return {};
    }
    Document d(file);
    d.major = Little16(h, kSignatureBytes);
    if (d.major < 3 || d.major > 5) {
        failure = kUnknownFormat;
        return {};
    }
    bool damaged = false;
    const std::vector<Block> blocks = Blocks(d, kSignatureBytes + 4, file.Size(), damaged);
    if (blocks.empty() || blocks[0].id != kImageBlock || !ReadAttributes(d, blocks[0])) {
        failure = kDamaged;
        return {};
    }
    failure = SizeFailure(d.width, d.height);
    if (!failure.empty()) return {};
    if (d.depth != 8 && d.depth != 24) {
        failure = kUnknownFormat;
        return {};
    }
    // Every picture stores at least one bitmap of the canvas's size, deflated
    // at best; a smaller file cannot hold one (found by fuzzing: 544 bytes
    // that made a canvas of 142 megapixels out of one tiny layer).
    if (d.width == 0 || d.height == 0 || damaged || file.Size() < d.width * d.height / kDeflateRatio) {
        failure = kDamaged;
        return {};
    }
    std::vector<Layer> layers;
    for (const Block& b : blocks) {
        if (b.id == kPaletteBlock && !ReadPalette(d, b)) {
            failure = kDamaged;
            return {};
        }
        if (b.id == kCompositeBank) {
            if (std::optional<Layer> composite = ReadComposite(d, b, failure)) return ToPicture(d, {*composite});
            if (!failure.empty()) return {};
        }
    }
    for (const Block& bank : blocks) {
        if (bank.id != kLayerBank) continue;
        for (const Block& b : Blocks(d, bank.start, bank.end, damaged)) {
            bool refused = false;
            if (b.id != kLayerBlock) continue;
            std::optional<Layer> layer = ReadLayer(d, b, refused, failure);
            if (refused) return {};
            if (layer) layers.push_back(std::move(*layer));
        }
    }
    if (layers.empty() || damaged) {
        failure = kDamaged;
        return {};
    }
    failure.clear();
    return ToPicture(d, layers);
}

}  // namespace orlenta
