// The custom false-colour gradient: evaluation, peg maintenance, binary and XML forms.
#include "display/Gradient.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "filetypes/FileBytes.h"
#include "filetypes/InputCheck.h"
#include "platform/Format.h"

namespace orvane {
namespace {

std::atomic<int32_t> pegIdCounter{0};

constexpr size_t kBinaryHeaderBytes = 20;
constexpr size_t kBinaryPegBytes = 8;

// A Pegs size beyond the peg elements present is padded with empty pegs; a hostile properties
// file must not make that padding unbounded, so it stops at this many pegs (or at the number
// of peg elements, when there are more).
constexpr int64_t kMaxPaddedXmlPegs = 65536;

uint8_t LerpChannel(int64_t a, int64_t b, int64_t p, int64_t p0, int64_t p1) {
    if (a == b) return static_cast<uint8_t>(a);
    if (p0 == p1) return static_cast<uint8_t>(b);
    // Positions read from files may be anywhere in the int32 range: 64-bit arithmetic keeps
    // the products exact. Integer division truncates toward zero.
    const int64_t v = ((p1 - p) * a + (p - p0) * b) / (p1 - p0);
    // Inside the segment v lies between a and b. Outside it (position 0 before a first segment
    // that starts at 1) it would overshoot and, kept to its low byte, wrap round: white before
    // a near-by black peg came out almost black. It is held to the end values instead.
    return static_cast<uint8_t>(std::clamp(v, std::min(a, b), std::max(a, b)));
}

bool PositionLess(const CPeg& a, const CPeg& b) {
    return a.position < b.position;
}

void InsertionSort(std::vector<CPeg>& pegs, ptrdiff_t lo, ptrdiff_t hi) {
    for (ptrdiff_t i = lo + 1; i <= hi; ++i) {
        CPeg peg = pegs[i];
        ptrdiff_t j = i - 1;
        while (j >= lo && pegs[j].position > peg.position) {
            pegs[j + 1] = pegs[j];
            --j;
        }
        pegs[j + 1] = peg;
    }
}

// Quicksort on positions with the middle element as pivot; sub-ranges of fewer than 13 pegs
// are finished by insertion sort, so a gradient of fewer than 13 pegs keeps the list order of
// pegs at equal positions. The smaller side of each partition is sorted by recursion and the
// larger by the loop (stack depth O(log n)), and a sub-range that keeps partitioning badly (a
// hostile peg list) is handed to std::sort: no stack overflow, no quadratic time.
void QuickSort(std::vector<CPeg>& pegs, ptrdiff_t lo, ptrdiff_t hi, int depthLeft) {
    constexpr ptrdiff_t kSmall = 13;
    while (hi - lo + 1 >= kSmall) {
        if (depthLeft-- <= 0) {
            std::sort(pegs.begin() + lo, pegs.begin() + hi + 1, PositionLess);
            return;
        }
        const int32_t pivot = pegs[lo + (hi - lo) / 2].position;
        ptrdiff_t i = lo;
        ptrdiff_t j = hi;
        while (i <= j) {
            while (pegs[i].position < pivot) ++i;
            while (pegs[j].position > pivot) --j;
            if (i <= j) {
                std::swap(pegs[i], pegs[j]);
                ++i;
                --j;
            }
        }
        if (j - lo < hi - i) {
            QuickSort(pegs, lo, j, depthLeft);
            lo = i;
        } else {
            QuickSort(pegs, i, hi, depthLeft);
            hi = j;
        }
    }
    InsertionSort(pegs, lo, hi);
}

// The "%li" reading of a colour attribute: decimal, possibly negative (a colour written as a
// signed 32-bit number), the low 32 bits kept.
ColorValue ParseColor(const char* text) {
    return static_cast<ColorValue>(static_cast<uint64_t>(std::strtoll(text, nullptr, 10)));
}

std::string ColorText(ColorValue color) {
    return Format("%lu", static_cast<unsigned long>(color));
}

// Reads the color attribute of the first child `name` into `color`; leaves it when either is
// missing.
void ReadColorElement(XmlElement gradient, const char* name, ColorValue& color) {
    XmlElement element = gradient.child(name);
    if (!element) return;
    pugi::xml_attribute attribute = element.attribute("color");
    if (attribute) color = ParseColor(attribute.value());
}

void AddColorElement(XmlElement gradient, const char* name, ColorValue color) {
    AddChild(gradient, name).append_attribute("color").set_value(ColorText(color).c_str());
}

}  // namespace

int32_t NewPegId() {
    return pegIdCounter.fetch_add(1, std::memory_order_relaxed) + 1;
}

ColorValue LerpColor(ColorValue a, ColorValue b, int64_t p, int64_t p0, int64_t p1) {
    return MakeColor(LerpChannel(RedOf(a), RedOf(b), p, p0, p1),
                     LerpChannel(GreenOf(a), GreenOf(b), p, p0, p1),
                     LerpChannel(BlueOf(a), BlueOf(b), p, p0, p1));
}

ColorValue CGradient::Evaluate(int32_t p, int64_t firstSegmentStart) const {
    if (p < 0 || p > range_) return kBlack;
    if (pegs_.empty()) return LerpColor(startColor_, endColor_, p, 1, range_);
    const CPeg& first = pegs_.front();
    const CPeg& last = pegs_.back();
    if (p <= first.position)
        return LerpColor(startColor_, first.color, p, firstSegmentStart,
                         int64_t{first.position} + 1);
    if (p <= last.position) {
        const int i = FindSegment(p);
        // Always found when first < p ≤ last, sorted or not; kept as a guard.
        if (i < 0) return kBlack;
        const CPeg& left = pegs_[i];
        const CPeg& right = pegs_[i + 1];
        return LerpColor(left.color, right.color, p, left.position, int64_t{right.position} + 1);
    }
    return LerpColor(last.color, endColor_, p, last.position, range_);
}

ColorValue CGradient::ColorAt(int32_t position) const {
    return Evaluate(position, 1);
}

std::vector<uint8_t> CGradient::FillTable(int count) const {
    std::vector<uint8_t> table;
    if (count <= 0) return table;
    table.reserve(static_cast<size_t>(count) * 3);
    for (int i = 0; i < count; ++i) {
        const auto g = static_cast<int32_t>(static_cast<double>(i) / count * range_);
        // The table starts the first peg segment at 0 where ColorAt starts it at 1.
        const ColorValue c = Evaluate(g, 0);
        table.push_back(BlueOf(c));
        table.push_back(GreenOf(c));
        table.push_back(RedOf(c));
    }
    return table;
}

void CGradient::Sort() {
    const auto n = static_cast<ptrdiff_t>(pegs_.size());
    if (n < 2) return;
    QuickSort(pegs_, 0, n - 1, 2 * std::bit_width(static_cast<size_t>(n)));
}

int CGradient::AddPeg(ColorValue color, int32_t position) {
    position = std::clamp(position, 0, kMaxPosition);
    const CPeg peg(color, position);
    pegs_.push_back(peg);
    Sort();
    return FindPegById(peg.id);
}

int CGradient::UpdatePeg(int index, ColorValue color, int32_t position) {
    switch (index) {
        case kEndPeg:
            endColor_ = color;
            return index;
        case kStartPeg:
            startColor_ = color;
            return index;
        case kBackgroundPeg:
            backgroundColor_ = color;
            return index;
        case kOutOfRangePeg:
            outOfRangeColor_ = color;
            return index;
        default:
            break;
    }
    if (index < 0 || index >= PegCount()) return kNoPeg;
    if (position < 0)
        position = 0;
    else if (position <= kMaxPosition)
        position = std::min(position, range_);
    else
        position = kMaxPosition;
    CPeg& peg = pegs_[index];
    peg.color = color;
    peg.position = position;
    const int32_t id = peg.id;
    Sort();
    return FindPegById(id);
}

bool CGradient::DeletePeg(int index) {
    if (index < 0 || index >= PegCount()) return false;
    pegs_.erase(pegs_.begin() + index);
    return true;
}

CPeg CGradient::PegAt(int index) const {
    switch (index) {
        case kEndPeg:
            return CPeg(endColor_, -1, index);
        case kStartPeg:
            return CPeg(startColor_, -1, index);
        case kBackgroundPeg:
            return CPeg(backgroundColor_, -1, index);
        case kOutOfRangePeg:
            return CPeg(outOfRangeColor_, -1, index);
        default:
            break;
    }
    if (index < 0 || index >= PegCount()) return CPeg(0, -1, -1);
    return pegs_[index];
}

int CGradient::FindPegById(int32_t id) const {
    for (size_t i = 0; i < pegs_.size(); ++i)
        if (pegs_[i].id == id) return static_cast<int>(i);
    return kNoPeg;
}

int CGradient::FindSegment(int32_t position) const {
    for (size_t i = 0; i + 1 < pegs_.size(); ++i)
        if (pegs_[i].position <= position && position <= pegs_[i + 1].position)
            return static_cast<int>(i);
    return -1;
}

std::string CGradient::WriteBinary() const {
    std::string out(kBinaryHeaderBytes + kBinaryPegBytes * pegs_.size(), '\0');
    char* p = out.data();
    StoreU32LE(p, outOfRangeColor_);
    StoreU32LE(p + 4, backgroundColor_);
    StoreU32LE(p + 8, startColor_);
    StoreU32LE(p + 12, endColor_);
    StoreU32LE(p + 16, static_cast<uint32_t>(pegs_.size()));
    p += kBinaryHeaderBytes;
    for (const CPeg& peg : pegs_) {
        StoreU32LE(p, peg.color);
        StoreU32LE(p + 4, static_cast<uint32_t>(peg.position));
        p += kBinaryPegBytes;
    }
    return out;
}

bool CGradient::ReadBinary(std::string_view bytes) {
    if (bytes.size() < kBinaryHeaderBytes) return false;
    const char* p = bytes.data();
    const auto count = static_cast<int32_t>(LoadU32LE(p + 16));
    if (!FitsIn(count, kBinaryPegBytes, bytes.size() - kBinaryHeaderBytes)) return false;
    // Everything is checked before anything changes, so a refused form leaves the gradient
    // whole rather than half replaced.
    std::vector<CPeg> pegs;
    pegs.reserve(static_cast<size_t>(count));
    const char* q = p + kBinaryHeaderBytes;
    for (int32_t k = 0; k < count; ++k, q += kBinaryPegBytes)
        pegs.emplace_back(LoadU32LE(q), static_cast<int32_t>(LoadU32LE(q + 4)));
    outOfRangeColor_ = LoadU32LE(p);
    backgroundColor_ = LoadU32LE(p + 4);
    startColor_ = LoadU32LE(p + 8);
    endColor_ = LoadU32LE(p + 12);
    pegs_ = std::move(pegs);
    return true;
}

void CGradient::WriteXml(XmlElement parent) const {
    XmlElement gradient = AddChild(parent, "Gradient");
    AddColorElement(gradient, "out_of_range", outOfRangeColor_);
    AddColorElement(gradient, "background", backgroundColor_);
    AddColorElement(gradient, "startpeg", startColor_);
    AddColorElement(gradient, "endpeg", endColor_);
    AddChild(gradient, "Pegs")
        .append_attribute("size")
        .set_value(Format("%lu", static_cast<unsigned long>(pegs_.size())).c_str());
    for (const CPeg& peg : pegs_) {
        XmlElement element = AddChild(gradient, "peg");
        element.append_attribute("color").set_value(ColorText(peg.color).c_str());
        element.append_attribute("position").set_value(Format("%i", peg.position).c_str());
    }
}

void CGradient::ReadXml(XmlElement parent) {
    for (XmlElement gradient : parent.children("Gradient")) ReadGradientElement(gradient);
}

void CGradient::ReadGradientElement(XmlElement gradient) {
    ReadColorElement(gradient, "out_of_range", outOfRangeColor_);
    ReadColorElement(gradient, "background", backgroundColor_);
    ReadColorElement(gradient, "startpeg", startColor_);
    ReadColorElement(gradient, "endpeg", endColor_);

    XmlElement pegsElement = gradient.child("Pegs");
    int64_t size = 0;
    int64_t present = 0;
    if (pegsElement) {
        size = std::strtoll(pegsElement.attribute("size").value(), nullptr, 10);
        for (XmlElement e = pegsElement.next_sibling("peg"); e; e = e.next_sibling("peg"))
            ++present;
        // A negative size is an empty list; a huge one is cut to what can be justified.
        size = std::clamp<int64_t>(size, 0, std::max(present, kMaxPaddedXmlPegs));
    }
    std::vector<CPeg> pegs;
    pegs.reserve(static_cast<size_t>(size));
    for (int64_t k = 0; k < size; ++k) pegs.emplace_back(0, 0);
    XmlElement element = pegsElement ? pegsElement.next_sibling("peg") : XmlElement();
    for (int64_t k = 0; k < size && element; ++k, element = element.next_sibling("peg")) {
        pugi::xml_attribute color = element.attribute("color");
        pugi::xml_attribute position = element.attribute("position");
        if (color) pegs[k].color = ParseColor(color.value());
        if (position) pegs[k].position = ParseInt(position.value());
    }
    pegs_ = std::move(pegs);
}

int GradientBarY(int32_t position, int32_t range, int height) {
    if (range <= 0) return 5;
    return static_cast<int>(5 + int64_t{height - 10} * position / range);
}

int32_t GradientBarPosition(int y, int32_t range, int height) {
    if (height <= 10) return 0;
    const int64_t position = (int64_t{y} - 5) * range / (height - 10);
    return static_cast<int32_t>(std::clamp<int64_t>(position, INT32_MIN, INT32_MAX));
}

}  // namespace orvane
