/*
 * Checks the pure rules behind picture writing: the target size for a size mode, the JPEG quality
 * for a value on the older scale, and the JPEG name for a given file. No picture is opened;
 * numbers and strings go in and exact results come out. The size and quality rules run from
 * tables, so a new case is one more row.
 */
#include "pictures/PictureWork.h"

#include <gtest/gtest.h>

using pictures::PictureSize;
using pictures::targetSize;

namespace {

// The source sides, the requested size and mode, then the expected sides. Size is a pixel count in
// modes 0 to 2 and a percentage in mode 3.
struct SizeCase {
    qint64 w, h, size;
    int mode;
    qint64 ew, eh;
};

class SizeRule : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SizeRule, GivesTheTargetSize) {
    const SizeCase c = GetParam();
    EXPECT_EQ(targetSize(c.w, c.h, c.size, c.mode), (PictureSize{c.ew, c.eh}))
        << c.w << "x" << c.h << " size " << c.size << " mode " << c.mode;
}

// Divisions round down: 101x33 at longest side 100 gives 33 x 100 / 101 = 32.67, so 32. A side
// that would fall to 0 is raised to 1, as with 10000x3. A result of 0x0 means there is nothing to
// do.
INSTANTIATE_TEST_SUITE_P(
    Modes, SizeRule,
    ::testing::Values(
        // longest side at most the size; never enlarged
        SizeCase{400, 300, 100, 2, 100, 75}, SizeCase{300, 400, 100, 2, 75, 100},
        SizeCase{400, 400, 100, 2, 100, 100}, SizeCase{100, 40, 100, 2, 100, 40},
        SizeCase{80, 60, 100, 2, 80, 60}, SizeCase{101, 33, 100, 2, 100, 32},
        // fixed width, fixed height: enlarge when asked
        SizeCase{300, 200, 100, 0, 100, 66}, SizeCase{50, 40, 100, 0, 100, 80},
        SizeCase{300, 200, 100, 1, 150, 100},
        // percentage
        SizeCase{301, 201, 50, 3, 150, 100}, SizeCase{640, 480, 100, 3, 640, 480},
        // a mode outside 0..3 asks for nothing
        SizeCase{400, 300, 100, 4, 0, 0}, SizeCase{400, 300, 100, -1, 0, 0},
        // guarded: empty pictures and sizes below 1 never divide by zero
        SizeCase{0, 300, 100, 0, 0, 0}, SizeCase{300, 0, 100, 1, 0, 0}, SizeCase{0, 0, 100, 2, 0, 0},
        SizeCase{400, 300, 0, 2, 0, 0}, SizeCase{400, 300, -5, 0, 0, 0},
        // a very long, thin picture keeps a side of one pixel
        SizeCase{10000, 3, 100, 2, 100, 1}, SizeCase{3, 10000, 100, 0, 100, 333333},
        SizeCase{20, 20, 1, 3, 1, 1},
        // 64-bit: no overflow with sizes past 32 bits
        SizeCase{60000, 50000, 3000000000LL, 0, 3000000000LL, 2500000000LL}));

struct QualityCase {
    int scale;
    int quality;
};

class QualityMapping : public ::testing::TestWithParam<QualityCase> {};

TEST_P(QualityMapping, ReadsTheOldScalePiecewise) {
    EXPECT_EQ(pictures::jpegQualityFromScale(GetParam().scale), GetParam().quality) << GetParam().scale;
}

// Halves round up: 384 lies midway between 256 and 512, so 62.5 becomes 63. The last step is
// steep, from 95 at 1023 to 100 at 1024.
INSTANTIATE_TEST_SUITE_P(
    Scale, QualityMapping,
    ::testing::Values(QualityCase{0, 30}, QualityCase{256, 50}, QualityCase{512, 75}, QualityCase{768, 90},
                      QualityCase{1023, 95}, QualityCase{1024, 100},
                      // between the points: linear, rounded
                      QualityCase{128, 40}, QualityCase{384, 63}, QualityCase{640, 83}, QualityCase{896, 93},
                      QualityCase{100, 38},
                      // outside the scale: clamped
                      QualityCase{-10, 30}, QualityCase{5000, 100}));

// Here .hidden has nothing before its first dot and becomes .jpg, unlike in TheMiniName, which
// keeps such a name whole.
TEST(JpegName, TakesTheNameUpToItsFirstDot) {
    const std::pair<const char*, const char*> cases[] = {
        {"photo.png", "photo.jpg"}, {"photo.jpg", "photo.jpg"}, {"a.b.jpg", "a.jpg"},
        {"README", "README.jpg"},   {".hidden", ".jpg"},        {"IMG_1.JPG", "IMG_1.jpg"}};
    for (const auto& [in, out] : cases) EXPECT_EQ(pictures::jpegNameFor(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST(JpegName, KeepsTheDestinationsOwnSpellingWhenOnlyCaseDiffers) {
    EXPECT_EQ(pictures::jpegPathFor("/x/IMG_1.JPG"), QStringLiteral("/x/IMG_1.JPG"));
    EXPECT_EQ(pictures::jpegPathFor("/x/IMG_1.Jpg"), QStringLiteral("/x/IMG_1.Jpg"));
    EXPECT_EQ(pictures::jpegPathFor("/x/IMG_1.png"), QStringLiteral("/x/IMG_1.jpg"));
    EXPECT_EQ(pictures::jpegPathFor("/x/IMG_1.JPG.png"), QStringLiteral("/x/IMG_1.jpg"));
}

}  // namespace
