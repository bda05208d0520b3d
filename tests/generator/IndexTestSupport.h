#pragma once
// Shared pieces of the index page tests: a window port that records reports
// and the progress bar, settings reset to their defaults, items and runs
// made by hand.
#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <utility>
#include <vector>

#include "app/base/RizadiInterface.h"
#include "app/base/WindowPort.h"
#include "document/MyImageItemType.h"
#include "framework/FolderItem.h"
#include "generator/IndexRun.h"
#include "settings/Settings.h"

namespace indextest {

// Records what the index run tells the main window.
class RecordingPort : public RizadiInterface::WindowPort {
public:
    struct Report {
        QString message;
        QString explanation;
    };
    std::vector<Report> reports;
    int progressMaximum = -1;
    int progressValue = -1;
    bool progressVisible = false;
    int progressHides = 0;

    void setProgressMaximum(int maximum) override { progressMaximum = maximum; }
    void setProgressValue(int value) override { progressValue = value; }
    void setProgressVisible(bool visible) override
    {
        progressVisible = visible;
        if (!visible)
            ++progressHides;
    }
    int askUser(const QString& message, const QString& explanation, const QString&, const QString&,
                const QString&, QObject*, bool) override
    {
        reports.push_back({message, explanation});
        return 1;
    }
};

// Installs a RecordingPort for the lifetime of the object.
class PortScope {
public:
    PortScope() { RizadiInterface::SetWindowPort(&port); }
    ~PortScope() { RizadiInterface::SetWindowPort(nullptr); }
    PortScope(const PortScope&) = delete;
    PortScope& operator=(const PortScope&) = delete;
    RecordingPort port;
};

// Every gallery setting and preference at its default.
inline void ResetSettings()
{
    RizadiFichiers::PrefsParDefaut();
    RizadiFichiers::SettingsParDefaut();
    RizadiStrings::ThumbsAvailable = false;
}

inline MyImageItemRef MakeItem(const QString& path, const QString& description, qint32 width,
                               qint32 height, qint32 widthMini, qint32 heightMini, const QString& size)
{
    auto item = std::make_shared<MyImageItemType>();
    item->Chemin = framework::FolderItem(path);
    item->Description = description;
    item->Width = width;
    item->Height = height;
    item->WidthMini = widthMini;
    item->HeightMini = heightMini;
    item->Size = size;
    item->Checked = true;
    return item;
}

// The lines of a memory page stream's text (ISO-8859-1), without the last
// empty piece after the final line end.
inline QStringList LinesOf(const QByteArray& bytes)
{
    QStringList lines = QString::fromLatin1(bytes).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

}  // namespace indextest
