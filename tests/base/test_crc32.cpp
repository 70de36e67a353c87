// CRC-32 as zip and PNG compute it, whole and in pieces.
#include "base/crc32.h"

#include <gtest/gtest.h>

namespace {

TEST(Crc32, TheCheckValueWholeAndInPieces)
{
    const char check[] = "123456789";
    EXPECT_EQ(crc32update(0, (const unsigned char*)check, 9), 0xcbf43926u);
    EXPECT_EQ(crc32update(crc32update(0, (const unsigned char*)check, 4), (const unsigned char*)check + 4, 5),
              0xcbf43926u);
}

}  // namespace
