// The codec table: every type code has exactly one row with everything a row needs, the
// rows come in recognition order, and the names shown for the types.
#include "codecs/codec_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The codec table is walked from CodecsBegin to CodecsEnd and compared with fixed lists, so
// adding, removing or moving a row means changing the lists here too. Lookups by type code and the
// names shown for the codes are checked against the same set of types.
TEST(CodecTable, EveryTypeHasOneCompleteRowInRecognitionOrder) {
    std::vector<int> firstTypes;
    for (const CodecEntry* c = CodecsBegin(); c != CodecsEnd(); ++c) {
        firstTypes.push_back(c->types[0]);
        EXPECT_TRUE(c->probe && c->read && c->readPreview && c->write) << c->names[0];
    }
    // Comparing whole vectors checks the number of rows as well as their order.
    EXPECT_EQ(firstTypes, (std::vector<int>{kTypeJpeg, kTypeGif87, kTypeWindowsBmp, kTypePcx,
                                            kTypePnm, kTypeTiff, kTypeTarga, kTypePng,
                                            kTypeWebp}));
    for (int type : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, int(kTypePng), int(kTypeWebp)}) {
        int rows = 0;
        // Handles counts as 0 or 1, so the sum also exposes a type claimed by two rows, which a
        // lookup returning one row would hide.
        for (const CodecEntry* c = CodecsBegin(); c != CodecsEnd(); ++c)
            rows += c->Handles(type);
        EXPECT_EQ(rows, 1) << type;
        ASSERT_NE(FindCodec(type), nullptr) << type;
    }
    EXPECT_EQ(FindCodec(kTypeUnknown), nullptr);
    EXPECT_EQ(FindCodec(kTypeCannotOpen), nullptr);
}

TEST(CodecTable, TypeNames) {
    // The position in the list is the type code: 11 is a gap between known types, and 14 lies past
    // the last one.
    const std::vector<std::string> names = {"Unknown", "Windows BMP", "OS/2 BMP", "GIF87a",
                                            "GIF89a",  "JPEG",        "TGA",      "PCX",
                                            "PBM",     "TIFF",        "TIFF compressed",
                                            "Unknown", "PNG",         "WebP", "Unknown"};
    for (int type = 0; type < int(names.size()); ++type)
        EXPECT_EQ(FileTypeName(type), names[size_t(type)]) << type;
    // Compares the characters; EXPECT_EQ on two C strings would compare their addresses.
    EXPECT_STREQ(FileTypeName(-1), "Unknown");
}

} // namespace
