// The program's resources folder: one search, and the folder it settles on
// is the one every part uses.
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "framework/ProgramResources.h"
#include "support/TestSupport.h"

namespace {

TEST(ProgramResources, FolderSetIsUsedElseTheSearchFindsTheSourceTree)
{
    const QString source = QDir::cleanPath(testsupport::sourceDir() + QStringLiteral("/resources"));
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());

    // Beside a test program there are no resources: the fallback decides,
    // and only a folder holding the shared resources will do.
    EXPECT_EQ(framework::LocateProgramResources(source), source);
    EXPECT_EQ(framework::LocateProgramResources(empty.path()), QString());
    EXPECT_EQ(framework::LocateProgramResources(QString()), QString());
    // The program built from this tree finds this tree's resources.
    EXPECT_EQ(framework::LocateProgramResources(), source);

    framework::SetProgramResourcesFolder(empty.path() + QStringLiteral("/elsewhere"));
    EXPECT_EQ(framework::ProgramResourcesFolder(), empty.path() + QStringLiteral("/elsewhere"));
    framework::SetProgramResourcesFolder(QString());
    EXPECT_EQ(framework::ProgramResourcesFolder(), source);
}

}  // namespace
