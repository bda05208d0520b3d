#pragma once
// A window port for the document tests: it records what the document code
// asks of the main window and answers its questions from a script.

#include <QImage>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <map>
#include <vector>

#include "app/base/RizadiInterface.h"
#include "app/base/WindowPort.h"
#include "document/DocumentState.h"

namespace doctest {

struct Row {
    bool checked = false;
    QString name;
    QString description;
    bool hasPicture = false;
};

struct Report {
    QString message;      // the message line ("An error has occured (CODE)")
    QString explanation;  // the text
};

class RecordingPort : public RizadiInterface::WindowPort {
public:
    // Progress bar
    int progressMaximum = -1;
    int progressValue = -1;
    bool progressVisible = false;
    std::vector<int> maxima;
    void setProgressMaximum(int maximum) override {
        progressMaximum = maximum;
        maxima.push_back(maximum);
    }
    void setProgressValue(int value) override { progressValue = value; }
    void setProgressVisible(bool visible) override { progressVisible = visible; }

    // Title and modified mark
    QString title;
    int titleChanges = 0;
    bool modified = false;
    void setTitle(const QString& t) override {
        title = t;
        ++titleChanges;
    }
    void setModified(bool m) override { modified = m; }

    // Settings drawer refreshes: the document's last item index at each.
    std::vector<int> drawerRefreshes;
    void refreshSettingsDrawer() override { drawerRefreshes.push_back(RizadiFichiers::n); }

    // Toolbar: short name -> enabled
    std::map<QString, bool> toolbar;
    bool setToolbarItemEnabled(const QString& identifier, bool enabled) override {
        toolbar[identifier.section(QLatin1Char('.'), -1)] = enabled;
        return true;
    }

    // The main window's picture save
    int picturesSaved = 0;
    bool pictureSaveFails = false;
    bool savePreviewImage() override {
        ++picturesSaved;
        return !pictureSaveFails;
    }

    // Image list
    std::vector<Row> rows;
    int selectedRow = -1;
    void imageListRemoveAllRows() override {
        rows.clear();
        selectedRow = -1;
    }
    void imageListAddRow() override { rows.emplace_back(); }
    void imageListSetCellText(int row, int column, const QString& text) override {
        if (row < 0 || row >= int(rows.size())) {
            ++badRowCalls;
            return;
        }
        if (column == 1) rows[size_t(row)].name = text;
        if (column == 2) rows[size_t(row)].description = text;
    }
    void imageListSetRowPicture(int row, const QImage& picture) override {
        if (row < 0 || row >= int(rows.size())) {
            ++badRowCalls;
            return;
        }
        rows[size_t(row)].hasPicture = !picture.isNull();
    }
    void imageListSetChecked(int row, bool checked) override {
        if (row < 0 || row >= int(rows.size())) {
            ++badRowCalls;
            return;
        }
        rows[size_t(row)].checked = checked;
    }
    void imageListSelectRow(int row) override { selectedRow = row; }
    int badRowCalls = 0;

    // Folder browser
    std::vector<std::pair<QString, bool>> goTo;
    std::function<void(const QString&, bool)> onGoToFolder;
    void goToFolder(const QString& path, bool raise) override {
        goTo.emplace_back(path, raise);
        if (onGoToFolder) onGoToFolder(path, raise);
    }

    // Questions: reports (single "Ok" button) are recorded; other questions
    // take their answers from `answers` (cancel when none is left).
    std::vector<Report> reports;
    QStringList questions;
    std::deque<int> answers;
    int askUser(const QString& message, const QString& explanation, const QString& action, const QString& alternate,
                const QString& cancel, QObject*, bool) override {
        if (alternate.isEmpty() && cancel.isEmpty()) {
            reports.push_back({message, explanation});
            (void)action;
            return 1;
        }
        questions << explanation;
        if (answers.empty()) return -1;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }

    // Choosers
    QString folderToChoose, fileToOpen, fileToSave;
    QStringList suggestedNames;
    int openSheets = 0;
    QString chooseFolder(const QString&, const QString&, QObject*) override { return folderToChoose; }
    QString chooseOpenFile(const QString&, const QString&) override {
        ++openSheets;
        return fileToOpen;
    }
    QString chooseSaveFile(const QString&, const QString& suggestedName, const QString&) override {
        suggestedNames << suggestedName;
        return fileToSave;
    }

    // Helpers
    bool reported(const QString& code) const {
        for (const Report& r : reports)
            if (r.message.contains(QLatin1Char('(') + code + QLatin1Char(')'))) return true;
        return false;
    }
};

// Installs a fresh recording port for one test and removes it afterwards.
class PortScope {
public:
    PortScope() { RizadiInterface::SetWindowPort(&port); }
    ~PortScope() { RizadiInterface::SetWindowPort(nullptr); }
    PortScope(const PortScope&) = delete;
    PortScope& operator=(const PortScope&) = delete;
    RecordingPort port;
};

}  // namespace doctest
