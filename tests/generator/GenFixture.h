/*
 * Runs each generator test on process-wide settings and lists that SetUp resets first, to keep one
 * test's changes from reaching the next. SetUp also gives the program the address of the fixture's
 * port and a notice observer that writes into the fixture, and TearDown takes both back before the
 * fixture is destroyed. A derived fixture with its own SetUp has to call this one first, since it
 * makes the folder that path(), read() and folder() work on.
 */
#pragma once
// Shared set-up of the generator tests: default settings and preferences, a
// recording window port (error reports, notices), a fresh picture folder.
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "framework/ProgramResources.h"
#include "app/base/RizadiInterface.h"
#include "app/base/WindowPort.h"
#include "document/DocumentState.h"
#include "framework/Failure.h"
#include "framework/FolderItem.h"
#include "framework/Thread.h"
#include "generator/GeneratorSupport.h"
#include "settings/RizadiFichiersSettings.h"
#include "settings/RizadiHTMLSettings.h"
#include "settings/RizadiStrings.h"
#include "support/TestSupport.h"
#include "platform/Notices.h"

namespace gentest {

// Records what the generator asks of the window.
class RecordingPort : public RizadiInterface::WindowPort {
public:
    QStringList reports;  // "message|explanation"
    QStringList toolbar;  // "identifier=enabled"
    int askUser(const QString& message, const QString& explanation, const QString&, const QString&,
                const QString& cancel, QObject*, bool) override
    {
        reports << message + QLatin1Char('|') + explanation;
        // Answers at once, so no test waits for a user: -1 when the call brings a cancel text, 1
        // when it has none.
        return cancel.isEmpty() ? 1 : -1;
    }
    bool setToolbarItemEnabled(const QString& identifier, bool enabled) override
    {
        toolbar << identifier + QLatin1Char('=') + (enabled ? QLatin1String("1") : QLatin1String("0"));
        return true;
    }
};

class GeneratorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here ends SetUp and skips the test body, but TearDown still runs.
        ASSERT_TRUE(tmp.isValid());
        RizadiFichiers::PrefsParDefaut();
        RizadiFichiers::SettingsParDefaut();
        RizadiFichiers::SelectedFolder = framework::FolderItem();
        RizadiFichiers::FilesFolderItem = framework::FolderItem();
        RizadiFichiers::index = framework::FolderItem();
        RizadiFichiers::MyImageFiles.clear();
        RizadiFichiers::n = -1;
        RizadiStrings::PageTitle = QStringLiteral("Holiday");
        // The program's own pictures (the made-with badge) and scripts.
        framework::SetProgramResourcesFolder(testsupport::sourceDir() + QStringLiteral("/resources"));
        RizadiFichiers::SupportImage = QImage();
        RizadiInterface::SetWindowPort(&port);
        notices.clear();
        // The observer holds this fixture's address and keeps only the name of each notice; the
        // other two texts are dropped.
        DeclareLib::SetNoticeObserver([this](const QString& name, const QString&, const QString&) { notices << name; });
        pics = tmp.path() + QStringLiteral("/Pics");
        ASSERT_TRUE(QDir().mkpath(pics));
    }
    void TearDown() override
    {
        RizadiInterface::SetWindowPort(nullptr);
        framework::SetProgramResourcesFolder(QString());
        DeclareLib::SetNoticeObserver({});
    }
    QString path(const QString& rel) const { return pics + QLatin1Char('/') + rel; }
    QByteArray read(const QString& rel) const { return testsupport::readFile(path(rel)); }
    framework::FolderItem folder() const { return framework::FolderItem(pics); }

    // Deletes the folder and all pictures and pages in it when the fixture is destroyed.
    QTemporaryDir tmp;
    QString pics;
    RecordingPort port;
    QStringList notices;
};

}  // namespace gentest
