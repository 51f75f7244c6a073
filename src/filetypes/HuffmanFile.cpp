// The adaptive Huffman container "**++IVGG": its tree of symbol weights and the decoder.
#include "filetypes/CompressedFile.h"

#include <array>
#include <cstring>
#include <utility>

namespace orvane {
namespace {

constexpr int kEndOfStream = 256;
constexpr int kEscape = 257;
constexpr int kSymbolCount = 258;
constexpr int kNodeCount = 2 * kSymbolCount - 1;  // 515
constexpr unsigned kMaxWeight = 32768;

}  // namespace

// The tree of the adaptive code: nodes kept in order of non-increasing weight, node 0 the
// root; the two children of an internal node sit at `child` and `child` + 1.
struct CHuffmanFile::Model {
    struct Node {
        unsigned weight = 0;
        int parent = -1;
        bool leaf = false;
        int child = 0;  // symbol of a leaf, first child of an internal node
    };
    std::array<Node, kNodeCount> nodes{};
    std::array<int, kSymbolCount> leafOf{};
    int nextFree = 0;

    Model() {
        leafOf.fill(-1);
        nodes[0] = {2, -1, false, 1};
        nodes[1] = {1, 0, true, kEndOfStream};
        nodes[2] = {1, 0, true, kEscape};
        leafOf[kEndOfStream] = 1;
        leafOf[kEscape] = 2;
        nextFree = 3;
    }

    void AddSymbol(int c) {
        int lightest = nextFree - 1;
        int copy = nextFree;
        int fresh = nextFree + 1;
        nextFree += 2;
        nodes[copy] = nodes[lightest];
        nodes[copy].parent = lightest;
        leafOf[nodes[copy].child] = copy;
        nodes[lightest].leaf = false;
        nodes[lightest].child = copy;
        nodes[fresh] = {0, lightest, true, c};
        leafOf[c] = fresh;
    }

    void Swap(int i, int j) {
        for (auto [from, to] : {std::pair{i, j}, std::pair{j, i}}) {
            const Node& n = nodes[from];
            if (n.leaf) {
                leafOf[n.child] = to;
            } else {
                nodes[n.child].parent = to;
                nodes[n.child + 1].parent = to;
            }
        }
        Node a = nodes[i];
        Node b = nodes[j];
        std::swap(a.parent, b.parent);
        nodes[i] = b;
        nodes[j] = a;
    }

    void Update(int c) {
        if (nodes[0].weight >= kMaxWeight) Rebuild();
        int current = leafOf[c];
        while (current != -1) {
            unsigned w = ++nodes[current].weight;
            int k = current;
            while (k > 1 && nodes[k - 1].weight < w) --k;
            if (k != current) {
                Swap(current, k);
                current = k;
            }
            current = nodes[current].parent;
        }
    }

    // Halves every leaf weight and rebuilds the internal nodes bottom-up, keeping the order
    // of non-increasing weights.
    void Rebuild() {
        int j = nextFree - 1;
        for (int i = nextFree - 1; i >= 0; --i) {
            if (nodes[i].leaf) {
                nodes[j] = nodes[i];
                nodes[j].weight = (nodes[j].weight + 1) / 2;
                --j;
            }
        }
        for (int i = nextFree - 2; j >= 0; i -= 2, --j) {
            unsigned w = nodes[i].weight + nodes[i + 1].weight;
            int k = j + 1;
            while (k < nextFree && w < nodes[k].weight) ++k;
            --k;
            std::memmove(&nodes[j], &nodes[j + 1], static_cast<size_t>(k - j) * sizeof(Node));
            nodes[k].weight = w;
            nodes[k].leaf = false;
            nodes[k].child = i;
        }
        for (int i = nextFree - 1; i >= 0; --i) {
            if (nodes[i].leaf) {
                leafOf[nodes[i].child] = i;
            } else {
                nodes[nodes[i].child].parent = i;
                nodes[nodes[i].child + 1].parent = i;
            }
        }
        nodes[0].parent = -1;
    }
};

CHuffmanFile::CHuffmanFile() = default;
CHuffmanFile::~CHuffmanFile() = default;

bool CHuffmanFile::OpenRead(const std::string& path) {
    if (!in_.Open(path)) return false;
    uint8_t header[kContainerHeaderSize];
    in_.Read(header, sizeof header);
    model_ = std::make_unique<Model>();
    mask_ = 0;
    tailBits_ = 0;
    ended_ = false;
    return true;
}

bool CHuffmanFile::Close() {
    in_.Close();
    model_.reset();
    ended_ = true;
    return true;
}

// The next coded bit, most significant first; past the end of the file a 1, until the tail
// allowance is used up.
bool CHuffmanFile::NextBit(int& bit) {
    if (mask_ == 0) {
        if (in_.ReadByte(byte_)) {
            mask_ = 0x80;
        } else {
            if (tailBits_ >= kHuffmanTailBits) return false;
            ++tailBits_;
            bit = 1;
            return true;
        }
    }
    bit = (byte_ & mask_) ? 1 : 0;
    mask_ >>= 1;
    return true;
}

size_t CHuffmanFile::Read(void* buffer, size_t n) {
    if (!model_ || ended_) return 0;
    auto* out = static_cast<uint8_t*>(buffer);
    Model& m = *model_;
    size_t done = 0;
    while (done < n) {
        int node = 0;
        int bit = 0;
        while (!m.nodes[node].leaf) {
            if (!NextBit(bit)) {
                ended_ = true;
                return done;
            }
            node = m.nodes[node].child + bit;
        }
        int symbol = m.nodes[node].child;
        if (symbol == kEndOfStream) {
            ended_ = true;
            break;
        }
        if (symbol == kEscape) {
            int c = 0;
            for (int i = 0; i < 8; ++i) {
                if (!NextBit(bit)) {
                    ended_ = true;
                    return done;
                }
                c = (c << 1) | bit;
            }
            // A well-formed stream escapes only bytes not yet in the tree; a repeated escape is
            // decoded as the byte itself so that the tree can never outgrow its table.
            if (m.leafOf[c] == -1) m.AddSymbol(c);
            symbol = c;
        }
        out[done++] = static_cast<uint8_t>(symbol);
        m.Update(symbol);
    }
    return done;
}

uint64_t CHuffmanFile::MaxPayloadRemaining() const {
    if (!model_ || ended_) return 0;
    // Every symbol costs at least one bit (the root always has two children).
    uint64_t bitsInByte = 0;
    for (uint8_t m = mask_; m != 0; m >>= 1) ++bitsInByte;
    return in_.Remaining() * 8 + bitsInByte + (kHuffmanTailBits - tailBits_);
}

}  // namespace orvane
