// Tests of the host event block's layout, byte by byte, and of reading a block that cannot be trusted.
#include "migrate/tallyrun/catch/channel_block.h"

#include <gtest/gtest.h>

#include <cstring>

namespace trcatch {
namespace {

// A zero-filled buffer of the block's full 64000 bytes. The block functions work on it through
// data().
struct Block {
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(kBlockSize, 0);
    std::uint8_t* data() { return bytes.data(); }
};

TEST(ChannelBlock, RecordsLieAtTheirOffsets) {
    Block b;
    // A non-zero reserved byte lets the test see that neither append writes offset 4.
    b.bytes[4] = 0xA5;  // reserved byte: never written
    ASSERT_TRUE(appendRecord(b.data(), "open", "C:/p/a.dwg"));
    ASSERT_TRUE(appendRecord(b.data(), "done", ""));

    const std::uint8_t count[] = {0x02, 0x00, 0x00, 0x00};  // little-endian 2
    EXPECT_EQ(0, std::memcmp(b.data(), count, 4));
    EXPECT_EQ(b.bytes[4], 0xA5);
    EXPECT_EQ(0, std::memcmp(b.data() + 5, "open\0", 5));           // type 0 at 5
    EXPECT_EQ(0, std::memcmp(b.data() + 261, "C:/p/a.dwg\0", 11));  // text 0 at 5 + 256
    EXPECT_EQ(0, std::memcmp(b.data() + 517, "done\0", 5));         // type 1 at 5 + 512
    EXPECT_EQ(b.bytes[773], 0);                                     // text 1 at 5 + 512 + 256: empty
}

TEST(ChannelBlock, CountIsLittleEndianWhateverItsValue) {
    Block b;
    setBlockCount(b.data(), 0x01020304);
    const std::uint8_t expected[] = {0x04, 0x03, 0x02, 0x01};
    EXPECT_EQ(0, std::memcmp(b.data(), expected, 4));
    setBlockCount(b.data(), -1);
    EXPECT_EQ(blockCount(b.data()), -1);
}

TEST(ChannelBlock, LongTypeAndTextAreCutTo255Characters) {
    Block b;
    std::string type(300, 't'), text(1000, 'x');
    ASSERT_TRUE(appendRecord(b.data(), type, text));
    // Bytes 260 and 516 are the last bytes of the first type and text fields. Both must hold the
    // zero byte that ends the cut string.
    EXPECT_EQ(b.bytes[5 + 255], 0);
    EXPECT_EQ(b.bytes[261 + 255], 0);
    EXPECT_EQ(b.bytes[517], 0) << "nothing spills into the next record";
    std::vector<std::string> types, texts;
    ASSERT_EQ(takeRecords(b.data(), types, texts), 0);
    EXPECT_EQ(types[0], type.substr(0, 255));
    EXPECT_EQ(texts[0], text.substr(0, 255));
}

TEST(ChannelBlock, HoldsAHundredMessagesAndRefusesTheNext) {
    Block b;
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(appendRecord(b.data(), "log", std::to_string(i))) << i;
    EXPECT_FALSE(appendRecord(b.data(), "log", "100"));
    EXPECT_EQ(blockCount(b.data()), 100);
    std::vector<std::string> types, texts;
    // takeRecords returns the last index, not the count, so 100 messages give 99.
    EXPECT_EQ(takeRecords(b.data(), types, texts), 99);
    EXPECT_EQ(texts.front(), "0");
    EXPECT_EQ(texts.back(), "99");
    EXPECT_EQ(blockCount(b.data()), 0);
    // The read reset the count to 0, so the message refused earlier now fits.
    EXPECT_TRUE(appendRecord(b.data(), "log", "100"));
}

TEST(ChannelBlock, EmptyBlockLeavesTheArraysUntouched) {
    Block b;
    std::vector<std::string> types{"kept"}, texts{"as", "is"};
    EXPECT_EQ(takeRecords(b.data(), types, texts), -1);
    EXPECT_EQ(types, std::vector<std::string>{"kept"});
    EXPECT_EQ(texts, (std::vector<std::string>{"as", "is"}));
}

// A block written by a process that does not keep to the layout.
TEST(ChannelBlock, UntrustedBlockIsReadWithinItsBounds) {
    // Each case pairs a stored count with the last index takeRecords must return. Counts above 100
    // are capped at 100, and any negative count reads nothing.
    struct Case {
        std::int32_t count;
        int expectedLast;
    } cases[] = {
        {101, 99},         // too many: the 100 records that exist
        {0x7FFFFFFF, 99},  // far too many
        {-1, -1},          // negative: nothing
        {INT32_MIN, -1},
    };
    for (const auto& c : cases) {
        Block b;
        // Every byte of all 100 records is 'z', so no field has a zero byte and each read must
        // stop at 255 characters.
        std::memset(b.data() + 5, 'z', 100 * 512);  // no field has its zero byte
        setBlockCount(b.data(), c.count);
        std::vector<std::string> types{"untouched"}, texts{"untouched"};
        EXPECT_EQ(takeRecords(b.data(), types, texts), c.expectedLast) << c.count;
        EXPECT_EQ(blockCount(b.data()), 0) << "the count is repaired: " << c.count;
        // A negative count returns before the arrays are assigned, so they keep their single
        // "untouched" entry.
        if (c.expectedLast < 0) {
            EXPECT_EQ(types.size(), 1u);
            continue;
        }
        ASSERT_EQ(types.size(), 100u);
        ASSERT_EQ(texts.size(), 100u);
        for (int i = 0; i < 100; ++i) {
            EXPECT_EQ(types[i], std::string(255, 'z'));
            EXPECT_EQ(texts[i], std::string(255, 'z'));
        }
    }
}

TEST(ChannelBlock, WriterRefusesABlockWhoseCountIsOutOfRange) {
    // -1 fails appendRecord's sign check, and 100 and above fail its limit check. The
    // byte-for-byte comparison shows that not even the count is rewritten.
    for (std::int32_t count : {-1, 100, 101, INT32_MAX}) {
        Block b;
        setBlockCount(b.data(), count);
        std::vector<std::uint8_t> before = b.bytes;
        EXPECT_FALSE(appendRecord(b.data(), "log", "x")) << count;
        EXPECT_EQ(b.bytes, before) << count;
    }
}

}  // namespace
}  // namespace trcatch
