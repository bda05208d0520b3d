#pragma once
// A picture folder made by the test and an IndexRun over it, with the
// generation job's own relative links. The thumbnail file and the site names
// of decoration pieces come from small stand-ins here, so that the writers'
// rules are tested apart from the picture routines (the golden pages use the
// real ones).
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <memory>

#include "IndexTestSupport.h"
#include "generator/MakeAllHTML.h"
#include "document/DocumentFiles.h"
#include "settings/Settings.h"

namespace indextest {

class IndexFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        ResetSettings();
        ASSERT_TRUE(QDir(tmp.path()).mkpath(QStringLiteral("Trip/mini")));
        pics = framework::FolderItem(tmp.path() + QStringLiteral("/Trip"));
        run.MyImagesFolder = pics;
        run.MyIndexFolder = pics;
        run.Dif_IdxF_HTMLF = QStringLiteral("html/");
        run.Dif_IdxF_PictF = QStringLiteral("files/");
        run.DifFold = [this](const framework::FolderItem& from, const framework::FolderItem& to) {
            return job.DifFold(from, to);
        };
        run.TheMini = [](const framework::FolderItem& picture) {
            return framework::FolderItem(picture.Parent().AbsolutePath() + QStringLiteral("/mini/")
                                         + RizadiStrings::GetBodyFromString(picture.Name())
                                         + QStringLiteral("small.jpg"));
        };
        run.MoveFileToTrash = [](const framework::FolderItem& file, QString* whereInTrash) {
            return RizadiFichiers::MoveFileToTrash(file, whereInTrash);
        };
        run.GetDestinationCadreName = [](const QString& piece) {
            return QStringLiteral("Gold") + piece + QStringLiteral(".gif");
        };
        run.GetDestinationNextPreviousName = [](const QString& which) {
            return QStringLiteral("Blue") + which + QStringLiteral(".jpg");
        };
    }

    // Adds an item of the picture folder to the run (the file need not exist).
    MyImageItemRef Add(const QString& name, const QString& description = QString(), qint32 w = 640,
                       qint32 h = 480, qint32 wm = 100, qint32 hm = 75,
                       const QString& size = QStringLiteral("56 K"))
    {
        auto item = MakeItem(pics.AbsolutePath() + QLatin1Char('/') + name, description, w, h, wm, hm, size);
        run.MyImgFiles.push_back(item);
        run.z = static_cast<qint32>(run.MyImgFiles.size()) - 1;
        return item;
    }
    void AddNumbered(int count)
    {
        for (int i = 0; i < count; ++i)
            Add(QStringLiteral("p%1.jpg").arg(i));
    }

    QTemporaryDir tmp;
    framework::FolderItem pics;
    MakeAllHTML job;
    IndexPages::IndexRun run;
};

}  // namespace indextest
