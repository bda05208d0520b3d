#pragma once
// The preferences window: five tabs and Save and Cancel. General: the web
// browser that opens the generated pages and the picture program that
// opens the written pictures (an installed application from a list, or one
// named by its desktop-entry id), and the made-with badge. Types: the kinds
// of files accepted as pictures and movies, by content and by name ending,
// each with one extra entry of the user's own. Images: the rename tool's
// digits and first number, the quality of rewritten pictures and the
// thumbnail name affix and its place. SlideShow: how the full screen fits
// pictures, and the period of its slideshow. Messages: back-ups, saving
// without asking, the question about unsaved documents, the wizard and the
// full screen's help.
//
// The window holds no preference of its own: it fills its controls from
// the preference globals when it opens; Save writes them back, closes the
// window, writes the preferences file and rebuilds the HTML preview; Cancel
// and the Close command write nothing (the browser and picture-program
// codes are written as they change, and stay). One window at a time,
// reached through Get(); closing destroys it, and the next one is filled
// anew.
#include "controls/ControlFactory.h"
#include "framework/MenuItem.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QTabWidget;

class WindowPrefs : public QDialog, public framework::MenuCommandTarget {
    Q_OBJECT
public:
    // The window, created (built and filled) at the first call.
    static WindowPrefs& Get();
    static WindowPrefs* Existing();
    // Shows it modally without a parent window (the menu command, the
    // request of another program); returns when it closes.
    static void ShowModal();
    // Shows it as a sheet on `parent` (the main window's toolbar).
    static void ShowWithin(QWidget* parent);

    // The code of a list row's text: what stands between its last "(" and
    // its closing ")"; empty when the text has no such part.
    static QString RowCode(const QString& rowText);
    // The list rows of the browsers and of the picture programs: the
    // desktop's default first (under the program's default code), then the
    // installed applications that open web pages, or pictures.
    static QStringList BrowserRows();
    static QStringList ProgramRows();

    bool Opening() const { return opening_; }

    // ---- handlers
    void RadioBrowser_Action(qint32 index);
    void RadioProgram_Action(qint32 index);
    void PopupMenuBrowser_Change();
    void PopupMenuProgram_Change();
    void edit_Open(qint32 index);
    void edit_TextChange(qint32 index);
    // A drop on field `index` of `files` (local paths).
    void edit_DropObject(qint32 index, const QStringList& files);
    void CheckTypeSup_Action();
    void CheckExtSup_Action();
    void CheckBoxBackupImages_Action();
    void CheckBoxAlwaysSaveWithoutPrompting_Action();
    void CheckBoxAlwaysAskToSaveQLPDocuments_Action();
    void RadioShowDiaporama100pourcent_Action();
    void RadioShowDiaporamaFitToScreen_Action();
    void CheckFitifBigger_Action();
    void CheckFitifSmaller_Action();
    void TabPanelSection_Open();
    void PushSave_Action();
    void PushCancel_Action();
    bool _FileClose_Action();
    void Event_EnableMenuItems() override;
    void RefreshBrowserIcon();
    void RefreshProgramIcon();

    // ---- controls
    const controls::ControlSet& Controls() const { return controls_; }
    QTabWidget* TabPanelSection() const;
    QRadioButton* RadioBrowser(qint32 index) const;
    QRadioButton* RadioProgram(qint32 index) const;
    QLineEdit* edit(qint32 index) const;
    QComboBox* Popup(const char* name) const;
    QCheckBox* Check(const char* name) const;
    QRadioButton* Radio(const char* name) const;
    QLineEdit* Field(const char* name) const;
    // The icons the two canvases show.
    QImage BrowserIcon() const { return browserIcon_; }
    QImage ProgramIcon() const { return programIcon_; }

protected:
    void reject() override;

private:
    WindowPrefs();
    void Event_Open();
    void AddMenuHandlers();
    // One confirmation of a risky option: `risky` is the state just reached.
    void Confirm(QCheckBox* box, bool risky, const QString& explanation);
    QImage IconFor(const QString& code, bool browser) const;
    // The browser and the picture program work alike: a list, a code
    // field, the preference that holds the code and the icon shown.
    struct AppChoice {
        const char* list;
        const char* canvas;
        qint32 field;
        QString* code;
        QImage* icon;
        bool browser;
    };
    AppChoice BrowserChoice();
    AppChoice ProgramChoice();
    // The radio button `member` chose the list (0) or the field (1).
    void TakeCode(const AppChoice& choice, qint32 member);
    void ShowIcon(const AppChoice& choice, const QString& code);
    // The code the choice stands for: the list row's or the field's.
    QString ChosenCode(const AppChoice& choice, bool fromList) const;

    controls::ControlSet controls_;
    bool opening_ = false;
    QImage browserIcon_, programIcon_;
};
