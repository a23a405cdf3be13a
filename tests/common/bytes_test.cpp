/*
 * Round-trips mixed-width values through ByteWriter and ByteReader, checking that the low byte
 * comes first and that a read larger than what is left fails without changing its output or
 * consuming bytes.
 */
#include "common/bytes.h"

#include <gtest/gtest.h>

TEST(Bytes, WriterAndReaderRoundTripLittleEndian) {
  tavok::ByteWriter w;
  w.U8(0xAB);
  w.U16(0x1234);
  w.I32(-2);
  w.Zeros(2);
  const auto& d = w.Data();
  ASSERT_EQ(d.size(), 9u);
  EXPECT_EQ(d[1], 0x34);
  EXPECT_EQ(d[2], 0x12);
  EXPECT_EQ(d[3], 0xFE);
  EXPECT_EQ(d[6], 0xFF);

  tavok::ByteReader r(d);
  uint8_t a; uint16_t b; int32_t c; uint32_t over;
  ASSERT_TRUE(r.U8(a) && r.U16(b) && r.I32(c));
  EXPECT_EQ(a, 0xAB);
  EXPECT_EQ(b, 0x1234);
  EXPECT_EQ(c, -2);
  over = 7;
  EXPECT_FALSE(r.U32(over));  // only two bytes left
  EXPECT_EQ(over, 7u);
  EXPECT_EQ(r.Remaining(), 2u);
}
