#include "foundation/UntrustedXml.h"

#include <gtest/gtest.h>

// The nesting estimate decides whether a file is parsed at all: what only looks like tags (inside a comment, character
// data or a quoted value) must not count, or a harmless file would be refused as too deep.
TEST(UntrustedXml, NestingEstimateCountsElementsOnly)
{
    const struct
    {
        const char* text;
        int depth;
    } cases[] = {
        {"<a><b><c></c></b></a>", 3},
        {"<a><b/><c/><d/></a>", 2},
        {"<?xml version=\"1.0\"?><a><b></b></a>", 2},
        {"<a><!-- <b><c><d> --></a>", 1},
        {"<a><![CDATA[<b><c><d>]]><e></e></a>", 2},
        {"<a x=\"<b><c>\" y='<d>'></a>", 1},
        {"<a><!-- never closed <b><c><d>", 1},
        {"<a><![CDATA[ never closed <b><c><d>", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Qorv::estimateXmlDepth(c.text), c.depth) << c.text;
}
