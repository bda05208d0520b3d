#pragma once
// A main window stand-in for the picture sheets: records what they ask of
// it, and can be told to fail the save. Also records the reports the sheets
// show (through the window port).
#include "app/base/RizadiInterface.h"
#include "framework/ProgramResources.h"
#include "settings/RizadiStrings.h"
#include "windows/dialogs/PictureSheet.h"

#include "support/TestSupport.h"

#include <QImage>
#include <QStringList>

struct RecordingHost : PictureSheetHost {
    QStringList calls;
    bool saveWorks = true;
    void ResizeThenRefreshPicture() override { calls << QStringLiteral("refit"); }
    bool SavePreviewImage() override {
        calls << QStringLiteral("save");
        return saveWorks;
    }
    void MakeDirty(bool dirty) override {
        RizadiStrings::Dirty = dirty;
        calls << (dirty ? QStringLiteral("dirty") : QStringLiteral("clean"));
    }
};

struct RecordingPort : RizadiInterface::WindowPort {
    QStringList reports;  // "message line|explanation"
    int askUser(const QString& message, const QString& explanation, const QString&, const QString&,
                const QString&, QObject*, bool) override {
        reports << message + QLatin1Char('|') + explanation;
        return 1;
    }
};

// Installs the port and the program's icons for one test, and puts the
// shared picture state back afterwards.
struct SheetTestScope {
    RecordingPort port;
    QString resourcesBefore = framework::ProgramResourcesFolder();
    SheetTestScope() {
        RizadiInterface::SetWindowPort(&port);
        framework::SetProgramResourcesFolder(testsupport::sourceDir() + QStringLiteral("/resources"));
        RizadiStrings::AutomaticSaving = false;
        RizadiStrings::Dirty = false;
    }
    ~SheetTestScope() {
        RizadiInterface::SetWindowPort(nullptr);
        framework::SetProgramResourcesFolder(resourcesBefore);
        RizadiStrings::PicPreview = QImage();
        RizadiStrings::PicStock = QImage();
        RizadiStrings::AutomaticSaving = false;
        RizadiStrings::Dirty = false;
    }
};

// A picture whose every pixel tells where it is: red = x, green = y.
inline QImage PositionPicture(int width, int height) {
    QImage picture(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 16 + y / 256));
    return picture;
}
