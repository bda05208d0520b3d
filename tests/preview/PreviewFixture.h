#pragma once
// A picture folder made by the test, the settings at their defaults and a
// preview page over the folder. Golden pages are written by hand with three
// place holders for what only the run knows, each an escaped absolute path:
// {ROOT} the picture folder, {PLUGINS} the shared resources folder and
// {BADGE} the badge picture in the page's private folder; {FONT} stands for
// the title font's name.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <tuple>
#include <vector>

#include "document/DocumentState.h"
#include "framework/ProgramResources.h"
#include "generator/IndexTestSupport.h"
#include "framework/Fonts.h"
#include "pictures/Banner.h"
#include "pictures/Decorations.h"
#include "preview/PreviewHTMLPage.h"
#include "settings/Settings.h"
#include "support/TestSupport.h"

namespace previewtest {

// An address as the pages write it, by the rule itself: ASCII letters,
// digits, ".", "/" and ":" stay, every other byte of the UTF-8 text is
// "%" and two upper-case hex digits.
inline QString Escape(const QString& path)
{
    QString out;
    for (const char c : path.toUtf8()) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '.' || b == '/' ||
            b == ':')
            out += QLatin1Char(static_cast<char>(b));
        else
            out += QStringLiteral("%%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

class PreviewFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        indextest::ResetSettings();
        // The made-with badge of the program's resources (88 by 31 pixels).
        framework::SetProgramResourcesFolder(testsupport::sourceDir() + QStringLiteral("/resources"));
        RizadiFichiers::SupportImage = QImage();
        RizadiFichiers::CadreName = QStringLiteral("<none>");
        RizadiFichiers::SelectedFolder = framework::FolderItem();
    }
    void TearDown() override
    {
        RizadiFichiers::SelectedFolder = framework::FolderItem();
        for (QImage* piece : FramePieces())
            *piece = QImage();
    }

    // Makes the picture folder `name` and selects it.
    void MakeFolder(const QString& name)
    {
        root = tmp.path() + QLatin1Char('/') + name;
        ASSERT_TRUE(QDir().mkpath(root));
        RizadiFichiers::SelectedFolder = framework::FolderItem(root);
    }

    // A picture of w by h pixels, its file padded to exactly `bytes` bytes
    // (after the picture's own data, where readers stop), so its size text
    // is known.
    void Picture(const QString& name, int w, int h, qint64 bytes)
    {
        const QString path = root + QLatin1Char('/') + name;
        ASSERT_TRUE(testsupport::makePicture(path, w, h));
        QFile file(path);
        ASSERT_LT(file.size(), bytes) << name.toStdString();
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(QByteArray(bytes - file.size(), '\0'));
    }
    void File(const QString& name, const QByteArray& bytes = "x")
    {
        ASSERT_TRUE(testsupport::writeFile(root + QLatin1Char('/') + name, bytes));
    }
    void Descriptions(const std::vector<std::pair<QString, QString>>& entries)
    {
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
        for (const auto& [key, value] : entries)
            xml += "<key>" + key.toUtf8() + "</key><string>" + value.toHtmlEscaped().toUtf8() + "</string>\n";
        xml += "</dict>\n</plist>\n";
        File(QStringLiteral("descriptions.plist"), xml);
    }

    static std::vector<QImage*> FramePieces()
    {
        using namespace RizadiFichiers;
        return {&FrameTopLeft, &FrameTop,   &FrameTopRight,         &FrameLeft,   &FrameRight,
                &FrameBottomLeft, &FrameBottomCenterLeft, &FrameBottom, &FrameBottomCenterRight, &FrameBottomRight};
    }
    // The frame set "Gold" installed in the shared resources folder, each
    // piece a PNG of its own size, and chosen. A piece named in `missing`
    // is loaded but has no file.
    void InstallGoldFrame(const QString& missing = QString())
    {
        const QString set = pictures::sharedResourcesFolder() + QStringLiteral("/Frames/Gold");
        ASSERT_TRUE(QDir(set).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(set));
        const std::vector<std::tuple<QString, int, int>> sizes = {
            {"topleft", 11, 12},    {"top", 3, 13},          {"topright", 14, 15},
            {"left", 16, 4},        {"right", 17, 5},        {"bottomleft", 18, 19},
            {"bottomcenterleft", 20, 21}, {"bottom", 6, 22}, {"bottomcenterright", 23, 24},
            {"bottomright", 25, 26},
        };
        const std::vector<QImage*> globals = FramePieces();
        const QStringList order = {"topleft",    "top",          "topright", "left", "right", "bottomleft",
                                   "bottomcenterleft", "bottom", "bottomcenterright", "bottomright"};
        for (const auto& [piece, w, h] : sizes) {
            const QString path = set + QLatin1Char('/') + piece + QStringLiteral(".png");
            ASSERT_TRUE(testsupport::makePicture(path, w, h));
            *globals[static_cast<size_t>(order.indexOf(piece))] = pictures::loadPicture(path);
            if (piece == missing) {
                ASSERT_TRUE(QFile::remove(path));
            }
        }
        RizadiFichiers::CadreName = QStringLiteral("Gold");
    }

    // The golden page `name` with its place holders filled in.
    QByteArray Golden(const QString& name)
    {
        QByteArray golden = testsupport::readFile(testsupport::testDataPath("preview/data/" + name));
        EXPECT_FALSE(golden.isEmpty()) << name.toStdString();
        golden.replace("{ROOT}", Escape(root).toLatin1());
        golden.replace("{PLUGINS}", Escape(pictures::sharedResourcesFolder()).toLatin1());
        golden.replace("{BADGE}", Escape(page.PrivateFolder() + QStringLiteral("/support.jpg")).toLatin1());
        golden.replace("{FONT}", framework::FontFamilyAt(RizadiStrings::police).toLatin1());
        return golden;
    }

    void ExpectGolden(const QString& name)
    {
        const QByteArray expected = Golden(name);
        EXPECT_EQ(page.s.toStdString(), expected.toStdString()) << name.toStdString();
    }

    // The page's lines, without the empty piece after the last CR.
    QStringList Lines() const
    {
        QStringList lines = QString::fromLatin1(page.s).split(QLatin1Char('\r'));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    QTemporaryDir tmp;
    QString root;
    PreviewHTMLPage page;
};

}  // namespace previewtest
