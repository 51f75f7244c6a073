// Device-independent bitmap: creation, pixel and palette access, intensities, packed form.
#include "core/Dib.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/Messages.h"

namespace orvane {
namespace {

// The most pixels a bitmap may have (the same limit as every grid of the system).
constexpr int64_t kMaxPixels = 2147483647;

// Depths outside this set are refused before any allocation, both when creating a bitmap and when
// checking a foreign header.
bool IsSupportedDepth(int bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Depths up to 8 bits store indices into the color table instead of colors.
bool IsIndexed(int bits) {
    return bits <= 8;
}

// The header fields are read and written byte by byte in little-endian order, so the encoding is
// the same on any host.
uint32_t GetU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint16_t GetU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void PutU16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

std::array<RgbQuad, 256> BuildDefaultTable() {
    std::array<RgbQuad, 256> t{};
    // RgbQuad holds blue, green and red in that order, so `set` takes r, g, b and stores them
    // reversed.
    auto set = [&t](int i, int r, int g, int b) {
        t[i] =
            RgbQuad{static_cast<uint8_t>(b), static_cast<uint8_t>(g), static_cast<uint8_t>(r), 0};
    };
    const int low[10][3] = {{0, 0, 0},       {0, 0, 128},    {0, 128, 0},   {0, 128, 128},
                            {128, 0, 0},     {128, 0, 128},  {128, 128, 0}, {192, 192, 192},
                            {192, 220, 192}, {240, 202, 166}};
    const int high[10][3] = {{240, 251, 255}, {164, 160, 160}, {128, 128, 128}, {0, 0, 255},
                             {0, 255, 0},     {0, 255, 255},   {255, 0, 0},     {255, 0, 255},
                             {255, 255, 0},   {255, 255, 255}};
    for (int i = 0; i < 10; ++i) set(i, low[i][0], low[i][1], low[i][2]);
    // The middle entries walk red (outermost, steps of 64), green and blue (steps of 32) so
    // that entry i is exactly the i-th colour of that walk.
    for (int i = 10; i < 246; ++i) set(i, 64 * (i / 64), 32 * ((i / 8) % 8), 32 * (i % 8));
    for (int i = 0; i < 10; ++i) set(246 + i, high[i][0], high[i][1], high[i][2]);
    return t;
}

RgbQuad Grey(int v) {
    auto b = static_cast<uint8_t>(v);
    return RgbQuad{b, b, b, 0};
}

// Truncated byte of an intensity clamped to 0 … 1 (NaN counts as 0).
int IntensityByte(double v) {
    if (!(v > 0.0)) return 0;
    if (v >= 1.0) return 255;
    // Truncates, so 0.5 gives 127 (127.5 rounded down) and 0.999 gives 254.
    return static_cast<int>(v * 255.0);
}

// Decides a 1-bit pixel: the bit is set when the weighted sum of the clamped channels is above
// 0.5. Pure green gives 0.59 and sets it; pure red gives 0.3 and clears it.
bool BitSet(double red, double green, double blue) {
    auto clamp = [](double v) { return v > 0.0 ? std::min(v, 1.0) : 0.0; };
    return 0.59 * clamp(green) + 0.3 * clamp(red) + 0.11 * clamp(blue) > 0.5;
}

// 1-bit pixels fill each byte from its highest bit (column 0 uses mask 0x80). 4-bit pixels put
// even columns in the high nibble. The other bits of the byte are kept.
void StorePixelIndex(uint8_t* row, int c, int bits, int value) {
    if (bits == 1) {
        auto mask = static_cast<uint8_t>(0x80 >> (c & 7));
        if (value)
            row[c >> 3] |= mask;
        else
            row[c >> 3] &= static_cast<uint8_t>(~mask);
    } else if (bits == 4) {
        uint8_t& byte = row[c >> 1];
        if (c & 1)
            byte = static_cast<uint8_t>((byte & 0xF0) | (value & 0x0F));
        else
            byte = static_cast<uint8_t>((byte & 0x0F) | (value & 0x0F) << 4);
    } else {
        row[c] = static_cast<uint8_t>(value);
    }
}

constexpr const char* kDepthMessage = "Image only supports 1, 4, 8, 16, 24 and 32 bits per pixel";
constexpr const char* kSetIntenMessage = "SetRGBInten: not imeplemented for this pixel depth";

}  // namespace

// Fills bytes 0 to 39 in field order. Signed fields are stored as their two's-complement bit
// patterns.
void BitmapInfoHeader::Encode(uint8_t out[kBytes]) const {
    PutU32(out + 0, size);
    PutU32(out + 4, static_cast<uint32_t>(width));
    PutU32(out + 8, static_cast<uint32_t>(height));
    PutU16(out + 12, planes);
    PutU16(out + 14, bitCount);
    PutU32(out + 16, compression);
    PutU32(out + 20, sizeImage);
    PutU32(out + 24, static_cast<uint32_t>(xPelsPerMeter));
    PutU32(out + 28, static_cast<uint32_t>(yPelsPerMeter));
    PutU32(out + 32, clrUsed);
    PutU32(out + 36, clrImportant);
}

// Width and height come back signed, so a negative height in the bytes stays negative.
BitmapInfoHeader BitmapInfoHeader::Decode(const uint8_t in[kBytes]) {
    BitmapInfoHeader h;
    h.size = GetU32(in + 0);
    h.width = static_cast<int32_t>(GetU32(in + 4));
    h.height = static_cast<int32_t>(GetU32(in + 8));
    h.planes = GetU16(in + 12);
    h.bitCount = GetU16(in + 14);
    h.compression = GetU32(in + 16);
    h.sizeImage = GetU32(in + 20);
    h.xPelsPerMeter = static_cast<int32_t>(GetU32(in + 24));
    h.yPelsPerMeter = static_cast<int32_t>(GetU32(in + 28));
    h.clrUsed = GetU32(in + 32);
    h.clrImportant = GetU32(in + 36);
    return h;
}

const std::array<RgbQuad, 256>& DefaultColorTable256() {
    // Built once on first use and shared. CreateBlank copies it into 8-bit tables.
    static const std::array<RgbQuad, 256> table = BuildDefaultTable();
    return table;
}

uint64_t DeclaredTableEntries(const BitmapInfoHeader& h) {
    // clrUsed wins whenever it is nonzero, even if it is larger than 2^bits. Otherwise an indexed
    // depth declares 2^bits entries (256 at 8 bits) and deeper bitmaps declare none.
    if (h.clrUsed != 0) return h.clrUsed;
    return IsIndexed(h.bitCount) ? (uint64_t{1} << h.bitCount) : 0;
}

uint64_t DeclaredImageBytes(const BitmapInfoHeader& h) {
    if (h.sizeImage != 0) return h.sizeImage;
    // The height is widened before it is negated, so a top-down height is counted as its absolute
    // value.
    uint64_t rows = h.height < 0 ? -static_cast<int64_t>(h.height) : h.height;
    return DibStride(h.width, h.bitCount) * rows;
}

DibHeaderCheck CheckForeignHeader(const BitmapInfoHeader& h) {
    if (h.size != BitmapInfoHeader::kBytes) return DibHeaderCheck::NotWindowsBitmap;
    // Compression values 1 and 2, and value 3 at 16 bits, are reported as compressed. Value 3 at
    // 32 bits passes, and the pixels are then read as plain 32-bit values.
    if (h.compression == 1 || h.compression == 2 || (h.compression == 3 && h.bitCount == 16))
        return DibHeaderCheck::Compressed;
    if (!IsSupportedDepth(h.bitCount)) return DibHeaderCheck::Invalid;
    // INT32_MIN is refused because negating it overflows.
    if (h.width <= 0 || h.height == 0 || h.height == INT32_MIN) return DibHeaderCheck::Invalid;
    int64_t rows = h.height < 0 ? -static_cast<int64_t>(h.height) : h.height;
    // Dividing instead of multiplying avoids overflow. For example, width 100 000 allows at most
    // 21 474 rows.
    if (rows > kMaxPixels / h.width) return DibHeaderCheck::Invalid;
    // An image size smaller than the rows would leave pixels without bytes behind them.
    uint64_t needed = DibStride(h.width, h.bitCount) * static_cast<uint64_t>(rows);
    // A sizeImage of 0 is accepted; the byte count is then worked out from the stride and the
    // rows.
    if (h.sizeImage != 0 && h.sizeImage < needed) return DibHeaderCheck::Invalid;
    return DibHeaderCheck::Ok;
}

void Dib::Setup(const BitmapInfoHeader& header) {
    size_t stride = DibStride(header.width, header.bitCount);
    uint64_t entries = DeclaredTableEntries(header);
    // An indexed table always has at least 2^bits entries, so any index stored in the pixels lies
    // inside it. It is larger when clrUsed declares more.
    if (IsIndexed(header.bitCount))
        entries = std::max<uint64_t>(entries, uint64_t{1} << header.bitCount);
    uint64_t imageBytes =
        header.sizeImage != 0 ? header.sizeImage : stride * static_cast<uint64_t>(header.height);
    // Allocate first, so that a failed allocation leaves the bitmap as it was.
    std::vector<RgbQuad> table(entries);
    std::vector<uint8_t> bits(imageBytes);
    header_ = header;
    stride_ = stride;
    table_ = std::move(table);
    bits_ = std::move(bits);
    valid_ = true;
}

bool Dib::CreateBlank(int width, int height, int bitsPerPixel, bool clear) {
    if (!IsSupportedDepth(bitsPerPixel)) {
        ShowMessage(kDepthMessage);
        return false;
    }
    // The overflow check divides instead of multiplying. A zero height skips the check, so a
    // bitmap of any width with no rows is allowed and holds no pixel bytes.
    if (width < 0 || height < 0 || (height > 0 && width > kMaxPixels / height)) return false;
    BitmapInfoHeader h;
    h.width = width;
    h.height = height;
    h.bitCount = static_cast<uint16_t>(bitsPerPixel);
    // Bitmaps past 4 GiB leave the field 0 (stride × height); no file format can hold them.
    uint64_t bytes = DibStride(width, bitsPerPixel) * static_cast<uint64_t>(height);
    h.sizeImage = bytes <= UINT32_MAX ? static_cast<uint32_t>(bytes) : 0;
    Setup(h);
    // Pixel bytes start as zero either way, because Setup allocates them fresh. clear only fills
    // the table: black and white at 1 bit, a 16-step grey ramp (entry 15 is 17·15 = 255) at 4
    // bits, and the default table at 8 bits. Without it, the table is all zero.
    if (clear) {
        if (bitsPerPixel == 1) {
            table_[1] = Grey(255);
        } else if (bitsPerPixel == 4) {
            for (int i = 0; i < 16; ++i) table_[i] = Grey(17 * i);
        } else if (bitsPerPixel == 8) {
            std::copy(DefaultColorTable256().begin(), DefaultColorTable256().end(), table_.begin());
        }
    }
    return true;
}

bool Dib::CreateFromRows(int height, int width, int bitsPerPixel, const uint8_t* source,
                         bool topDown) {
    if (!CreateBlank(width, height, bitsPerPixel, true)) return false;
    // An 8-bit bitmap built from rows gets a grey ramp instead of the default table, so entry v
    // has red, green and blue all equal to v.
    if (bitsPerPixel == 8)
        for (int i = 0; i < 256; ++i) table_[i] = Grey(i);
    // Source rows are packed with no padding: 10 pixels at 4 bits take 5 bytes. Only that many
    // bytes of each bitmap row are written.
    size_t rowBytes = (static_cast<size_t>(bitsPerPixel) * static_cast<size_t>(width) + 7) / 8;
    if (source == nullptr || rowBytes == 0) return true;
    for (int k = 0; k < height; ++k) {
        // With topDown false, the source rows are reversed: for height 4, source row 0 goes to
        // bitmap row 3.
        int r = topDown ? k : height - 1 - k;
        std::memcpy(Row(r), source + static_cast<size_t>(k) * rowBytes, rowBytes);
    }
    return true;
}

// The stored header is normalised: the height is made positive and compression set to 0. A caller
// whose rows arrived top-down has to flip them afterwards, as UnpackDib does.
DibHeaderCheck Dib::AllocateForHeader(const BitmapInfoHeader& header) {
    DibHeaderCheck check = CheckForeignHeader(header);
    if (check != DibHeaderCheck::Ok) return check;
    BitmapInfoHeader h = header;
    if (h.height < 0) h.height = -h.height;
    h.compression = 0;
    Setup(h);
    return DibHeaderCheck::Ok;
}

void Dib::TakeFrom(Dib& other) noexcept {
    // After the move, `other` is empty and invalid, and its header is reset.
    header_ = other.header_;
    table_ = std::move(other.table_);
    bits_ = std::move(other.bits_);
    stride_ = other.stride_;
    valid_ = other.valid_;
    other.header_ = BitmapInfoHeader{};
    other.table_.clear();
    other.bits_.clear();
    other.stride_ = 0;
    other.valid_ = false;
}

// shrink_to_fit gives the memory back, whereas the clears in TakeFrom leave other's vectors moved
// from.
void Dib::Release() {
    header_ = BitmapInfoHeader{};
    table_.clear();
    table_.shrink_to_fit();
    bits_.clear();
    bits_.shrink_to_fit();
    stride_ = 0;
    valid_ = false;
}

// Uses the header's sizeImage when set, so the result can be larger than stride × height.
size_t Dib::ImageSize() const {
    if (!valid_) return 0;
    if (header_.sizeImage != 0) return header_.sizeImage;
    return stride_ * static_cast<size_t>(header_.height);
}

// Reports the declared count, which can be smaller than the table Setup allocated. For example,
// clrUsed 16 at 8 bits allocates 256 entries but reports 16, and PackDib writes only those 16.
uint32_t Dib::ColorTableSize() const {
    return valid_ ? static_cast<uint32_t>(DeclaredTableEntries(header_)) : 0;
}

// Swaps rows in pairs from both ends through one buffer of stride bytes. With an odd height, the
// middle row stays where it is.
void Dib::FlipRows() {
    if (!valid_ || header_.height < 2) return;
    std::vector<uint8_t> tmp(stride_);
    for (int top = 0, bottom = header_.height - 1; top < bottom; ++top, --bottom) {
        uint8_t* a = bits_.data() + static_cast<size_t>(top) * stride_;
        uint8_t* b = bits_.data() + static_cast<size_t>(bottom) * stride_;
        std::memcpy(tmp.data(), a, stride_);
        std::memcpy(a, b, stride_);
        std::memcpy(b, tmp.data(), stride_);
    }
}

// Returns -1 outside the bitmap. Otherwise it returns the stored value: a table index for depths
// up to 8, or the little-endian pixel bytes for deeper ones.
int64_t Dib::GetPixelData(int c, int r) const {
    if (!Contains(c, r)) return -1;
    const uint8_t* row = Row(r);
    switch (header_.bitCount) {
        case 1:
            return (row[c >> 3] >> (7 - (c & 7))) & 1;
        case 4:
            return (c & 1) ? (row[c >> 1] & 0x0F) : (row[c >> 1] >> 4);
        case 8:
            return row[c];
        case 16:
            return GetU16(row + 2 * static_cast<size_t>(c));
        case 24: {
            const uint8_t* p = row + 3 * static_cast<size_t>(c);
            // The first (blue) byte ends up in bits 0–7 of the result.
            return p[0] | p[1] << 8 | p[2] << 16;
        }
        case 32:
            return GetU32(row + 4 * static_cast<size_t>(c));
        default:
            ShowMessage(
                "GetPixelData: only implemented for 1, 4, 8, 16, 24, and 32 bit per pixels");
            return -1;
    }
}

int Dib::GetPaletteEntry(int index) const {
    int bits = BitsPerPixel();
    if (bits == 24) {
        ShowMessage("GetPaletteEntry: image with 24 bits per pixel has no palette");
        return -1;
    }
    if (bits != 1 && bits != 4 && bits != 8) {
        ShowMessage("GetPaletteEntry: only supports 1, 4, 8 and 24 bits per pixel");
        return -1;
    }
    // At 1 bit only entries 0 and 1 can be read, whatever size the table has.
    int limit = bits == 1 ? 2 : static_cast<int>(table_.size());
    if (index < 0 || index >= limit) {
        ShowMessage("GetPaletteEntry: palette entry out of range");
        return -1;
    }
    const RgbQuad& q = table_[index];
    return static_cast<int>(MakeColor(q.red, q.green, q.blue));
}

void Dib::SetPaletteEntry(int index, uint32_t color) {
    int bits = BitsPerPixel();
    if (bits == 24) {
        ShowMessage("SetPaletteEntry: image with 24 bits per pixel has no palette");
        return;
    }
    // Palette writes are accepted at 1 and 8 bits only.
    if (bits != 1 && bits != 8) {
        ShowMessage("Image only supports 1, 8 and 24 bits per pixel");
        return;
    }
    int limit = bits == 1 ? 2 : static_cast<int>(table_.size());
    if (index < 0 || index >= limit) {
        ShowMessage("SetPaletteEntry: palette entry out of range");
        return;
    }
    // Bits 16–23 of color go to blue and bits 0–7 to red.
    table_[index] = RgbQuad{static_cast<uint8_t>(color >> 16), static_cast<uint8_t>(color >> 8),
                            static_cast<uint8_t>(color), 0};
}

void Dib::SetColor(int c, int r, uint32_t color) {
    if (BitsPerPixel() != 24) {
        ShowMessage("SetColor: only implemented for 24 bit per pixel");
        return;
    }
    if (!Contains(c, r)) return;
    uint8_t* p = Row(r) + 3 * static_cast<size_t>(c);
    // Same layout as SetPaletteEntry: bits 16–23 of color go to the first (blue) byte.
    p[0] = static_cast<uint8_t>(color >> 16);
    p[1] = static_cast<uint8_t>(color >> 8);
    p[2] = static_cast<uint8_t>(color);
}

// Unlike GetPixelData, this does no bounds check, so c and r must lie inside the bitmap.
RGBInten Dib::PixelInten(int c, int r) const {
    const uint8_t* row = Row(r);
    switch (header_.bitCount) {
        case 1: {
            double v = (row[c >> 3] >> (7 - (c & 7))) & 1;
            return {v, v, v};
        }
        case 4:
        case 8: {
            int index = header_.bitCount == 8
                            ? row[c]
                            : ((c & 1) ? (row[c >> 1] & 0x0F) : (row[c >> 1] >> 4));
            const RgbQuad& q = table_[index];
            return {q.red / 255.0, q.green / 255.0, q.blue / 255.0};
        }
        case 16: {
            uint16_t w = GetU16(row + 2 * static_cast<size_t>(c));
            // A 16-bit pixel holds 5 bits each for red (bits 10–14), green (5–9) and blue (0–4),
            // and each is divided by 31.
            return {((w >> 10) & 31) / 31.0, ((w >> 5) & 31) / 31.0, (w & 31) / 31.0};
        }
        default: {
            const uint8_t* p =
                row + static_cast<size_t>(header_.bitCount / 8) * static_cast<size_t>(c);
            // At 24 and 32 bits the bytes are blue, green, red. The fourth byte of a 32-bit pixel
            // is ignored.
            return {p[2] / 255.0, p[1] / 255.0, p[0] / 255.0};
        }
    }
}

int Dib::NearestTableIndex(int red, int green, int blue) const {
    uint64_t count = DeclaredTableEntries(header_);
    if (IsIndexed(header_.bitCount))
        count = std::min<uint64_t>(count, uint64_t{1} << header_.bitCount);
    // Only the entries the header declares are searched, capped at 2^bits and at the table size.
    // With no entries at all the result is 0.
    count = std::min<uint64_t>(count, table_.size());
    int best = 0;
    long bestDistance = LONG_MAX;
    for (uint64_t i = 0; i < count; ++i) {
        const RgbQuad& q = table_[i];
        long dr = q.red - red, dg = q.green - green, db = q.blue - blue;
        long d = dr * dr + dg * dg + db * db;
        // Squared distance: red 10 against an entry of (0, 0, 0) gives 100. A tie keeps the lower
        // index, and an exact match ends the search.
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
            if (d == 0) break;
        }
    }
    return best;
}

// No bounds check, as in PixelInten. Depths 16 and 32 are refused with a message.
void Dib::SetPixelInten(int c, int r, double red, double green, double blue) {
    int bits = header_.bitCount;
    uint8_t* row = Row(r);
    switch (bits) {
        case 1:
            StorePixelIndex(row, c, 1, BitSet(red, green, blue) ? 1 : 0);
            return;
        case 4:
        case 8:
            StorePixelIndex(
                row, c, bits,
                NearestTableIndex(IntensityByte(red), IntensityByte(green), IntensityByte(blue)));
            return;
        case 24: {
            uint8_t* p = row + 3 * static_cast<size_t>(c);
            p[0] = static_cast<uint8_t>(IntensityByte(blue));
            p[1] = static_cast<uint8_t>(IntensityByte(green));
            p[2] = static_cast<uint8_t>(IntensityByte(red));
            return;
        }
        default:
            ShowMessage(kSetIntenMessage);
            return;
    }
}

// rgb must hold 3 × width bytes; each pixel is written as red, green, blue.
void Dib::ReadRgbBytes(int r, uint8_t* rgb) const {
    const uint8_t* row = Row(r);
    int width = Width();
    switch (header_.bitCount) {
        case 1:
            for (int c = 0; c < width; ++c) {
                uint8_t v = ((row[c >> 3] >> (7 - (c & 7))) & 1) ? 255 : 0;
                rgb[3 * c] = rgb[3 * c + 1] = rgb[3 * c + 2] = v;
            }
            return;
        case 4:
        case 8:
            for (int c = 0; c < width; ++c) {
                int index = header_.bitCount == 8
                                ? row[c]
                                : ((c & 1) ? (row[c >> 1] & 0x0F) : (row[c >> 1] >> 4));
                const RgbQuad& q = table_[index];
                rgb[3 * c] = q.red;
                rgb[3 * c + 1] = q.green;
                rgb[3 * c + 2] = q.blue;
            }
            return;
        case 16:
            for (int c = 0; c < width; ++c) {
                uint16_t w = GetU16(row + 2 * c);
                // Scales 5 bits to 8 bits with rounding: 31 gives 255 and 16 gives (4080 + 15) /
                // 31 = 132.
                auto scale = [](int v) { return static_cast<uint8_t>((v * 255 + 15) / 31); };
                rgb[3 * c] = scale((w >> 10) & 31);
                rgb[3 * c + 1] = scale((w >> 5) & 31);
                rgb[3 * c + 2] = scale(w & 31);
            }
            return;
        default: {
            size_t step = header_.bitCount / 8;
            for (int c = 0; c < width; ++c) {
                const uint8_t* p = row + step * static_cast<size_t>(c);
                rgb[3 * c] = p[2];
                rgb[3 * c + 1] = p[1];
                rgb[3 * c + 2] = p[0];
            }
            return;
        }
    }
}

// Layout: the header, then the declared table entries at 4 bytes each, then the image bytes. An
// empty bitmap gives an empty string.
std::string PackDib(const Dib& dib) {
    if (dib.IsEmpty()) return {};
    std::string out(BitmapInfoHeader::kBytes, '\0');
    dib.Header().Encode(reinterpret_cast<uint8_t*>(out.data()));
    out.append(reinterpret_cast<const char*>(dib.ColorTable()), 4 * size_t{dib.ColorTableSize()});
    out.append(reinterpret_cast<const char*>(dib.Bits()), dib.ImageSize());
    return out;
}

bool UnpackDib(std::string_view bytes, Dib& dib) {
    if (bytes.size() < BitmapInfoHeader::kBytes) return false;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    BitmapInfoHeader h = BitmapInfoHeader::Decode(data);
    if (CheckForeignHeader(h) != DibHeaderCheck::Ok) return false;
    uint64_t offset = BitmapInfoHeader::kBytes;
    // A packed bitmap with bit fields carries its three masks between header and table.
    if (h.compression == 3) offset += 12;
    uint64_t available = bytes.size() > offset ? bytes.size() - offset : 0;
    uint64_t entries = DeclaredTableEntries(h);
    // Every size is checked in 64 bits before anything is copied. For example, 100 bytes after the
    // header cannot hold 256 entries, because 256 > 100 / 4.
    if (bytes.size() < offset || entries > available / 4) return false;
    available -= 4 * entries;
    uint64_t imageBytes = DeclaredImageBytes(h);
    if (imageBytes > available) return false;
    Dib result;
    // The bitmap is decoded into a fresh Dib and moved in only on success, so `dib` is unchanged
    // on every failed return.
    if (result.AllocateForHeader(h) != DibHeaderCheck::Ok) return false;
    // Only the declared entries are copied. Entries Setup added up to 2^bits stay zero.
    if (entries != 0) std::memcpy(result.ColorTable(), data + offset, 4 * entries);
    if (imageBytes != 0) std::memcpy(result.Bits(), data + offset + 4 * entries, imageBytes);
    // The bitmap was stored with a positive height, so rows that arrived top-down are flipped
    // here.
    if (h.height < 0) result.FlipRows();
    dib = std::move(result);
    return true;
}

// Precomputes the channel value for every possible index or byte, so Read only has to look values
// up. At 4 and 8 bits it reads 2^bits table entries, which Setup always allocates.
DibRowReader::DibRowReader(const Dib& dib, Channel channel) : dib_(dib), channel_(channel) {
    int bits = dib.BitsPerPixel();
    auto pick = [channel](double r, double g, double b) {
        switch (channel) {
            case Channel::Red:
                return r;
            case Channel::Green:
                return g;
            case Channel::Blue:
                return b;
            default:
                // The gray channel is a weighted sum: 0.3 red, 0.59 green, 0.11 blue.
                return 0.3 * r + 0.59 * g + 0.11 * b;
        }
    };
    if (bits == 1) {
        lut_[0] = pick(0.0, 0.0, 0.0);
        lut_[1] = pick(1.0, 1.0, 1.0);
    } else if (bits == 4 || bits == 8) {
        for (int i = 0; i < (1 << bits); ++i) {
            const RgbQuad& q = dib.ColorTable()[i];
            lut_[i] = pick(q.red / 255.0, q.green / 255.0, q.blue / 255.0);
        }
    } else if (bits == 16) {
        for (int i = 0; i < 32; ++i) lut5_[i] = i / 31.0;
    } else {
        // At 24 and 32 bits, lut_ maps a byte to 0…1 for any channel; the gray mix is done in Read
        // from three lookups.
        for (int i = 0; i < 256; ++i) lut_[i] = i / 255.0;
    }
}

// Returns a direct byte-to-value lookup (table, bytes per pixel, byte offset) when one exists, so
// a caller can map bytes itself. An empty result means Read must be used.
DibRowReader::ByteLookup DibRowReader::Bytes() const {
    const int bits = dib_.BitsPerPixel();
    // At 8 bits, lut_ already holds the chosen channel for each index, so the offset is 0 and the
    // step is 1 byte.
    if (bits == 8) return {lut_.data(), 1, 0};
    if ((bits == 24 || bits == 32) && channel_ != Channel::Gray) {
        // Bytes are blue, green, red (and a fourth) per pixel.
        const int offset = channel_ == Channel::Red ? 2 : channel_ == Channel::Green ? 1 : 0;
        return {lut_.data(), bits / 8, offset};
    }
    return {};
}

// out must hold width values, and r must be a row of the bitmap.
void DibRowReader::Read(int r, double* out) const {
    const uint8_t* row = dib_.Row(r);
    const int width = dib_.Width();
    const int bits = dib_.BitsPerPixel();
    if (bits == 1) {
        for (int c = 0; c < width; ++c) out[c] = lut_[(row[c >> 3] >> (7 - (c & 7))) & 1];
    } else if (bits == 4) {
        for (int c = 0; c < width; ++c)
            out[c] = lut_[(c & 1) ? (row[c >> 1] & 0x0F) : (row[c >> 1] >> 4)];
    } else if (bits == 8) {
        for (int c = 0; c < width; ++c) out[c] = lut_[row[c]];
    } else if (bits == 16) {
        for (int c = 0; c < width; ++c) {
            int w = row[2 * c] | row[2 * c + 1] << 8;
            // Unlike the other depths, the channel is picked per pixel here, because lut5_ holds
            // plain 5-bit levels.
            double red = lut5_[(w >> 10) & 31], green = lut5_[(w >> 5) & 31], blue = lut5_[w & 31];
            switch (channel_) {
                case Channel::Red:
                    out[c] = red;
                    break;
                case Channel::Green:
                    out[c] = green;
                    break;
                case Channel::Blue:
                    out[c] = blue;
                    break;
                default:
                    out[c] = 0.3 * red + 0.59 * green + 0.11 * blue;
            }
        }
    } else {
        const size_t step = static_cast<size_t>(bits / 8);
        const uint8_t* p = row;
        switch (channel_) {
            case Channel::Red:
                for (int c = 0; c < width; ++c, p += step) out[c] = lut_[p[2]];
                break;
            case Channel::Green:
                for (int c = 0; c < width; ++c, p += step) out[c] = lut_[p[1]];
                break;
            case Channel::Blue:
                for (int c = 0; c < width; ++c, p += step) out[c] = lut_[p[0]];
                break;
            default:
                for (int c = 0; c < width; ++c, p += step)
                    out[c] = 0.3 * lut_[p[2]] + 0.59 * lut_[p[1]] + 0.11 * lut_[p[0]];
        }
    }
}

DibRowWriter::DibRowWriter(Dib& dib) : dib_(dib) {
    // Indexed depths get a 4096-slot cache from color key to table index, so a repeated color
    // costs no scan of the table.
    if (dib.BitsPerPixel() == 4 || dib.BitsPerPixel() == 8) {
        cacheKey_.assign(4096, -1);
        cacheIndex_.assign(4096, 0);
    }
}

bool DibRowWriter::Write(int r, const double* red, const double* green, const double* blue) {
    const int bits = dib_.BitsPerPixel();
    const int width = dib_.Width();
    uint8_t* row = dib_.Row(r);
    switch (bits) {
        case 1:
            for (int c = 0; c < width; ++c)
                StorePixelIndex(row, c, 1, BitSet(red[c], green[c], blue[c]) ? 1 : 0);
            return true;
        case 4:
        case 8:
            for (int c = 0; c < width; ++c) {
                int rr = IntensityByte(red[c]), gg = IntensityByte(green[c]),
                    bb = IntensityByte(blue[c]);
                int32_t key = rr << 16 | gg << 8 | bb;
                // The 24-bit key is mixed by a multiply, and the top 12 of its 32 bits pick the
                // slot. A slot holds one key at a time, so a collision only means the index is
                // computed again.
                size_t slot = (static_cast<uint32_t>(key) * 2654435761u) >> 20;
                // Empty slots hold -1, and real keys are never negative, so an empty slot never
                // matches.
                if (cacheKey_[slot] != key) {
                    cacheKey_[slot] = key;
                    cacheIndex_[slot] = static_cast<uint8_t>(dib_.NearestTableIndex(rr, gg, bb));
                }
                StorePixelIndex(row, c, bits, cacheIndex_[slot]);
            }
            return true;
        case 24:
            for (int c = 0; c < width; ++c) {
                row[3 * c] = static_cast<uint8_t>(IntensityByte(blue[c]));
                row[3 * c + 1] = static_cast<uint8_t>(IntensityByte(green[c]));
                row[3 * c + 2] = static_cast<uint8_t>(IntensityByte(red[c]));
            }
            return true;
        default:
            // The message is shown once per writer; later rows return false without it.
            if (!refused_) ShowMessage(kSetIntenMessage);
            refused_ = true;
            return false;
    }
}

}  // namespace orvane
