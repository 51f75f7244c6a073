// A device-independent bitmap of 1, 4, 8, 16, 24 or 32 bits per pixel with its colour table,
// stored bottom-up with rows padded to four bytes, and fast row access to its intensities.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// One colour-table entry as stored in bitmaps: blue, green, red, unused.
struct RgbQuad {
    uint8_t blue = 0;
    uint8_t green = 0;
    uint8_t red = 0;
    uint8_t reserved = 0;
    friend bool operator==(const RgbQuad&, const RgbQuad&) = default;
};
static_assert(sizeof(RgbQuad) == 4);

// Colours passed to and from the palette and colour operations are 0x00BBGGRR: red in bits
// 0–7, green in 8–15, blue in 16–23.
inline constexpr uint32_t MakeColor(int red, int green, int blue) {
    return static_cast<uint32_t>(red & 0xFF) | static_cast<uint32_t>(green & 0xFF) << 8 |
           static_cast<uint32_t>(blue & 0xFF) << 16;
}

// The 40-byte bitmap information header, field by field (little-endian in every byte form).
struct BitmapInfoHeader {
    static constexpr size_t kBytes = 40;
    uint32_t size = 40;
    int32_t width = 0;
    int32_t height = 0;  // negative in foreign files: rows stored top-down
    uint16_t planes = 1;
    uint16_t bitCount = 0;
    uint32_t compression = 0;  // 0 plain, 1 and 2 run-length, 3 bit fields
    uint32_t sizeImage = 0;    // 0: stride × height
    int32_t xPelsPerMeter = 0;
    int32_t yPelsPerMeter = 0;
    uint32_t clrUsed = 0;  // 0: the depth's full table (none above 8 bits)
    uint32_t clrImportant = 0;

    void Encode(uint8_t out[kBytes]) const;
    static BitmapInfoHeader Decode(const uint8_t in[kBytes]);
    friend bool operator==(const BitmapInfoHeader&, const BitmapInfoHeader&) = default;
};

// Red, green and blue intensities, each 0 … 1.
struct RGBInten {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
    friend bool operator==(const RGBInten&, const RGBInten&) = default;
};

// What a header from outside (a file, the clipboard) describes, once checked.
enum class DibHeaderCheck {
    Ok,
    NotWindowsBitmap,  // information header size other than 40
    Compressed,        // run-length coded, or 16-bit bit fields
    Invalid,           // size, depth or image size that no bitmap of this class can have
};

// The bitmap. Column c, row r address the picture with row 0 at the top; the rows are stored
// bottom-up (picture row r is stored row height − 1 − r). Pixel packing: 1 bit most significant
// bit first; 4 bits even columns in the high nibble; 8 bits one palette index; 16 bits a
// little-endian word with red in bits 10–14, green 5–9, blue 0–4; 24 bits blue, green, red;
// 32 bits blue, green, red, unused.
//
// Invariants of a bitmap that is not empty: the depth is one of the six, the bits hold at least
// stride × height bytes, and the colour table can be indexed by every value a pixel can hold
// (entries the header does not count read as black), so no pixel access reads out of bounds.
// Operations that refuse show their message through ShowMessage and change nothing.
class Dib {
public:
    Dib() = default;
    Dib(const Dib&) = default;
    Dib& operator=(const Dib&) = default;
    // A moved-from bitmap is left empty (its header must not outlive its bits).
    Dib(Dib&& other) noexcept { TakeFrom(other); }
    Dib& operator=(Dib&& other) noexcept {
        if (this != &other) TakeFrom(other);
        return *this;
    }

    // A new bitmap. Width and height must not be negative. Depths other than the six show
    // "Image only supports 1, 4, 8, 16, 24 and 32 bits per pixel" and fail. The bits start at
    // zero. With `clear` the default colour table is set (1 bit: black and white; 4 bits: a
    // 16-step grey ramp; 8 bits: the fixed 256-colour table); without it the table is left
    // black for the caller to fill.
    bool CreateBlank(int width, int height, int bitsPerPixel, bool clear = true);
    // As CreateBlank, with the grey ramp (i, i, i) for 8 bits, then copies `height` tightly
    // packed source rows of (bitsPerPixel × width + 7) ÷ 8 bytes (for camera frames of 8 bits:
    // `width` bytes). With `topDown` the first source row becomes picture row 0, else the last.
    bool CreateFromRows(int height, int width, int bitsPerPixel, const uint8_t* source,
                        bool topDown);
    // Takes a header read from outside: checks it (CheckForeignHeader), then sets up a bitmap of
    // that size with a zeroed table and bits for the reader to fill. Top-down headers become
    // bottom-up ones (the reader fills rows as stored and calls FlipRows); bit-field and other
    // unhandled compression values become plain 0, since the bits are kept uninterpreted. The
    // caller checks DeclaredTableEntries and DeclaredImageBytes against the bytes present first.
    DibHeaderCheck AllocateForHeader(const BitmapInfoHeader& header);
    void Release();

    bool IsEmpty() const { return !valid_; }
    int Width() const { return valid_ ? header_.width : 0; }
    int Height() const { return valid_ ? header_.height : 0; }
    int BitsPerPixel() const { return valid_ ? header_.bitCount : 0; }
    size_t Stride() const { return stride_; }
    // The header's image size when non-zero, else stride × height.
    size_t ImageSize() const;
    // n: the header's colours used, else 2, 16 or 256 for 1, 4, 8 bits and 0 above.
    uint32_t ColorTableSize() const;
    const BitmapInfoHeader& Header() const { return header_; }
    // The colour table: ColorTableSize entries (at least 2^depth for indexed depths).
    RgbQuad* ColorTable() { return table_.data(); }
    const RgbQuad* ColorTable() const { return table_.data(); }
    // The bits in stored (bottom-up) order, ImageSize bytes.
    uint8_t* Bits() { return bits_.data(); }
    const uint8_t* Bits() const { return bits_.data(); }
    // Picture row r (0 at the top); r is not checked.
    uint8_t* Row(int r) {
        return bits_.data() + static_cast<size_t>(header_.height - 1 - r) * stride_;
    }
    const uint8_t* Row(int r) const {
        return bits_.data() + static_cast<size_t>(header_.height - 1 - r) * stride_;
    }
    bool Contains(int c, int r) const {
        return valid_ && c >= 0 && r >= 0 && c < header_.width && r < header_.height;
    }
    // Reverses the order of the stored rows (a top-down source read as stored).
    void FlipRows();

    // The raw pixel value (bit, nibble, index, 16-bit word, 24-bit or 32-bit value, the bytes
    // read little-endian); −1 outside the bitmap.
    int64_t GetPixelData(int c, int r) const;
    // Colour-table entry as 0x00BBGGRR, −1 on refusal (see the messages in Dib.cpp).
    int GetPaletteEntry(int index) const;
    void SetPaletteEntry(int index, uint32_t color);
    // 24 bits only: stores 0x00BBGGRR as blue, green, red bytes.
    void SetColor(int c, int r, uint32_t color);

    // Intensities of an inside pixel (unchecked): the bit for 1 bit, the table entry ÷ 255 for
    // 4 and 8 bits, the 5-bit fields ÷ 31 for 16 bits, the bytes ÷ 255 for 24 and 32 bits.
    RGBInten PixelInten(int c, int r) const;
    // Writes a colour given as intensities to an inside pixel (unchecked). Values are clamped
    // to 0 … 1 first. 1 bit: set when 0.59 g + 0.3 r + 0.11 b > 0.5; 4 and 8 bits: the nearest
    // table entry to the truncated r × 255, g × 255, b × 255; 24 bits: the truncated bytes; 16
    // and 32 bits refuse with "SetRGBInten: not imeplemented for this pixel depth".
    void SetPixelInten(int c, int r, double red, double green, double blue);
    // A whole picture row as R, G, B bytes (3 × width): table colours for 4 and 8 bits, 0 or
    // 255 for 1 bit, the 5-bit fields scaled to 0 … 255 (rounded) for 16 bits.
    void ReadRgbBytes(int r, uint8_t* rgb) const;
    // The table index nearest (Euclidean in RGB, the lowest index on ties) to a colour.
    int NearestTableIndex(int red, int green, int blue) const;

private:
    void Setup(const BitmapInfoHeader& header);
    void TakeFrom(Dib& other) noexcept;

    BitmapInfoHeader header_;
    std::vector<RgbQuad> table_;
    std::vector<uint8_t> bits_;
    size_t stride_ = 0;
    bool valid_ = false;
};

// ((bits per pixel × width + 31) ÷ 32) × 4.
inline size_t DibStride(int width, int bitsPerPixel) {
    return ((static_cast<size_t>(bitsPerPixel) * static_cast<size_t>(width) + 31) / 32) * 4;
}

// Checks a header from outside before anything is allocated: size 40, width > 0, height not 0,
// one of the six depths, no run-length or 16-bit bit-field coding, an image size field that is
// 0 or covers stride × height, and at most kMaxGridPixels pixels.
DibHeaderCheck CheckForeignHeader(const BitmapInfoHeader& header);
// The bytes of the bits that a checked header announces (its image size, else stride × height).
uint64_t DeclaredImageBytes(const BitmapInfoHeader& header);
// The colour-table entries that a checked header announces.
uint64_t DeclaredTableEntries(const BitmapInfoHeader& header);

// The fixed 256-colour table of new 8-bit bitmaps.
const std::array<RgbQuad, 256>& DefaultColorTable256();

// The packed form of the system clipboard's device-independent bitmap: the 40-byte header, the
// colour table and the bits, one block.
std::string PackDib(const Dib& dib);
// The reverse; accepts foreign packed bitmaps (top-down, bit-field masks after the header of a
// 32-bit one). False, with `dib` unchanged, when the block is not a bitmap this class holds or
// is shorter than its header says.
bool UnpackDib(std::string_view bytes, Dib& dib);

// Reads picture rows of one bitmap as intensities at any depth, a whole row per call, with
// exactly the values that the per-pixel intensity operations give. Build one per bitmap and
// loop over the rows; the bitmap must stay unchanged while the reader is used.
class DibRowReader {
public:
    enum class Channel { Red, Green, Blue, Gray };  // Gray: 0.3 red + 0.59 green + 0.11 blue
    DibRowReader(const Dib& dib, Channel channel);
    // Fills out[0 … width − 1] with picture row r (0 at the top; not checked).
    void Read(int r, double* out) const;

    // When every intensity is one byte of the row looked up in a table (8 bits; one channel of
    // 24 or 32 bits): pixel c of row r reads table[RowBytes(r)[c · step + offset]], the value
    // Read gives. The table is null for the other depths and for grey from colour.
    struct ByteLookup {
        const double* table = nullptr;
        int step = 0;
        int offset = 0;
    };
    ByteLookup Bytes() const;
    const uint8_t* RowBytes(int r) const { return dib_.Row(r); }

private:
    const Dib& dib_;
    Channel channel_;
    std::array<double, 256> lut_{};  // per table index (1, 4, 8 bits) or per byte value
    std::array<double, 32> lut5_{};  // per 5-bit field (16 bits)
};

// Writes picture rows of intensities into a bitmap with the per-pixel SetRGBInten rules; the
// nearest-colour search of indexed depths is cached, so a grey ramp costs one search per grey.
class DibRowWriter {
public:
    explicit DibRowWriter(Dib& dib);
    // False (with the depth's message shown once per writer) for 16 and 32 bits.
    bool Write(int r, const double* red, const double* green, const double* blue);

private:
    Dib& dib_;
    std::vector<int32_t> cacheKey_;
    std::vector<uint8_t> cacheIndex_;
    bool refused_ = false;
};

}  // namespace orvane
