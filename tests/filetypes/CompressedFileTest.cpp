// Tests of the container streams: zlib writing and streaming reading, the adaptive Huffman
// decoder against an encoder written here, LZW, plain payloads and the choice by signature.
#include "filetypes/CompressedFile.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>

#include "core/Surface.h"
#include "filetypes/OrvaneBinarySurfaceFile.h"
#include "platform/Messages.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

using test::PutF64;
using test::PutI32;
using test::PutString;
using test::PutU32;
using test::PutU8;
using test::ReadFileBytes;
using test::TempDir;
using test::U32At;
using test::WriteFileBytes;

// ---------------------------------------------------------------------------------------------
// An adaptive Huffman encoder over the same model as the reader: 258 symbols (bytes, 256 end of
// stream, 257 escape + 8 plain bits), nodes in non-increasing weight order with node 0 the
// root, children of a node at `first` and `first` + 1, weights halved and the tree rebuilt
// when the root reaches 32768. Kept apart from the reader's code so that the round trips
// test one against the other.
class HuffmanTestEncoder {
public:
    // Starts the tree with both special leaves already present: node 0 is the root of weight 2
    // with its children at 1 and 2, end of stream (256) is at 1 with weight 1, and escape (257) is
    // at 2 with weight 1. That makes three places in use; 515 places hold a full tree of 258
    // leaves and 257 internal nodes.
    HuffmanTestEncoder() {
        symbolNode_.assign(258, -1);
        nodes_.resize(515);
        nodes_[0] = {2, -1, false, 1};
        nodes_[1] = {1, 0, true, 256};
        nodes_[2] = {1, 0, true, 257};
        symbolNode_[256] = 1;
        symbolNode_[257] = 2;
        used_ = 3;
    }

    // The container file: signature, payload length, coded length, coded bits.
    static std::string File(const std::string& payload) {
        // A fresh encoder per file, because the reader starts from the same initial tree; reusing
        // one encoder would carry its adapted tree into the next payload.
        HuffmanTestEncoder encoder;
        std::string coded = encoder.Encode(payload);
        std::string file = kHuffmanSignature;
        PutU32(file, static_cast<uint32_t>(payload.size()));
        PutU32(file, static_cast<uint32_t>(coded.size()));
        return file + coded;
    }

    // Each byte is coded with the tree as it stands before that byte is counted, which is the
    // order in which a decoder can rebuild the same tree. The stream ends with the end-of-stream
    // code and is then padded with zero bits to a whole byte.
    std::string Encode(const std::string& payload) {
        for (unsigned char c : payload) {
            // A byte not seen before has no leaf yet, so it is sent as the escape code followed by
            // its eight plain bits, most significant first.
            if (symbolNode_[c] < 0) {
                PutCode(257);
                for (int bit = 7; bit >= 0; --bit) PutBit((c >> bit) & 1);
                // The new leaf starts at weight 0; the Count below raises it to 1 together with
                // its ancestors.
                Grow(c);
            } else {
                PutCode(c);
            }
            // Counting happens after Grow, so a new byte is counted at its new leaf and not at the
            // escape leaf.
            Count(c);
        }
        // The end-of-stream symbol itself is never counted, because nothing is coded after it.
        PutCode(256);
        while (bitCount_ % 8 != 0) PutBit(0);
        return bytes_;
    }

private:
    // One place in the tree. `up` is the parent's index, or -1 for the root. It belongs to the
    // place and not to the contents, which is why swaps put it back.
    struct Node {
        unsigned weight;
        int up;
        bool isLeaf;
        int value;  // symbol, or the first child
    };

    // Fills each byte from its high bit down and appends a zero byte whenever a new byte begins.
    // For example, the first bit, if it is 1, sets 0x80 and the ninth sets 0x80 of the second
    // byte.
    void PutBit(int bit) {
        if (bitCount_ % 8 == 0) bytes_.push_back('\0');
        if (bit) bytes_.back() = static_cast<char>(bytes_.back() | (0x80 >> (bitCount_ % 8)));
        ++bitCount_;
    }

    // Walks from the symbol's leaf up to the root. At each step the bit is the node's index minus
    // its parent's first child, so 0 for the first child and 1 for the second. The collected bits
    // are emitted reversed, so the root's choice comes first.
    void PutCode(int symbol) {
        std::vector<int> bits;
        for (int n = symbolNode_[symbol]; nodes_[n].up >= 0; n = nodes_[n].up)
            bits.push_back(n - nodes_[nodes_[n].up].value);
        for (auto it = bits.rbegin(); it != bits.rend(); ++it) PutBit(*it);
    }

    // Splits the last place in use, which is the lightest in the non-increasing order. Its
    // contents move to `used_` as the first child, and the new symbol's leaf goes to `used_` + 1
    // with weight 0. For example, the first new byte moves escape from node 2 to node 3 and puts
    // its own leaf at node 4.
    void Grow(int c) {
        int split = used_ - 1;
        // Copying the whole node keeps the old contents' weight, so the split place's weight still
        // equals the sum of its two children (the new child has weight 0).
        nodes_[used_] = nodes_[split];
        nodes_[used_].up = split;
        symbolNode_[nodes_[used_].value] = used_;
        nodes_[used_ + 1] = {0, split, true, c};
        symbolNode_[c] = used_ + 1;
        // The split place becomes an internal node whose first child is at `used_`. Its weight is
        // unchanged, so the order of weights still holds.
        nodes_[split].isLeaf = false;
        nodes_[split].value = used_;
        used_ += 2;
    }

    // After contents move to place `at`, the pointers into that place are repaired: `symbolNode_`
    // for a leaf, or the two children's parent links for an internal node.
    void Relink(int at) {
        if (nodes_[at].isLeaf) {
            symbolNode_[nodes_[at].value] = at;
        } else {
            nodes_[nodes_[at].value].up = at;
            nodes_[nodes_[at].value + 1].up = at;
        }
    }

    // Adds one to the symbol's leaf and to each ancestor in turn. Before each increment is kept,
    // the node is swapped to the first place whose weight is below its new weight, which keeps
    // weights non-increasing by index. The search stops at place 1, so the root never moves.
    // Example after the first 'A': node 4 becomes 1 and stays; node 2 becomes 2 and swaps with the
    // end-of-stream leaf at 1; then the root becomes 3.
    void Count(int c) {
        // Halving comes before the increment, so the root can reach exactly 32768 but never go
        // beyond it while the next symbol is counted.
        if (nodes_[0].weight == 32768) Halve();
        // After a swap `n` is set to the target place, so the next step climbs from the place's
        // own parent and not the old one.
        for (int n = symbolNode_[c]; n >= 0; n = nodes_[n].up) {
            nodes_[n].weight += 1;
            // Because the weights were non-increasing before this increment, scanning leftward
            // finds the first node of the block that held the old weight.
            int target = n;
            while (target - 1 >= 1 && nodes_[target - 1].weight < nodes_[n].weight) --target;
            // The node is already first among the weights below its new one, so no swap is needed.
            if (target == n) continue;
            // Exchange contents, keep the places' parents.
            int upN = nodes_[n].up, upT = nodes_[target].up;
            // Swapping whole nodes also moves children and symbols, which is why both places are
            // relinked right after.
            std::swap(nodes_[n], nodes_[target]);
            nodes_[n].up = upN;
            nodes_[target].up = upT;
            Relink(n);
            Relink(target);
            // Climbing continues from the place where the incremented node now sits.
            n = target;
        }
    }

    // Rebuilds the tree from halved leaf weights so that weights stay bounded. Leaf order is kept,
    // and the sibling layout of children at `first` and `first` + 1 holds again afterwards.
    void Halve() {
        std::vector<Node> leaves;
        for (int i = 0; i < used_; ++i)
            if (nodes_[i].isLeaf) leaves.push_back(nodes_[i]);
        // Rounding up keeps any counted leaf at weight 1 or more: 1 stays 1 and 3 becomes 2, while
        // a weight of 0 stays 0.
        for (Node& leaf : leaves) leaf.weight = (leaf.weight + 1) / 2;
        // Leaves go to the end in their order; internal nodes are then made bottom-up from
        // pairs, each placed before the first node that is not heavier.
        int free = used_ - static_cast<int>(leaves.size());
        // A tree with L leaves has L - 1 internal nodes, so `free` internal slots remain at the
        // front for the rebuild.
        std::copy(leaves.begin(), leaves.end(), nodes_.begin() + free);
        // Pairs are taken from the end backward, so the lightest siblings are joined first.
        int pair = used_ - 2;
        // Slots are filled from `free` - 1 down to 0, so the last node built, the one holding
        // everything, lands at place 0 as the root.
        for (int slot = free - 1; slot >= 0; --slot, pair -= 2) {
            unsigned w = nodes_[pair].weight + nodes_[pair + 1].weight;
            // The search starts right after the slot being filled; places beyond `used_` hold
            // value-initialized nodes of weight 0, so the scan stops there at the latest.
            int place = slot + 1;
            while (nodes_[place].weight > w) ++place;
            // Steps back to the last node that is heavier than `w`, which is where the new node is
            // inserted.
            --place;
            // Shifts the nodes between the slot and that place one step toward the front, which
            // opens the place for the new internal node without disturbing their order.
            std::rotate(nodes_.begin() + slot, nodes_.begin() + slot + 1,
                        nodes_.begin() + place + 1);
            nodes_[place] = {w, nodes_[place].up, false, pair};
        }
        // Every place is relinked because the rotations moved leaves and internal nodes alike.
        for (int i = 0; i < used_; ++i) Relink(i);
        // The root's `up` was carried over from whatever contents the rotation left at place 0, so
        // it is reset here.
        nodes_[0].up = -1;
    }

    // Places 0 to `used_` - 1 are in use; the rest stay as value-initialized nodes.
    std::vector<Node> nodes_;
    // Leaf place of each of the 258 symbols, or -1 for a byte not yet seen.
    std::vector<int> symbolNode_;
    // Always odd: it starts at 3 and Grow adds 2, giving 2 × leaves - 1.
    int used_ = 0;
    std::string bytes_;
    // Total bits written; it decides when PutBit starts a new byte and how much padding Encode
    // adds.
    size_t bitCount_ = 0;
};

// Keeps reading full buffers and stops at the first short read. A stream that returned fewer bytes
// before its end would therefore be cut off here, so every test through this helper also checks
// that Read fills the buffer until the payload is exhausted.
std::string ReadAll(CCompressedFile& in, size_t chunk = 1000) {
    std::string out;
    std::string buffer(chunk, '\0');
    for (;;) {
        size_t got = in.Read(buffer.data(), buffer.size());
        out.append(buffer.data(), got);
        // A read of exactly zero after a full buffer ends the loop too, for example when the
        // payload is an exact multiple of `chunk`.
        if (got < buffer.size()) return out;
    }
}

// The fixed seed makes each payload the same on every run. `alphabet` limits the values, so 3
// gives only the bytes 0, 1 and 2.
std::string RandomBytes(size_t n, unsigned seed, int alphabet = 256) {
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> byte(0, alphabet - 1);
    std::string out(n, '\0');
    for (char& c : out) c = static_cast<char>(byte(gen));
    return out;
}

// A payload that mixes long runs, text and noise, longer than several stream buffers.
std::string MixedPayload() {
    // 70000 equal bytes, then 3000 numbered text lines, then 50000 random bytes: the same
    // whole-payload checks cover runs, repeats and incompressible data in one stream.
    std::string payload(70000, 'x');
    for (int i = 0; i < 3000; ++i) payload += "line " + std::to_string(i) + " of text\n";
    payload += RandomBytes(50000, 7);
    return payload;
}

// zlib's one-shot `uncompress` needs the output capacity in advance; the expected payload size is
// given, and the result is trimmed to the length actually produced.
std::string Inflate(const std::string& coded, size_t size) {
    std::string out(size, '\0');
    uLongf outSize = static_cast<uLongf>(size);
    EXPECT_EQ(
        uncompress(reinterpret_cast<Bytef*>(out.data()), &outSize,
                   reinterpret_cast<const Bytef*>(coded.data()), static_cast<uLong>(coded.size())),
        Z_OK);
    out.resize(outSize);
    return out;
}

// The choice of class comes from the file's first bytes, so the file must exist before this is
// called. A failed open is recorded but the stream is still returned, so the test goes on.
std::unique_ptr<CCompressedFile> OpenForReading(const std::string& path) {
    auto stream = CreateStreamForFile(path);
    EXPECT_TRUE(stream->OpenRead(path));
    return stream;
}

// ---------------------------------------------------------------------------------------------
// Choice by signature

TEST(CreateStreamForFile, PicksTheClassThatTheFirstEightBytesName) {
    // Each case overwrites the same file and picks a fresh stream for it, so exactly one of the
    // four classes must match per case.
    TempDir dir;
    struct Case {
        std::string bytes;
        bool huffman, lzw, zlib;
    } cases[] = {
        {std::string(kHuffmanSignature) + "12345678", true, false, false},
        {std::string(kLzwSignature) + "12345678", false, true, false},
        {std::string(kZlibSignature) + "12345678", false, false, true},
        {"**++AMJc12345678", false, false, false},  // compared case for case
        {"**++AMJ", false, false, false},           // shorter than a signature
        {std::string("\x01\x02\x00\x00\x00", 5), false, false, false},
    };
    for (const Case& c : cases) {
        std::string path = dir.File("f");
        WriteFileBytes(path, c.bytes);
        auto stream = CreateStreamForFile(path);
        EXPECT_EQ(dynamic_cast<CHuffmanFile*>(stream.get()) != nullptr, c.huffman) << c.bytes;
        EXPECT_EQ(dynamic_cast<CLzwFile*>(stream.get()) != nullptr, c.lzw) << c.bytes;
        EXPECT_EQ(dynamic_cast<CZLIBFile*>(stream.get()) != nullptr, c.zlib) << c.bytes;
        bool plain = !c.huffman && !c.lzw && !c.zlib;
        EXPECT_EQ(dynamic_cast<CUncompressedFile*>(stream.get()) != nullptr, plain) << c.bytes;
    }
    // An empty path still yields a stream, and it is the zlib class.
    EXPECT_NE(dynamic_cast<CZLIBFile*>(CreateStreamForFile("").get()), nullptr);
    // A file that does not exist still gets a stream object; the failure shows only when it is
    // opened.
    auto missing = CreateStreamForFile(dir.File("missing"));
    EXPECT_FALSE(missing->OpenRead(dir.File("missing")));
}

TEST(UncompressedFile, DeliversTheWholeFileIncludingItsFirstBytes) {
    TempDir dir;
    std::string bytes = MixedPayload();
    WriteFileBytes(dir.File("plain"), bytes);
    auto in = OpenForReading(dir.File("plain"));
    // For a plain file the bound is the whole file size, the signature-sized first bytes included.
    EXPECT_EQ(in->MaxPayloadRemaining(), bytes.size());
    // 40000-byte reads over a payload of about 150000 bytes give several full reads and a short
    // last one.
    EXPECT_EQ(ReadAll(*in, 40000), bytes);
    EXPECT_EQ(in->MaxPayloadRemaining(), 0u);
    EXPECT_FALSE(in->Failed());
}

TEST(LzwFile, YieldsNoPayload) {
    TempDir dir;
    // A valid LZW signature followed by data that is never decoded.
    WriteFileBytes(dir.File("lzw"), std::string(kLzwSignature) + std::string(100, '\x55'));
    auto in = OpenForReading(dir.File("lzw"));
    char byte;
    // No payload is delivered, yet the stream does not report a failure.
    EXPECT_EQ(in->Read(&byte, 1), 0u);
    EXPECT_EQ(in->MaxPayloadRemaining(), 0u);
    EXPECT_FALSE(in->Failed());
}

// ---------------------------------------------------------------------------------------------
// zlib

TEST(ZlibFile, WritesAStandardZlibStreamAndFillsInBothLengths) {
    // The sink records messages; writing must produce none.
    TempDir dir;
    RecordingMessageSink sink;
    std::string payload = MixedPayload();
    CZLIBFile out;
    ASSERT_TRUE(out.OpenWrite(dir.File("z")));
    // Uneven pieces, some larger than a stream buffer.
    for (size_t at = 0, piece = 1; at < payload.size(); at += piece, piece = piece * 3 + 1) {
        // The piece sizes run 1, 4, 13, 40, 121 and so on, clamped so the last piece ends exactly
        // at the payload's end.
        piece = std::min(piece, payload.size() - at);
        ASSERT_TRUE(out.Write(payload.data() + at, piece));
    }
    ASSERT_TRUE(out.Close());
    std::string file = ReadFileBytes(dir.File("z"));
    EXPECT_EQ(file.substr(0, 8), kZlibSignature);
    // The payload length sits at byte 8 and the coded length at byte 12, both written only once
    // the stream is closed.
    EXPECT_EQ(U32At(file, 8), payload.size());
    // The 16-byte header is followed only by coded data, so the coded length is the file size
    // minus 16.
    EXPECT_EQ(U32At(file, 12), file.size() - 16);
    // The coded part must inflate with zlib's own decoder, not just with the reader here.
    EXPECT_EQ(Inflate(file.substr(16), payload.size()), payload);
    EXPECT_TRUE(sink.Messages().empty());
}

TEST(ZlibFile, ReadsInAnyPieceSizeWithinItsBound) {
    // The container is built by the test helper, so reading does not rely on the writer tested
    // above.
    TempDir dir;
    std::string payload = MixedPayload();
    WriteFileBytes(dir.File("z"), test::ZlibContainer(payload));
    // One-byte and seven-byte reads cross every internal buffer edge; 32768 and 100001 straddle
    // buffer sizes; the last size exceeds the whole payload, so the first read is already short.
    for (size_t chunk : {size_t{1}, size_t{7}, size_t{32768}, size_t{100001}, payload.size() + 5}) {
        auto in = OpenForReading(dir.File("z"));
        std::string read;
        std::string buffer(chunk, '\0');
        for (;;) {
            // The bound must never fall below what is still unread at any point during the
            // reading.
            ASSERT_GE(in->MaxPayloadRemaining(), payload.size() - read.size());
            size_t got = in->Read(buffer.data(), buffer.size());
            read.append(buffer.data(), got);
            // A short read ends the loop, the same rule ReadAll uses.
            if (got < chunk) break;
        }
        EXPECT_EQ(read, payload) << chunk;
        EXPECT_FALSE(in->Failed());
        EXPECT_EQ(in->MaxPayloadRemaining(), 0u);
        EXPECT_TRUE(in->Close());
    }
}

TEST(ZlibFile, BoundOfAHighlyCompressedStreamStillCoversItsPayload) {
    TempDir dir;
    // Three million zero bytes shrink to a few thousand coded bytes, so a bound taken from the
    // coded size alone would not cover the payload.
    std::string payload(3000000, '\0');  // about 1000 : 1
    WriteFileBytes(dir.File("z"), test::ZlibContainer(payload));
    auto in = OpenForReading(dir.File("z"));
    EXPECT_GE(in->MaxPayloadRemaining(), payload.size());
    // The bound must still stay within 100 times the payload, so it cannot be an unbounded guess.
    EXPECT_LT(in->MaxPayloadRemaining(), 100 * payload.size());
    EXPECT_EQ(ReadAll(*in, 65536), payload);
}

TEST(ZlibFile, CodedDataCutShortEndsThePayloadWithoutAnError) {
    TempDir dir;
    RecordingMessageSink sink;
    std::string payload = RandomBytes(100000, 3);
    std::string file = test::ZlibContainer(payload);
    // The header still gives the full lengths, but only the first half of the file exists.
    WriteFileBytes(dir.File("z"), file.substr(0, file.size() / 2));
    auto in = OpenForReading(dir.File("z"));
    std::string read = ReadAll(*in, 4096);
    EXPECT_LT(read.size(), payload.size());
    EXPECT_EQ(read, payload.substr(0, read.size()));
    // Running out of coded bytes ends the payload quietly; only the prefix read so far is
    // returned, and it must match the original.
    EXPECT_FALSE(in->Failed());
    EXPECT_TRUE(sink.Messages().empty());
}

TEST(ZlibFile, CorruptStreamsReportReadErrorMinusThree) {
    TempDir dir;
    // A stream that asks for a preset dictionary.
    std::string withDictionary;
    {
        z_stream z{};
        ASSERT_EQ(deflateInit(&z, Z_DEFAULT_COMPRESSION), Z_OK);
        const char dictionary[] = "dictionary";
        // `sizeof` includes the terminating null, so the dictionary is 11 bytes; only the deflate
        // side ever sees it.
        deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(dictionary), sizeof dictionary);
        std::string in = "payload payload";
        // 256 bytes is ample for 15 input bytes, so Z_FINISH completes in one call as the
        // assertion requires.
        withDictionary.resize(256);
        z.next_in = reinterpret_cast<Bytef*>(in.data());
        z.avail_in = static_cast<uInt>(in.size());
        z.next_out = reinterpret_cast<Bytef*>(withDictionary.data());
        z.avail_out = static_cast<uInt>(withDictionary.size());
        // Finishing in a single call requires all the output to fit; a smaller buffer would give
        // Z_OK or Z_BUF_ERROR and fail this assertion.
        ASSERT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
        withDictionary.resize(z.total_out);
        deflateEnd(&z);
    }
    // Both lengths in the header are zero here, yet the reader still decodes the coded bytes and
    // fails on them.
    std::string header = std::string(kZlibSignature) + std::string(8, '\0');
    for (const std::string& coded :
         {std::string("garbage that is no zlib stream"), withDictionary}) {
        RecordingMessageSink sink;
        WriteFileBytes(dir.File("z"), header + coded);
        auto in = OpenForReading(dir.File("z"));
        char buffer[64];
        // Both inputs, the garbage and the stream that asks for a dictionary, must give the same
        // failure and message.
        EXPECT_EQ(in->Read(buffer, sizeof buffer), 0u);
        EXPECT_TRUE(in->Failed());
        EXPECT_EQ(sink.Messages(), std::vector<std::string>{"read error: -3"});
        // The failure state persists: a later read returns nothing and reports nothing more.
        EXPECT_EQ(in->Read(buffer, sizeof buffer), 0u);  // no second message
        EXPECT_EQ(sink.Messages().size(), 1u);
    }
}

TEST(ZlibFile, HeaderWithoutCodedBytesIsAnEmptyPayload) {
    TempDir dir;
    RecordingMessageSink sink;
    // A signature and one byte: the header's lengths are cut off and no coded data follows.
    WriteFileBytes(dir.File("z"), std::string(kZlibSignature) + "\x05");
    auto in = OpenForReading(dir.File("z"));
    char byte;
    EXPECT_EQ(in->Read(&byte, 1), 0u);
    EXPECT_FALSE(in->Failed());
    EXPECT_TRUE(sink.Messages().empty());
}

TEST(ZlibFile, FailedFileWritesAreReportedNotIgnored) {
    TempDir dir;
    RecordingMessageSink sink;
    CZLIBFile nowhere;
    // The folder does not exist, so opening fails at once.
    EXPECT_FALSE(nowhere.OpenWrite(dir.File("no-such-folder/file")));

    CZLIBFile full;
    // Every write to /dev/full fails with "no space left", while opening it succeeds.
    ASSERT_TRUE(full.OpenWrite("/dev/full"));
    std::string payload = RandomBytes(200000, 5);
    // Random bytes hardly compress, so enough coded data comes out for writes to reach the file.
    bool ok = full.Write(payload.data(), payload.size());
    // The failure may surface in Write or only when Close flushes, so the two results are combined
    // and the test only needs one of them to fail.
    ok = full.Close() && ok;
    EXPECT_FALSE(ok);
    EXPECT_TRUE(sink.Messages().empty());  // the caller names the file
}

// ---------------------------------------------------------------------------------------------
// Adaptive Huffman

// Hand-derived codes. "A": escape is the root's second child (1), then 01000001; adding 'A'
// splits the escape leaf and the update swaps the new internal node (weight 2) before the
// end-of-stream leaf, which becomes the root's second child (1). Bits 1 01000001 1, padded:
// A0 C0. A second 'A' is then 0 1 (second child of node 1); its update moves 'A' to node 2
// and end of stream to node 4, coded 0 1: bits 1 01000001 01 01, padded: A0 A8.
TEST(HuffmanFile, DecodesHandDerivedCodes) {
    // The empty payload is coded as `\x00`: at the start end of stream is node 1, the root's first
    // child, so its code is a single 0 bit, padded to a zero byte.
    TempDir dir;
    struct Case {
        std::string coded;
        std::string payload;
    } cases[] = {
        {std::string("\x00", 1), ""},
        {"\xA0\xC0", "A"},
        {"\xA0\xA8", "AA"},
    };
    for (const Case& c : cases) {
        // Both lengths in the header are zero, so the reader has to stop at the end-of-stream code
        // and not at a length.
        std::string file = std::string(kHuffmanSignature) + std::string(8, '\0') + c.coded;
        WriteFileBytes(dir.File("h"), file);
        auto in = OpenForReading(dir.File("h"));
        EXPECT_EQ(ReadAll(*in), c.payload);
        // The same bytes must come out of the encoder, so the hand-derived codes test the reader
        // and the encoder at once.
        EXPECT_EQ(HuffmanTestEncoder().Encode(c.payload), c.coded);
    }
}

TEST(HuffmanFile, RoundTripsPayloadsThroughTheTestEncoder) {
    TempDir dir;
    std::string everyByte;
    // All 256 bytes in descending order, twice. The first pass escapes each byte and grows the
    // tree to all 258 leaves; the second pass codes each byte through that full tree.
    for (int i = 0; i < 256; ++i) everyByte.push_back(static_cast<char>(255 - i));
    std::string skewed;
    std::mt19937 gen(11);
    std::geometric_distribution<int> small(0.3);
    // Geometric values with p = 0.3 are mostly 0 to 3, with rare large ones clamped at 255, so a
    // few heavy leaves sit beside many light ones.
    for (int i = 0; i < 120000; ++i) skewed.push_back(static_cast<char>(std::min(small(gen), 255)));
    const std::string payloads[] = {
        "x",
        everyByte + everyByte,
        std::string(100000, 'q'),  // root weight passes 32768 three times
        RandomBytes(90000, 1),     // many rebuilds with a full tree
        skewed,                    // deep, lopsided tree
        RandomBytes(40000, 2, 3) + MixedPayload(),
    };
    for (const std::string& payload : payloads) {
        WriteFileBytes(dir.File("h"), HuffmanTestEncoder::File(payload));
        auto in = OpenForReading(dir.File("h"));
        // The bound is checked before any reading, while the whole payload is still to come.
        EXPECT_GE(in->MaxPayloadRemaining(), payload.size());
        std::string read = ReadAll(*in, 5000);
        EXPECT_EQ(read.size(), payload.size());
        // Compared as a bool so that a failure does not print payloads of up to 150000 bytes.
        EXPECT_TRUE(read == payload);
        EXPECT_EQ(in->MaxPayloadRemaining(), 0u);
    }
}

TEST(HuffmanFile, StreamWithoutItsEndStopsSoonAfterTheLastByte) {
    TempDir dir;
    // A real encoded stream, cut later so that its end-of-stream code is missing.
    std::string full = HuffmanTestEncoder::File(RandomBytes(5000, 4));
    // Three endless or unterminated streams: all one bits, an encoded file missing its last 100
    // bytes, and a header with no coded bytes at all.
    const std::string files[] = {
        std::string(kHuffmanSignature) + std::string(8, '\0') + std::string(64, '\xFF'),
        full.substr(0, full.size() - 100),
        std::string(kHuffmanSignature) + std::string(8, '\0'),
    };
    for (const std::string& file : files) {
        WriteFileBytes(dir.File("h"), file);
        auto in = OpenForReading(dir.File("h"));
        // Taken before reading, from the coded bytes that follow the 16-byte header.
        uint64_t bound = in->MaxPayloadRemaining();
        // Each decoded byte uses at least one coded bit, so the bound may be at most the number of
        // coded bits plus a fixed tail. For the header-only file that is the tail alone.
        EXPECT_LE(bound, (file.size() - 16) * 8 + CHuffmanFile::kHuffmanTailBits);
        std::string read = ReadAll(*in, 1 << 20);
        // Decoding garbage must stop within the bound instead of running on, and it must not be
        // reported as a failure.
        EXPECT_LE(read.size(), bound);
        EXPECT_FALSE(in->Failed());
    }
}

// ---------------------------------------------------------------------------------------------
// Surface files in the Huffman container (read only)

TEST(HuffmanFile, SurfaceFileInHuffmanContainerLoads) {
    TempDir dir;
    RecordingMessageSink sink;
    std::string payload;
    // Builds the surface format's payload by hand so that the Huffman container is the only thing
    // under test. The expected values below come back from the fields written here.
    PutU8(payload, 1);
    PutI32(payload, 1);
    PutI32(payload, 2);
    PutF64(payload, 1.5);
    PutF64(payload, -2.25);
    for (double a : {2.0, 0.0, 1.0, 0.0, 3.0, 4.0}) PutF64(payload, a);
    PutString(payload, "mm");
    PutString(payload, "micron");
    PutF64(payload, 1000.0);
    PutString(payload, "micron");
    PutF64(payload, 1000.0);
    PutString(payload, "nm");
    PutF64(payload, 1e6);
    PutString(payload, "nm");
    PutF64(payload, 1.0);
    PutI32(payload, 0);
    PutString(payload, "from an old file");
    WriteFileBytes(dir.File("old.srf"), HuffmanTestEncoder::File(payload));

    Surface surface;
    NullLongOperation op;
    // Loading goes through the service entry point, so the stream is picked by the container's
    // signature as in a normal load.
    ASSERT_TRUE(LoadThroughService(*std::make_unique<OrvaneBinarySurfaceFile>(), surface,
                                   dir.File("old.srf"), op));
    EXPECT_EQ(surface.GetSize(), (GridSize{2, 1}));
    EXPECT_EQ(surface.Get(0, 0), 1.5);
    EXPECT_EQ(surface.Get(0, 1), -2.25);
    // The six doubles written above become the 2D transform's coefficients, so a[4] is the fifth
    // of them, 3.
    EXPECT_EQ(surface.GetTransform2D().a[4], 3.0);
    // With a[0] = 2 and no cross terms, the first entry of the inverse is 1 / 2.
    EXPECT_EQ(surface.GetTransform2D().inverse[0], 0.5);
    // The scale paired with "nm" is the one expected as the 1D intrinsic scale.
    EXPECT_EQ(surface.GetTransform1D().intrinsicScale, 1e6);
    EXPECT_EQ(surface.GetNotes(), "from an old file");
    EXPECT_TRUE(sink.Messages().empty());
}

TEST(HuffmanFile, FirstCodedBitZeroIsAnEmptyPayloadSoTheVersionIsMissing) {
    TempDir dir;
    RecordingMessageSink sink;
    std::string path = dir.File("empty.srf");
    // `\x3F` begins with a 0 bit, which is the end-of-stream code in the initial tree, so the
    // payload is empty even though more bits follow.
    WriteFileBytes(path, std::string(kHuffmanSignature) + std::string(8, '\0') + '\x3F');
    Surface surface;
    NullLongOperation op;
    EXPECT_FALSE(
        LoadThroughService(*std::make_unique<OrvaneBinarySurfaceFile>(), surface, path, op));
    // The format's own message comes first, followed by one from the loader that names the path.
    EXPECT_EQ(sink.Messages(),
              (std::vector<std::string>{"Can't read file version.", "Can't read " + path}));
}

}  // namespace
}  // namespace orvane
