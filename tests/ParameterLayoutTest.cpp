#include "TestHelpers.h"

#include <gtest/gtest.h>

// placeholder until the table test lands
TEST(ParameterLayout, HasAllParameters)
{
    QORVAudioProcessor p;
    EXPECT_EQ(p.getParameters().size(), 144);
}
