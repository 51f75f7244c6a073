// The binary object archive: field and count encodings, class tags and hostile input.
#include "platform/Archive.h"

#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace orvane {
namespace {

using test::PutF64;
using test::PutI32;

// Two bytes, low byte first. For example, 0x8001 becomes "\x01\x80".
std::string Word(uint16_t v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

// A class with one int32 field, and a second class with none.
class Sample : public SerializableObject {
public:
    // The only field, written and read as one int32 by Store and Load.
    int32_t value = 0;
    const char* ClassName() const override { return "CSample"; }
    void Store(Archive& ar) const override { ar << value; }
    void Load(Archive& ar) override { ar >> value; }
};

class Other : public SerializableObject {
public:
    const char* ClassName() const override { return "COther"; }
    // Schema 2 matches the COther entry in kClasses. Sample's entry there expects schema 1.
    uint16_t Schema() const override { return 2; }
    void Store(Archive&) const override {}
    void Load(Archive&) override {}
};

// Factory used by the class table to build an empty object before its Load runs.
template <class T>
std::unique_ptr<SerializableObject> Make() {
    return std::make_unique<T>();
}

// The table ReadObject checks a new-class tag against: name, expected schema and factory.
const ArchiveClass kClasses[] = {{"CSample", 1, &Make<Sample>}, {"COther", 2, &Make<Other>}};

Sample WithValue(int32_t v) {
    Sample s;
    s.value = v;
    return s;
}

// New-class tag: 0xFFFF, then the schema word, the name length word and the name bytes. For
// example, (1, "CSample") gives FF FF 01 00 07 00 followed by the seven letters.
std::string NewClass(uint16_t schema, const std::string& name) {
    return Word(0xFFFF) + Word(schema) + Word(static_cast<uint16_t>(name.size())) + name;
}

std::string I32(int32_t v) {
    std::string s;
    PutI32(s, v);
    return s;
}

TEST(ArchiveTest, FieldsAreLittleEndian) {
    Archive ar = Archive::ForStoring();
    ar.WriteU16(0x1234);
    ar.WriteI32(-2);
    ar.WriteF64(1.0);
    // 0x1234 is stored as 34 12, and −2 as the two's-complement bytes FE FF FF FF.
    std::string expected = "\x34\x12" + std::string("\xFE\xFF\xFF\xFF", 4);
    PutF64(expected, 1.0);
    EXPECT_EQ(ar.Bytes(), expected);

    Archive in = Archive::ForLoading(expected);
    EXPECT_EQ(in.ReadU16(), 0x1234);
    EXPECT_EQ(in.ReadI32(), -2);
    EXPECT_EQ(in.ReadF64(), 1.0);
    // Reading back exactly what was written leaves nothing over.
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST(ArchiveTest, CountsUseTheShortFormBelow65535AndEscapesAbove) {
    struct Case {
        uint64_t count;
        std::string bytes;
    };
    // Counts up to 0xFFFE fit in one word. 0xFFFF itself, and anything larger, is escaped with
    // 0xFFFF followed by 32 bits. A count of 2³² or more escapes again, with FFFFFFFF followed by
    // 64 bits.
    const Case cases[] = {
        {0, Word(0)},
        {0xFFFE, Word(0xFFFE)},
        {0xFFFF, Word(0xFFFF) + std::string("\xFF\xFF\x00\x00", 4)},
        {0x12345678, Word(0xFFFF) + std::string("\x78\x56\x34\x12", 4)},
        {0x100000000ull,
         Word(0xFFFF) + std::string("\xFF\xFF\xFF\xFF\x00\x00\x00\x00\x01\x00\x00\x00", 12)},
    };
    for (const Case& c : cases) {
        Archive ar = Archive::ForStoring();
        ar.WriteCount(c.count);
        EXPECT_EQ(ar.Bytes(), c.bytes) << c.count;
        Archive in = Archive::ForLoading(c.bytes);
        // UINT64_MAX as the bound means none of these counts is refused.
        EXPECT_EQ(in.ReadCount(UINT64_MAX), c.count);
    }
}

TEST(ArchiveTest, CountAboveTheGivenBoundIsRefused) {
    // An escaped 32-bit count of 0x40000000 exceeds the bound of 1000 and must throw BadCount.
    const std::string bytes = Word(0xFFFF) + std::string("\x00\x00\x00\x40", 4);
    Archive in = Archive::ForLoading(bytes);
    try {
        in.ReadCount(1000);
        FAIL() << "no error";
    } catch (const ArchiveError& e) {
        EXPECT_EQ(e.cause(), ArchiveError::Cause::BadCount);
    }
}

TEST(ArchiveTest, ClassesAndObjectsAreNumberedTogetherFromOne) {
    Sample a = WithValue(7), b = WithValue(8), d = WithValue(9);
    Other c, e;
    Archive ar = Archive::ForStoring();
    // Each new class and each object takes the next number from one shared counter.
    ar.WriteObject(&a);  // class CSample = 1, object 2
    // A later object of a known class is written as 0x8000 | class index (0x8001 here), followed
    // by its fields.
    ar.WriteObject(&b);  // object 3
    ar.WriteObject(&c);  // class COther = 4, object 5
    ar.WriteObject(&d);  // object 6
    ar.WriteObject(&e);  // object 7
    // A null pointer is written as the word 0.
    ar.WriteObject(nullptr);
    const std::string expected = NewClass(1, "CSample") + I32(7) + Word(0x8001) + I32(8) +
                                 NewClass(2, "COther") + Word(0x8001) + I32(9) + Word(0x8004) +
                                 Word(0);
    EXPECT_EQ(ar.Bytes(), expected);

    Archive in = Archive::ForLoading(expected);
    std::vector<int32_t> values;
    std::vector<std::string> names;
    // Reading must rebuild the five objects in order, then return null for the 0 tag.
    for (int i = 0; i < 5; ++i) {
        auto object = in.ReadObject(kClasses);
        ASSERT_TRUE(object);
        names.push_back(object->ClassName());
        if (auto* s = dynamic_cast<Sample*>(object.get())) values.push_back(s->value);
    }
    EXPECT_EQ(in.ReadObject(kClasses), nullptr);
    EXPECT_EQ(names,
              (std::vector<std::string>{"CSample", "CSample", "COther", "CSample", "COther"}));
    EXPECT_EQ(values, (std::vector<int32_t>{7, 8, 9}));
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST(ArchiveTest, ClassIndicesFrom0x7FFFUseTheLongTag) {
    Archive ar = Archive::ForStoring();
    Other first;
    ar.WriteObject(&first);                                   // class 1, object 2
    // 0x7FFF more objects take numbers 3 up to 0x8001, so the next class gets index 0x8002.
    for (int i = 0; i < 0x7FFF; ++i) ar.WriteObject(&first);  // objects 3 … 0x8001
    const size_t before = ar.Bytes().size();
    Sample late = WithValue(5);
    // Writing CSample's class tag at this point costs number 0x8002, and its object gets 0x8003.
    ar.WriteObject(&late);  // class 0x8002, object 0x8003
    // 0x8002 no longer fits the short form, so the tag is 0x7FFF plus the 32-bit 0x80000000 |
    // 0x8002, stored as 02 80 00 80.
    ar.WriteObject(&late);
    const std::string tail = ar.Bytes().substr(before);
    EXPECT_EQ(tail, NewClass(1, "CSample") + I32(5) + Word(0x7FFF) +
                        std::string("\x02\x80\x00\x80", 4) + I32(5));

    const std::string bytes = ar.Bytes();
    Archive in = Archive::ForLoading(bytes);
    // The first object plus its 0x7FFF repeats.
    for (int i = 0; i < 0x8000; ++i) ASSERT_TRUE(in.ReadObject(kClasses));
    for (int i = 0; i < 2; ++i) {
        auto object = in.ReadObject(kClasses);
        ASSERT_TRUE(dynamic_cast<Sample*>(object.get()));
        EXPECT_EQ(static_cast<Sample*>(object.get())->value, 5);
    }
}

TEST(ArchiveTest, DamagedObjectsThrowTheirCause) {
    using Cause = ArchiveError::Cause;
    struct Case {
        const char* what;
        std::string bytes;
        Cause cause;
    };
    const Case cases[] = {
        {"unknown class", NewClass(1, "CUnknown") + I32(1), Cause::BadClass},
        {"other schema", NewClass(3, "CSample") + I32(1), Cause::BadSchema},
        {"empty class name", NewClass(1, ""), Cause::BadClass},
        {"class name too long", Word(0xFFFF) + Word(1) + Word(65) + std::string(65, 'C'),
         Cause::BadClass},
        {"class tag before any class", Word(0x8001), Cause::BadClass},
        {"class tag naming an object", NewClass(1, "CSample") + I32(1) + Word(0x8002),
         Cause::BadClass},
        {"reference to an earlier object", NewClass(1, "CSample") + I32(1) + Word(0x0002),
         Cause::BadIndex},
        {"long class tag naming nothing", Word(0x7FFF) + std::string("\x05\x00\x00\x80", 4),
         Cause::BadClass},
        {"fields cut short", NewClass(1, "CSample") + "\x01\x00", Cause::EndOfFile},
        {"name cut short", Word(0xFFFF) + Word(1) + Word(7) + "CSam", Cause::EndOfFile},
        {"tag cut short", "\xFF", Cause::EndOfFile},
    };
    for (const Case& c : cases) {
        Archive in = Archive::ForLoading(c.bytes);
        try {
            in.ReadObject(kClasses);
            // A second read is needed for the cases whose damage sits in the tag after a valid
            // first object.
            in.ReadObject(kClasses);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const ArchiveError& e) {
            EXPECT_EQ(e.cause(), c.cause) << c.what;
        }
    }
}

TEST(ArchiveTest, AClassKnownToTheArchiveIsRefusedWhereTheCallerDoesNotAcceptIt) {
    Sample a;
    Archive ar = Archive::ForStoring();
    ar.WriteObject(&a);
    ar.WriteObject(&a);
    const std::string bytes = ar.Bytes();
    Archive in = Archive::ForLoading(bytes);
    ASSERT_TRUE(in.ReadObject(kClasses));
    // The second tag refers to CSample, which the archive already registered. The table passed
    // here lacks it, so the read must throw anyway.
    const ArchiveClass onlyOther[] = {kClasses[1]};
    EXPECT_THROW(in.ReadObject(onlyOther), ArchiveError);
}

TEST(ArchiveTest, StoringAndLoadingRefuseTheOtherDirection) {
    Archive out = Archive::ForStoring();
    // An archive built for one direction throws on any call in the other.
    EXPECT_THROW(out.ReadU16(), ArchiveError);
    Archive in = Archive::ForLoading("\x01\x00");
    EXPECT_THROW(in.WriteU16(1), ArchiveError);
    EXPECT_TRUE(in.IsLoading());
    EXPECT_TRUE(out.IsStoring());
}

}  // namespace
}  // namespace orvane
