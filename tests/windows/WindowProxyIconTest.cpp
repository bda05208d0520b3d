// The window's file icon and the program's icons.
#include "windows/WindowProxyIcon.h"

#include "framework/Failure.h"
#include "framework/ProgramResources.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Looks up icons by creator and type codes, puts an icon and a file path on a window, and draws
// icons into square pictures, with and without transparency. The tests that need the program's own
// icons hold a Resources object, which points the shared resources folder at the source tree and
// puts the earlier folder back when it goes out of scope. The two drawing tests do without it, as
// they use a system icon or icons built in memory. Pictures are compared pixel by pixel at a fixed
// size.
struct Resources {
    QString before = framework::ProgramResourcesFolder();
    Resources() { framework::SetProgramResourcesFolder(testsupport::sourceDir() + QStringLiteral("/resources")); }
    ~Resources() { framework::SetProgramResourcesFolder(before); }
};

}  // namespace

TEST(WindowProxyIcon, TheProgramsOwnKindsHaveTheirIconInEverySize) {
    Resources resources;
    // Both codes must match: the document type under another creator gives a null icon, as do an
    // empty type and one with path characters.
    const struct {
        const char* creator;
        const char* type;
        bool icon;
    } cases[] = {{"QuLa", "QuLd", true},  {"QuLa", "APPL", false}, {"8BIM", "QuLd", false},
                 {"QuLa", "../x", false}, {"QuLa", "", false}};
    for (const auto& c : cases) {
        const QIcon icon = DeclareLib::GetIconRefFromCreatorAndType(QString::fromLatin1(c.creator), QString::fromLatin1(c.type));
        EXPECT_EQ(!icon.isNull(), c.icon) << c.creator << "/" << c.type;
        if (c.icon) {
            const QList<QSize> sizes = icon.availableSizes();
            for (const QSize size : {QSize(16, 16), QSize(32, 32), QSize(128, 128)})
                EXPECT_TRUE(sizes.contains(size)) << size.width();
        }
    }
    EXPECT_FALSE(DeclareLib::ProgramIcon().isNull());
    // Icons are compared by their drawn pixels, since QIcon has no comparison of its own.
    EXPECT_NE(DeclareLib::ProgramIcon().pixmap(32).toImage(),
              DeclareLib::GetIconRefFromCreatorAndType("QuLa", "QuLd").pixmap(32).toImage())
        << "the program and its documents look different";
}

TEST(WindowProxyIcon, TheWindowShowsTheDocumentsIconAndNamesItsFile) {
    Resources resources;
    QTemporaryDir dir;
    // The space and angle brackets must come back from the window's file path unchanged.
    const QString document = dir.filePath(QStringLiteral("Summer <2024>.qld"));
    ASSERT_TRUE(testsupport::writeFile(document, "doc"));
    QWidget window;
    DeclareLib::SetWindowProxyCreatorAndType(&window, "QuLa", "QuLd", framework::FolderItem(document));
    EXPECT_EQ(window.windowFilePath(), document);
    EXPECT_EQ(window.windowIcon().pixmap(16).toImage(),
              DeclareLib::GetIconRefFromCreatorAndType("QuLa", "QuLd").pixmap(16).toImage());

    // An untitled document: the icon without a file.
    DeclareLib::SetWindowProxyCreatorAndType(&window, "QuLa", "QuLd");
    // The same window is used again, so an empty path shows that the second call clears the first
    // document's path.
    EXPECT_TRUE(window.windowFilePath().isEmpty());
    EXPECT_FALSE(window.windowIcon().isNull());

    // Leaving the file out means an untitled document, but passing an empty FolderItem is an
    // error, as is a null window.
    EXPECT_THROW(DeclareLib::SetWindowProxyCreatorAndType(nullptr, "QuLa", "QuLd"), framework::NilObjectException);
    EXPECT_THROW(DeclareLib::SetWindowProxyCreatorAndType(&window, "QuLa", "QuLd", framework::FolderItem()),
                 framework::NilObjectException);
}

TEST(WindowProxyIcon, SystemAndApplicationIconsAreDrawnOnAWhiteSquare) {
    // The delete icon the wizard, the drawer and the toolbar show.
    const QIcon trash = DeclareLib::GetIconRefFromCreatorAndType("macs", "tdel");
    ASSERT_FALSE(trash.isNull());
    EXPECT_TRUE(DeclareLib::GetIconRefFromCreatorAndType("macs", "trsh").isNull());
    EXPECT_TRUE(DeclareLib::GetIconRefFromCreatorAndType("no-such-program-here", "APPL").isNull());

    QPixmap red(8, 8);
    red.fill(QColor(200, 30, 30));
    const QImage drawn = DeclareLib::IconRefToPicture(QIcon(red), 32);
    EXPECT_EQ(drawn.size(), QSize(32, 32));
    EXPECT_FALSE(drawn.hasAlphaChannel());
    EXPECT_EQ(drawn.pixelColor(16, 16), QColor(200, 30, 30));
    // Without an icon the square still has its full size and is white; it then serves as the blank
    // to compare the trash with.
    const QImage none = DeclareLib::IconRefToPicture(QIcon(), 16);
    EXPECT_EQ(none.size(), QSize(16, 16));
    for (const QPoint p : {QPoint(0, 0), QPoint(8, 8), QPoint(15, 15)}) EXPECT_EQ(none.pixelColor(p), QColor(Qt::white));
    EXPECT_NE(DeclareLib::IconRefToPicture(trash, 16), none) << "the trash draws something";
}

TEST(WindowProxyIcon, InTheTransparentModeWhiteLetsTheWindowShowThrough) {
    // A red icon smaller than the square, with a white dot and a soft edge.
    QImage small(8, 8, QImage::Format_ARGB32);
    small.fill(QColor(200, 30, 30));
    small.setPixelColor(4, 4, Qt::white);
    small.setPixelColor(0, 0, QColor(200, 30, 30, 128));
    const QImage drawn = DeclareLib::IconRefToTransparentPicture(QIcon(QPixmap::fromImage(small)), 32);
    ASSERT_EQ(drawn.size(), QSize(32, 32));
    ASSERT_TRUE(drawn.hasAlphaChannel());
    EXPECT_EQ(drawn.pixelColor(0, 0).alpha(), 0) << "around the icon";
    // The 8-pixel icon is centred and not enlarged, so it starts at (32 - 8) / 2 = 12, and its
    // white dot at (4, 4) lands on (16, 16).
    EXPECT_EQ(drawn.pixelColor(12 + 4, 12 + 4).alpha(), 0) << "the icon's own white";
    EXPECT_EQ(drawn.pixelColor(12 + 2, 12 + 2), QColor(200, 30, 30)) << "the icon";
    // Blended with white, the half-transparent corner would have a red of about 227; unblended it
    // stays near 200, give or take rounding.
    EXPECT_EQ(drawn.pixelColor(12, 12).alpha(), 128) << "its edge keeps its own shade, not white's";
    EXPECT_NEAR(drawn.pixelColor(12, 12).red(), 200, 2);
    for (const QPoint p : {QPoint(0, 0), QPoint(16, 16), QPoint(31, 31)})
        EXPECT_EQ(DeclareLib::IconRefToTransparentPicture(QIcon(), 32).pixelColor(p).alpha(), 0) << "no icon";
}
