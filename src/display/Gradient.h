// The custom false-colour gradient: coloured pegs on positions 0 … range between a start and an
// end colour, plus the colours of invalid and out-of-range data; its binary and XML forms.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "display/ColorValue.h"
#include "platform/Xml.h"

namespace orvane {

// A fresh peg id from the process-wide counter (safe from any thread). Ids let the editor find
// a peg again after the list was re-sorted; they are never stored.
int32_t NewPegId();

// One entry of a gradient. Constructing a peg takes a new id; copies keep the id.
struct CPeg {
    CPeg() : id(NewPegId()) {}
    CPeg(ColorValue c, int32_t pos) : color(c), position(pos), id(NewPegId()) {}
    CPeg(ColorValue c, int32_t pos, int32_t pegId) : color(c), position(pos), id(pegId) {}

    ColorValue color = 0;
    int32_t position = 0;  // 0 … range for user pegs; −1 for the four special pegs
    int32_t id;
};

// Indices that address the fixed colours through the peg operations.
inline constexpr int kNoPeg = -1;
inline constexpr int kEndPeg = -2;
inline constexpr int kStartPeg = -3;
inline constexpr int kBackgroundPeg = -4;
inline constexpr int kOutOfRangePeg = -5;

// Channel-by-channel integer interpolation between `a` at p0 and `b` at p1, evaluated at p
// (which may lie outside p0 … p1): a channel equal at both ends keeps its value; p0 = p1 gives
// b; otherwise ((p1 − p)·a + (p − p0)·b) / (p1 − p0), truncated toward zero and, for a p
// outside the segment, held between a and b (never wrapped round).
ColorValue LerpColor(ColorValue a, ColorValue b, int64_t p, int64_t p0, int64_t p1);

class CGradient {
public:
    static constexpr int32_t kDefaultRange = 65534;
    // Positions given to AddPeg and UpdatePeg are clamped to 0 … kMaxPosition (UpdatePeg
    // further to the range); note that kMaxPosition lies one beyond the default range.
    static constexpr int32_t kMaxPosition = 65535;

    // The colour at a position: black outside 0 … range; between the start colour, the pegs
    // in list order and the end colour otherwise.
    ColorValue ColorAt(int32_t position) const;
    // `count` colours sampled evenly over the range, 3 bytes each in the order blue, green, red
    // (the editor's 256-entry display palette); empty for count ≤ 0.
    std::vector<uint8_t> FillTable(int count) const;

    // Adds a user peg (position clamped) and returns its index after sorting.
    int AddPeg(ColorValue color, int32_t position);
    // Changes user peg `index` (position clamped) and returns its index after sorting; for a
    // special index (kEndPeg … kOutOfRangePeg) sets only that colour and returns the index.
    // Any other index is refused: nothing changes and kNoPeg is returned.
    int UpdatePeg(int index, ColorValue color, int32_t position);
    // Removes user peg `index`; false, nothing changed, for an index outside the list.
    bool DeletePeg(int index);
    // A copy of user peg `index`, or for a special index a peg with that colour, position −1
    // and the index as its id. Any other index gives colour 0, position −1, id −1.
    CPeg PegAt(int index) const;

    int PegCount() const { return static_cast<int>(pegs_.size()); }
    int32_t Range() const { return range_; }
    const std::vector<CPeg>& Pegs() const { return pegs_; }
    ColorValue StartColor() const { return startColor_; }
    ColorValue EndColor() const { return endColor_; }
    ColorValue BackgroundColor() const { return backgroundColor_; }
    ColorValue OutOfRangeColor() const { return outOfRangeColor_; }

    // Index of the user peg with that id, or kNoPeg.
    int FindPegById(int32_t id) const;
    // The first i with pegs[i].position ≤ position ≤ pegs[i + 1].position, or −1.
    int FindSegment(int32_t position) const;

    // The binary form (palette files and the custom_palette setting), little-endian:
    // out-of-range, background, start and end colour, the signed peg count n, then n pairs of
    // colour and position: 20 + 8·n bytes.
    std::string WriteBinary() const;
    // Takes the four colours and the pegs (in stored order, each with a new id) from the
    // binary form; the range is kept. Bytes after the last peg are ignored. Bytes that are too
    // short or declare a negative count, or more pegs than they hold, give false and leave the
    // gradient exactly as it was (nothing is allocated beyond what the bytes can hold).
    bool ReadBinary(std::string_view bytes);

    // Appends the element Gradient to `parent`: out_of_range, background, startpeg, endpeg
    // (attribute color), Pegs (attribute size), then one peg per user peg as siblings after
    // Pegs (attributes color and position).
    void WriteXml(XmlElement parent) const;
    // Reads every Gradient child of `parent` in turn (the last wins). A missing colour element
    // or attribute leaves that colour; the pegs become `Pegs size` entries (none without Pegs),
    // filled from the peg elements after Pegs, the rest colour 0 at position 0; not re-sorted.
    void ReadXml(XmlElement parent);

private:
    ColorValue Evaluate(int32_t position, int64_t firstSegmentStart) const;
    void Sort();
    void ReadGradientElement(XmlElement gradient);

    int32_t range_ = kDefaultRange;
    std::vector<CPeg> pegs_;  // kept sorted by ascending position, except as read
    ColorValue startColor_ = kWhite;
    ColorValue endColor_ = kBlack;
    ColorValue backgroundColor_ = kDarkBlue;
    ColorValue outOfRangeColor_ = kDarkRed;
};

// Geometry of the editor's vertical gradient bar, `height` pixels tall with a 5-pixel margin
// at each end: position 0 at the top, the range at the bottom.
int GradientBarY(int32_t position, int32_t range, int height);
// The position under pixel row y (not clamped; UpdatePeg clamps it). 0 for a bar of 10 pixels
// or less.
int32_t GradientBarPosition(int y, int32_t range, int height);
// The peg selected after user peg `deletedIndex` was deleted: the one before it, else the
// start peg.
inline int SelectionAfterDelete(int deletedIndex) {
    return deletedIndex > 0 ? deletedIndex - 1 : kStartPeg;
}

}  // namespace orvane
