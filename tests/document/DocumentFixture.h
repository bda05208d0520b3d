/*
 * Gives a document test a temporary folder, a document state set back to its defaults and a record
 * of the notices raised. The document state is global and outlives a test, so SetUp resets it
 * before the test body runs. The helpers then build files from names relative to the temporary
 * folder. Folder reads run on background threads, so a test waits for them before it looks at the
 * items, and TearDown waits once more before the observer is taken out.
 */
#pragma once
// Common ground of the document tests: the document state, the settings and
// the preferences start from their defaults; notices are recorded.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include "DocumentTestPort.h"
#include "document/DocumentFiles.h"
#include "document/DocumentHooks.h"
#include "document/DocumentJobs.h"
#include "document/DocumentState.h"
#include "framework/Thread.h"
#include "platform/Notices.h"
#include "settings/Settings.h"
#include "support/TestSupport.h"

namespace doctest {

struct Notice {
    QString name, title, description;
};

inline void ResetDocumentState() {
    using namespace RizadiFichiers;
    MyImageFiles.clear();
    // The index of the last item, not a count: -1 goes with an empty MyImageFiles, 0 with one
    // item.
    n = -1;
    Doc = framework::FolderItem();
    SelectedFolder = framework::FolderItem();
    OriginalsFolderItem = SkippedFolderItem = FilesFolderItem = framework::FolderItem();
    DirCalledFromHistory = false;
    // A single nil entry stands for an empty list of recent folders.
    LastFolder.assign(1, framework::FolderItem());
    LastFile.assign(1, framework::FolderItem());
    PrefsParDefaut();
    RizadiStrings::SelectedSettingsNumber = 0;  // "Default": no template file is read
    RizadiStrings::SelectedSettingsName = QStringLiteral("Default");
    SettingsParDefaut();
    RizadiStrings::ShowSettingsWindow = false;
    RizadiStrings::ShowPreviewWindow = false;
    RizadiStrings::DirtyDoc = false;
    RizadiStrings::Dirty = false;
    RizadiStrings::Quitting = false;
    RizadiStrings::ThumbsAvailable = false;
    RizadiStrings::PageTitle.clear();
    RizadiStrings::LastIndex = -1;
    RizadiStrings::Crea.clear();
}

class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ResetDocumentState();
        DeclareLib::SetNoticeObserver([this](const QString& name, const QString& title, const QString& description) {
            notices.push_back({name, title, description});
        });
    }
    void TearDown() override {
        // The observer holds the address of this fixture, so a job must not outlive it and raise a
        // notice into a destroyed object.
        WaitForJobs();
        DeclareLib::SetNoticeObserver({});
    }

    // Waits until every job has ended.
    static bool WaitForJobs() {
        return testsupport::waitUntil([] { return framework::Thread::ActiveCount() == 0; });
    }

    QString path(const QString& relative) const { return dir.path() + QLatin1Char('/') + relative; }
    framework::FolderItem item(const QString& relative) const { return framework::FolderItem(path(relative)); }

    // A failed ASSERT in a helper returns from the helper alone; the test body goes on.
    void makeFolder(const QString& relative) const { ASSERT_TRUE(QDir().mkpath(path(relative))); }
    void makeText(const QString& relative, const QByteArray& bytes = "text\n") const {
        ASSERT_TRUE(testsupport::writeFile(path(relative), bytes));
    }
    void makePicture(const QString& relative, int w = 40, int h = 30) const {
        ASSERT_TRUE(testsupport::makePicture(path(relative), w, h));
    }

    // Names of the document's items 0..n.
    static QStringList ItemNames() {
        QStringList names;
        for (qint32 i = 0; i <= RizadiFichiers::n; ++i) {
            // A null item shows by its place in the list instead of crashing the test.
            const MyImageItemRef it = RizadiFichiers::ItemAt(i);
            names << (it ? it->Chemin.Name() : QStringLiteral("<null>"));
        }
        return names;
    }

    // Removed with its content when the fixture is destroyed, which comes after TearDown.
    QTemporaryDir dir;
    std::vector<Notice> notices;
};

}  // namespace doctest
