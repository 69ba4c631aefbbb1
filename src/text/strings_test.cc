#include "text/strings.h"

#include <gtest/gtest.h>

TEST(Str2Num, Placeholder) { EXPECT_EQ(str2num("42"), 42); }
