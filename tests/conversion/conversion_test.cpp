#include "conversion.h"

#include <gtest/gtest.h>

namespace {

TEST(CodecSmoke, KnownPair)
{
    EXPECT_EQ(tuvo::BytesToTUVO(249, 97), 601);
}

} // namespace
