#pragma once
// The settings drawer: a panel docked on the side of the main window that
// holds the gallery settings on eight pages ("HTML…", "Index", "Image",
// "Plugins", "Folders", "Tools", "Copyright", "Quicktime").
//
// Above the pages stand the folder button and the eight page buttons, below
// them the named-settings popup with its save and remove buttons. The
// drawer's 217 controls are data (FloatSettingsForm.h), made by the control
// factory when the drawer is made; each is reached through the accessor of
// its name (the page buttons and the page separators by name and index).
// The drawer keeps no settings of its own: its controls show the settings
// globals, and its handlers write them back.
//
// Handlers are bound by name, "<control>_<event>" ("PopColumns_Change"),
// as the controls report them; a control event with no handler bound does
// nothing. While the drawer's own code sets its controls, WarmingUp is true
// and the handlers that write settings must do nothing.
//
// The drawer exists once: Instance() makes it at its first use. Closing it
// hides it, unticks the View menu's item and forgets that it is shown
// (unless the program is quitting, when the preference stays so that the
// drawer comes back at the next start), and then it goes away: the next use
// makes a new one.
#include "controls/BevelButton.h"
#include "controls/Canvas.h"
#include "controls/ControlFactory.h"
#include "controls/EditFieldChiifres.h"
#include "controls/UpDownArrows.h"
#include "windows/drawer/FloatSettingsNames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

#include <functional>

class QMainWindow;
class QPainter;
class QScrollArea;

class FloatSettings : public QDockWidget {
    Q_OBJECT
public:
    // The classes of the drawer's controls, as their accessors return them.
    using PagePanel = QStackedWidget;
    using PopupMenu = QComboBox;
    using Label = QLabel;
    using Canvas = controls::Canvas;
    using TextField = QLineEdit;
    using CheckBox = QCheckBox;
    using PushButton = QPushButton;
    using BevelButton = controls::BevelButton;
    using Separator = QFrame;
    using UpDownArrows = controls::UpDownArrows;

    // The one drawer, made (with all its controls) at its first use.
    static FloatSettings& Instance();
    // The drawer when there is one, else nullptr.
    static FloatSettings* Existing();
    ~FloatSettings() override;

    // True while the drawer's own code sets its controls: the handlers then
    // write no setting back. Set through a scope guard, so that a failure
    // never leaves it set.
    bool WarmingUp = false;

    // The questions the drawer asks; tests answer them by setting these.
    // Empty: the desktop's colour chooser, and the program's text sheets
    // (Editor for several lines, EditorLine for one).
    //   ColorChooser: true when the user chose; `color` then holds the choice.
    //   TextEditor: the edited text, or `value` when the user cancelled.
    using ColorChooser = std::function<bool(QColor& color, const QString& prompt, QWidget* parent)>;
    using TextEditor = std::function<QString(bool oneLine, const QString& value, const QString& title,
                                             const QString& remark, QWidget* parent)>;
    static inline ColorChooser ChooseColor;
    static inline TextEditor EditText;

    // Fills the drawer from the settings, WarmingUp set meanwhile: the
    // template list, the decoration lists, every control, then the enabling
    // rules, and shows the page shown last (RizadiStrings::SettingsPrefTab).
    // The user's settings are never replaced here: a remembered template
    // that moved in the list is found again by its name, and settings that
    // match no template show under "Custom".
    void ShowSettings();
    // Copies every setting into its control (the callers set WarmingUp).
    void UpdateSettingsInterfaceFromVars();
    // Runs every control's enabling rule from the controls' present values,
    // in the order the fill sets them.
    void ApplyEnablingRules();
    // After a setting changed: the main window's modified mark, "Custom"
    // selected in the template list, the save button on, the remove button
    // off.
    void MakeSettingsWindowModified(bool modified);

    // The template list and the five decoration lists, rebuilt from the
    // shared resources folder; each selects the remembered choice only where
    // the row at the remembered index bears the remembered name.
    void LoadSettingsFiles();
    void LoadCadres();
    void LoadBackPlane();
    void LoadNextPrevious();
    void LoadHomeButton();
    void LoadCopyrightPicture();
    // The folder button: "Folder : " and, with a picture folder, the
    // folder's name and the number of the document's items; its help tag the
    // folder's path with the number. The fill sets it, and the main window
    // whenever the document's items change.
    void ShowFolder() const;
    // Shows the drawer docked on the side of `parent` (the edge is the
    // window's right one, whatever `edge` asks).
    void ShowWithin(QMainWindow* parent, int edge = -1);
    void Hide();

    // What the main window's View-menu item "Document parameters" and its
    // toolbar item "settings" do: hide the drawer when the item is ticked,
    // else fill it and show it on `main`; the tick and the preference
    // follow.
    static void Toggle(QMainWindow* main);
    // The refresh the program asks for while the drawer is to be shown:
    // fills the drawer (making it when there is none) and shows it on
    // `main`.
    static void Refresh(QMainWindow* main);

    // The accessors: the control of that name (and index), typed by its
    // class; nullptr when the drawer has no such control.
#define QP_DRAWER_ACCESSOR(name, Class) Class* name() const;
#define QP_DRAWER_ARRAY_ACCESSOR(name, Class) Class* name(qint32 index) const;
    QP_DRAWER_CONTROL_NAMES(QP_DRAWER_ACCESSOR, QP_DRAWER_ARRAY_ACCESSOR)
#undef QP_DRAWER_ACCESSOR
#undef QP_DRAWER_ARRAY_ACCESSOR

    // Binds a handler to "<control>_<event>", replacing the one bound
    // before. Throws NilObjectException for a name no control reports.
    void Bind(const QString& handlerName, controls::ControlHandler handler);
    // Every "<control>_<event>" the controls report, in the order the form
    // binds them.
    static QStringList HandlerNames();

    const controls::ControlSet& Controls() const { return controls_; }
    // The widget the controls stand on, 288 by 646, in whose coordinates
    // their rectangles are given.
    QWidget* Form() const { return form_; }
    // The page shown, 0 to 7.
    int PageShown() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FloatSettings();
    void BindOwnHandlers();
    // The setting handlers of the eight pages, the request buttons, the
    // swatches and editors (FloatSettingsHandlers.cpp).
    void BindSettingHandlers();
    // The template list and its buttons, the folder button, the copyright
    // preview (FloatSettingsFill.cpp).
    void BindShellHandlers();
    // Return in a tool's field presses the tool's button while it is the
    // default one.
    void BindReturnKeys();
    // Puts "Custom" at row 1 of the template list when it is not there.
    void EnsureCustomRow();
    // The copyright overlay as the copyright tool will draw it, on a canvas
    // of `size`.
    void PaintCopyrightPreview(QPainter* g, const QSize& size);
    // The colour chooser and the text sheet, or the tests' answers.
    static bool AskColor(QColor& color, const QString& prompt, QWidget* parent);
    static QString AskText(bool oneLine, const QString& value, const QString& title, const QString& remark,
                           QWidget* parent);
    void Dispatch(const QString& handlerName, const controls::ControlEvent& event) const;
    // Shows page `page` + 1 with its button alone pressed.
    void ShowPage(int page);
    void FitWidth();

    QScrollArea* scroll_ = nullptr;
    QWidget* form_ = nullptr;
    controls::ControlSet controls_;
    QHash<QString, controls::ControlHandler> handlers_;
};
