#pragma once
// Shared set-up of the job tests: default settings and preferences, no
// document, a window port that records progress, modified mark and error
// reports, the notices recorded, and a fresh picture folder.
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/base/RizadiInterface.h"
#include "app/base/WindowPort.h"
#include "document/DocumentState.h"
#include "framework/FolderItem.h"
#include "framework/Thread.h"
#include "generator/GeneratorSupport.h"
#include "jobs/BatchJob.h"
#include "jobs/FolderJobs.h"
#include "jobs/JobLaunchers.h"
#include "pictures/PictureWork.h"
#include "settings/RizadiFichiersSettings.h"
#include "settings/RizadiStrings.h"
#include "settings/Settings.h"
#include "support/TestSupport.h"
#include "platform/Notices.h"

namespace jobtest {

class RecordingPort : public RizadiInterface::WindowPort {
public:
    QStringList reports;  // "message|explanation"
    std::vector<int> maxima;
    std::vector<int> values;
    bool progressVisible = false;
    bool modified = false;
    int refreshes = 0;
    QStringList progressMessages;  // each line the progress area was given

    int askUser(const QString& message, const QString& explanation, const QString&, const QString&,
                const QString& cancel, QObject*, bool) override
    {
        reports << message + QLatin1Char('|') + explanation;
        return cancel.isEmpty() ? 1 : -1;
    }
    void setProgressMaximum(int maximum) override { maxima.push_back(maximum); }
    void setProgressValue(int value) override { values.push_back(value); }
    void setProgressVisible(bool visible) override { progressVisible = visible; }
    void setProgressMessage(const QString& text) override { progressMessages << text; }
    void setModified(bool m) override { modified = m; }
    void refreshPreview() override { ++refreshes; }
};

class JobsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        RizadiFichiers::PrefsParDefaut();
        RizadiFichiers::SettingsParDefaut();
        RizadiFichiers::SelectedFolder = framework::FolderItem();
        RizadiFichiers::Doc = framework::FolderItem();
        RizadiFichiers::FilesFolderItem = framework::FolderItem();
        RizadiFichiers::MyImageFiles.clear();
        RizadiFichiers::n = -1;
        RizadiStrings::DirtyDoc = false;
        RizadiStrings::ThumbsAvailable = false;
        RizadiStrings::PageTitle = QStringLiteral("Holiday");
        RizadiInterface::SetWindowPort(&port);
        DeclareLib::SetNoticeObserver([this](const QString& name, const QString&, const QString&) { notices << name; });
        pics = tmp.path() + QStringLiteral("/Pics");
        ASSERT_TRUE(QDir().mkpath(pics));
    }
    void TearDown() override
    {
        WaitForJobs();
        RizadiInterface::SetWindowPort(nullptr);
        DeclareLib::SetNoticeObserver({});
        RizadiFichiers::SelectedFolder = framework::FolderItem();
        RizadiFichiers::MyImageFiles.clear();
        RizadiFichiers::n = -1;
    }

    static bool WaitForJobs()
    {
        return testsupport::waitUntil(
            [] { return framework::Thread::ActiveCount() == 0 && FolderJobs::Waiting() == 0; });
    }

    // A restore of the folder's originals that reports nothing and says it
    // restored them all.
    void RestoreWithSuccess()
    {
        port.reports.clear();
        notices.clear();
        RizadiInterface::MakeRestoreAll(folder());
        ASSERT_TRUE(WaitForJobs());
        EXPECT_TRUE(port.reports.isEmpty()) << port.reports.join('\n').toStdString();
        EXPECT_EQ(notices, QStringList{QStringLiteral("Originals restored")});
    }

    // Sixteen JPEGs cut in half, the four first in the folder large and the
    // others small, so that the pool is done with the small ones first: the
    // lines a report gives them, in the folder's order.
    QStringList MakeCutPicturesThatFinishOutOfOrder() const
    {
        QStringList lines;
        for (int i = 0; i < 16; ++i) {
            const QString name = QStringLiteral("cut%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
            const int side = i < 4 ? 2400 : 160;
            EXPECT_TRUE(testsupport::makePhotograph(path(name), side, side * 3 / 4, quint32(i + 1)));
            QByteArray bytes = read(name);
            bytes.truncate(bytes.size() / 2);
            EXPECT_TRUE(write(name, bytes));
            lines << pictures::damagedLine(name);
        }
        return lines;
    }

    QString path(const QString& rel) const { return pics + QLatin1Char('/') + rel; }
    QByteArray read(const QString& rel) const { return testsupport::readFile(path(rel)); }
    bool write(const QString& rel, const QByteArray& bytes) const { return testsupport::writeFile(path(rel), bytes); }
    bool exists(const QString& rel) const { return QFileInfo::exists(path(rel)); }
    framework::FolderItem folder() const { return framework::FolderItem(pics); }

    // Makes `folder` the document's picture folder with one item per name
    // (checked as told).
    void MakeDocument(const QStringList& names, const QList<bool>& checked)
    {
        RizadiFichiers::SelectedFolder = folder();
        RizadiFichiers::MyImageFiles.clear();
        for (qsizetype i = 0; i < names.size(); ++i) {
            auto item = std::make_shared<MyImageItemType>();
            item->Chemin = framework::FolderItem(path(names[i]));
            item->Checked = checked.value(i, true);
            RizadiFichiers::MyImageFiles.push_back(item);
        }
        RizadiFichiers::n = static_cast<qint32>(names.size()) - 1;
    }

    // Every file under `root` (relative path -> bytes), folders as "<dir>".
    static QMap<QString, QByteArray> Snapshot(const QString& root)
    {
        QMap<QString, QByteArray> files;
        QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString p = it.next();
            const QString rel = QDir(root).relativeFilePath(p);
            files[rel] = it.fileInfo().isDir() ? QByteArray("<dir>") : testsupport::readFile(p);
        }
        return files;
    }

    QTemporaryDir tmp;
    QString pics;
    RecordingPort port;
    QStringList notices;
};

}  // namespace jobtest
