// Quartz data providers and images: the library chosen by the system
// version, PNG bytes made into an image, ownership, and failures.
#include "MacTestSupport.h"
#include "platform/mac/Quartz.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace mac;
using mactest::failureOf;

namespace {

// Builds PNG bytes in memory, wraps them in CFData, makes a data provider of that and an image of
// the provider's handle, then compares library names, pixels, failures and retain counts. The
// system version and the hidden functions are set through static testing hooks that the wrappers
// consult at each call, so a test sets them before the call it examines. Red and green follow x
// and y, and alpha falls with x, so swapped axes or lost transparency would show in a comparison.
QByteArray png(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgba(x * 40, y * 60, 90, 255 - x));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class Quartz : public ::testing::Test {
protected:
    // The hooks keep their settings beyond a test body, also when an ASSERT leaves it early, so
    // the next test would otherwise start with a foreign version or a hidden function.
    void TearDown() override { mac::Quartz::testing::Reset(); }
};

// The choice changes between 0x1039 and 0x1040: lower versions take the Quartz framework, 0x1040
// and above take Carbon.
TEST_F(Quartz, TheLibraryFollowsTheSystemVersion) {
    struct Case {
        std::int32_t version;
        const char* library;
    } cases[] = {
        {0x1039, "/System/Library/Frameworks/Quartz.framework/Quartz"},
        {0x1030, "/System/Library/Frameworks/Quartz.framework/Quartz"},
        {0x1040, "Carbon"},
        {0x1049, "Carbon"},
        {0x1050, "Carbon"},
    };
    const CFData data(png(2, 2));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library);
        mac::Quartz::testing::SetSystemVersion(c.version);
        // Made anew in each round, because LastLibrary tells of the latest lookup and this
        // construction is what causes one.
        const CGDataProvider provider(&data);
        EXPECT_NE(provider.Handle(), 0);
        EXPECT_EQ(mac::Quartz::testing::LastLibrary(), QString::fromLatin1(c.library));
    }
    mac::Quartz::testing::Reset();
    EXPECT_EQ(mac::Quartz::LibraryForVersion(*mac::Quartz::SystemVersion()), QStringLiteral("Carbon"));
}

TEST_F(Quartz, PngBytesBecomeAnImage) {
    const QByteArray bytes = png(3, 2);
    // Held by pointer so that it can be made inside the block and outlive the CFData there.
    std::unique_ptr<CGDataProvider> provider;
    {
        const CFData data(bytes);
        provider = std::make_unique<CGDataProvider>(&data);
    }  // the provider keeps the bytes without the data wrapper
    const CGImage image(mac::Quartz::CGImageCreateWithPNGDataProvider(provider->Handle(), nullptr, false, 2));
    ASSERT_NE(image.Handle(), 0);
    EXPECT_EQ(image.Width(), 3);
    EXPECT_EQ(image.Height(), 2);
    EXPECT_EQ(image.BitsPerComponent(), 8);
    EXPECT_EQ(image.BitsPerPixel(), 32);
    // Three pixels of 32 bits give 3 * 4 = 12 bytes, so rows carry no padding.
    EXPECT_EQ(image.BytesPerRow(), 12);
    EXPECT_EQ(image.RenderingIntent(), 2);
    EXPECT_FALSE(image.IsMask());
    // Qt decodes the same bytes as a second opinion; both pictures go to one format, since images
    // of differing formats do not compare as equal pixels.
    QImage expected;
    expected.loadFromData(bytes, "PNG");
    EXPECT_EQ(image.Picture().convertToFormat(QImage::Format_ARGB32),
              expected.convertToFormat(QImage::Format_ARGB32));
}

TEST_F(Quartz, BytesThatAreNoPngMakeNoImage) {
    // The last case keeps the PNG signature but ends inside the header chunk, so a check of the
    // signature alone would not be enough.
    for (const QByteArray& bytes : {QByteArray("not a picture"), QByteArray(), png(2, 2).left(20)}) {
        const CFData data(bytes);
        const CGDataProvider provider(&data);
        EXPECT_EQ(mac::Quartz::CGImageCreateWithPNGDataProvider(provider.Handle(), nullptr, false, 0), 0);
    }
    EXPECT_EQ(mac::Quartz::CGImageCreateWithPNGDataProvider(0, nullptr, false, 0), 0);
}

TEST_F(Quartz, EachWrapperReleasesItsOwnReferenceOnce) {
    const CFData data(png(2, 2));
    // The count is 1 from making the provider, 2 after Retain, and 1 again once the wrapper ends
    // with the lambda. Without the Retain the returned handle would name a destroyed object.
    const CFReference providerRef = [&] {
        const CGDataProvider provider(&data);
        cf::Retain(provider.Handle());  // watch it after the wrapper
        EXPECT_EQ(data.GetRetainCount(), 2);  // the provider holds the data
        return provider.Handle();
    }();
    EXPECT_EQ(cf::GetRetainCount(providerRef), 1);
    {
        const CGImage image(mac::Quartz::CGImageCreateWithPNGDataProvider(providerRef, nullptr, false, 0));
        EXPECT_EQ(cf::GetRetainCount(providerRef), 2);  // the image holds its provider
        {
            // Each call hands out a wrapper with a reference of its own: 2 + 2 = 4, and back to 2
            // after the block.
            const auto first = image.DataProvider(), second = image.DataProvider();
            EXPECT_EQ(first->Handle(), providerRef);
            EXPECT_EQ(second->Handle(), providerRef);
            EXPECT_EQ(cf::GetRetainCount(providerRef), 4);
        }
        EXPECT_EQ(cf::GetRetainCount(providerRef), 2);
        EXPECT_EQ(image.Width(), 2);
    }
    EXPECT_EQ(cf::GetRetainCount(providerRef), 1);
    // Gives back the reference taken in the lambda; the provider goes with it and lets go of the
    // data.
    cf::Release(providerRef);
    EXPECT_EQ(data.GetRetainCount(), 1);

    CGDataProvider none{CFReference(0)};
    none.Destructor();
    none.Destructor();
    EXPECT_EQ(none.Handle(), 0);
}

TEST_F(Quartz, WithoutASystemVersionNothingIsCalled) {
    mac::Quartz::testing::SetSystemVersion(std::nullopt);
    const CFData data(png(2, 2));
    const CGDataProvider provider(&data);
    EXPECT_EQ(provider.Handle(), 0);
    EXPECT_EQ(data.GetRetainCount(), 1);
    const CGDataProvider nilData(static_cast<const CFData*>(nullptr));  // not even the nil test runs
    EXPECT_EQ(nilData.Handle(), 0);

    mac::Quartz::testing::Reset();
    const CGDataProvider real(&data);
    const CFReference imageRef = mac::Quartz::CGImageCreateWithPNGDataProvider(real.Handle(), nullptr, false, 0);
    // A second reference, so the count can still be read after the wrapper below has ended.
    cf::Retain(imageRef);
    {
        mac::Quartz::testing::SetSystemVersion(std::nullopt);
        EXPECT_EQ(mac::Quartz::CGImageCreateWithPNGDataProvider(real.Handle(), nullptr, false, 0), 0);
        // This wrapper also ends while no version is set, so its release does nothing and the
        // count stays at 2. The two releases at the end of the test make up for the creation and
        // the Retain.
        const CGImage image(imageRef);
        EXPECT_EQ(image.Width(), 0);
        EXPECT_EQ(image.Height(), 0);
        EXPECT_EQ(image.BitsPerPixel(), 0);
        EXPECT_EQ(image.BytesPerRow(), 0);
        EXPECT_EQ(image.BitsPerComponent(), 0);
        EXPECT_EQ(image.RenderingIntent(), 0);
        EXPECT_FALSE(image.IsMask());
        EXPECT_EQ(image.DataProvider(), nullptr);
    }
    EXPECT_EQ(cf::GetRetainCount(imageRef), 2);  // its release was not called either
    mac::Quartz::testing::Reset();
    cf::Release(imageRef);
    cf::Release(imageRef);
}

TEST_F(Quartz, MissingFunctionsAndNilData) {
    EXPECT_EQ(failureOf([] { CGDataProvider p(static_cast<const CFData*>(nullptr)); }), "Nil");

    mac::Quartz::testing::HideFunction(QStringLiteral("CGDataProviderCreateWithCFData"));
    try {
        CGDataProvider p(static_cast<const CFData*>(nullptr));  // the lookup fails before the nil test
        ADD_FAILURE() << "no failure";
    } catch (const FunctionNotFoundException& e) {
        EXPECT_EQ(e.FunctionName, QStringLiteral("CGDataProviderCreateWithCFData"));
        EXPECT_EQ(e.LibraryName, QStringLiteral("Carbon"));
    }
    mac::Quartz::testing::Reset();

    const CFData data(png(2, 2));
    const CGDataProvider provider(&data);
    const CGImage image(mac::Quartz::CGImageCreateWithPNGDataProvider(provider.Handle(), nullptr, false, 0));
    mac::Quartz::testing::HideFunction(QStringLiteral("CGImageGetWidth"));
    // The image was made under Carbon, yet the failure names the Quartz framework: the library is
    // chosen at the call, not when the wrapper is made.
    mac::Quartz::testing::SetSystemVersion(0x1035);
    try {
        image.Width();
        ADD_FAILURE() << "no failure";
    } catch (const FunctionNotFoundException& e) {
        EXPECT_EQ(e.FunctionName, QStringLiteral("CGImageGetWidth"));
        EXPECT_EQ(e.LibraryName, QStringLiteral("/System/Library/Frameworks/Quartz.framework/Quartz"));
    }
    EXPECT_EQ(image.Height(), 2);
}

}  // namespace
