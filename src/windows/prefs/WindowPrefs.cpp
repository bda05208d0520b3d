/*
 * Builds the preferences dialog, fills it from the program's settings and stores the user's
 * choices back into them. A static table describes the controls; the constructor ties their events
 * to handlers, adds the installed applications to two lists, has the controls made and then fills
 * them. The browser and picture program codes are written as soon as a radio button or code field
 * changes, while the check boxes and the other lists and fields are read when Save is pressed. The
 * flag opening_ keeps the filling from raising questions or list actions. One dialog exists at a
 * time, and closing it deletes it.
 */
#include "windows/prefs/WindowPrefs.h"
#include "windows/WindowProxyIcon.h"

#include "windows/Backdrop.h"

#include "app/InterfacePictures.h"
#include "app/base/Menu.h"
#include "app/base/RizadiInterface.h"
#include "document/OperationLayer.h"
#include "framework/FileType.h"
#include "platform/LaunchFile.h"
#include "settings/Preferences.h"
#include "settings/RizadiFichiersSettings.h"
#include "settings/RizadiHTMLSettings.h"
#include "settings/RizadiInterfacePrefs.h"
#include "settings/RizadiStrings.h"
#include "texts/Constantes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// Closing the dialog deletes it, and a QPointer then turns null by itself. That lets Get() see
// that a new dialog is needed; a plain pointer would still hold the old address.
QPointer<WindowPrefs> g_instance;

using controls::ControlRow;
using controls::kNoIndex;
using controls::PropertyList;
using controls::TextSource;

// The program's own codes for "the desktop's default": what the
// preferences hold until the user chooses an application.
const QString kDefaultBrowser = QStringLiteral("sfri");
const QString kDefaultProgram = QStringLiteral("prvw");

// What opens web pages, and what opens the pictures the program writes.
const QStringList kWebTypes = {QStringLiteral("text/html"), QStringLiteral("x-scheme-handler/http"),
                               QStringLiteral("x-scheme-handler/https")};
const QStringList kPictureTypes = {QStringLiteral("image/jpeg")};

// Texts of the window's design that are the same in every language.
QString TabGeneral() { return QStringLiteral("General"); }
QString TabTypes() { return QStringLiteral("Types"); }
QString TabImages() { return QStringLiteral("Images"); }
QString TabSlideShow() { return QStringLiteral("SlideShow"); }
QString TabMessages() { return QStringLiteral("Messages"); }
QString CaptionTypeGif() { return QStringLiteral("GIF"); }
QString CaptionTypeJpeg() { return QStringLiteral("JPEG"); }
QString CaptionTypePng() { return QStringLiteral("PNG"); }
QString CaptionTypeMov() { return QStringLiteral("MOV"); }
QString CaptionTypeMpeg() { return QStringLiteral("MPEG"); }
QString CaptionTypeAvi() { return QStringLiteral("AVI"); }
QString CaptionTypeMp4() { return QStringLiteral("MP4"); }
QString MimeGif() { return QStringLiteral("image/gif"); }
QString MimeJpeg() { return QStringLiteral("image/jpeg"); }
QString MimePng() { return QStringLiteral("image/png"); }
QString MimeMov() { return QStringLiteral("video/quicktime"); }
QString MimeMpeg() { return QStringLiteral("video/mpeg"); }
QString MimeAvi() { return QStringLiteral("video/x-msvideo"); }
QString MimeMp4() { return QStringLiteral("video/mp4"); }
QString CaptionExtGif() { return QStringLiteral(".gif"); }
QString CaptionExtJpg() { return QStringLiteral(".jpg"); }
QString CaptionExtPng() { return QStringLiteral(".png"); }
QString CaptionExtMov() { return QStringLiteral(".mov"); }
QString CaptionExtMpg() { return QStringLiteral(".mpg"); }
QString CaptionExtAvi() { return QStringLiteral(".avi"); }
QString CaptionExtMp4() { return QStringLiteral(".mp4"); }
QString Digits1() { return QStringLiteral("1"); }
QString Digits2() { return QStringLiteral("2"); }
QString Digits3() { return QStringLiteral("3"); }
QString Digits4() { return QStringLiteral("4"); }
QString Digits5() { return QStringLiteral("5"); }
QString Sec1() { return QStringLiteral("1 sec"); }
QString Sec2() { return QStringLiteral("2 sec"); }
QString Sec3() { return QStringLiteral("3 sec"); }
QString Sec4() { return QStringLiteral("4 sec"); }
QString Sec5() { return QStringLiteral("5 sec"); }
QString Sec10() { return QStringLiteral("10 sec"); }
QString Sec20() { return QStringLiteral("20 sec"); }
QString PictureViewer() { return QStringLiteral("Picture Viewer"); }

// Serves both as the parent name in the table and as the key for finding the tab widget, so it
// must stay equal to the name given in the table's first row.
const QString kTabs = QStringLiteral("TabPanelSection");

// Fills in what most rows share. Page counts the tabs from 1, so page 3 is tab index 2 in
// QTabWidget; page 0 is for controls lying directly on the window or in a group box, which follow
// their parent.
ControlRow Row(const char* kind, const char* name, const QString& parent, int page, QRect geometry,
               TextSource caption = nullptr, QStringList events = {}, PropertyList properties = {}) {
    return {.kind = QString::fromLatin1(kind), .name = QString::fromLatin1(name), .parent = parent, .page = page,
            .geometry = geometry, .caption = caption, .textSize = 12, .events = std::move(events),
            .properties = std::move(properties)};
}

// The four code and text fields share the name "edit" and differ by index: 0 is the extra file
// type, 1 the extra extension, 2 the browser code, 3 the picture program code. They start disabled
// and are enabled later by the box or radio button beside them. A limit of 0 leaves the length
// unlimited.
ControlRow Edit(qint32 index, const QString& parent, int page, QRect geometry, int limit, double textSize,
                QString label) {
    ControlRow row = Row("TextField", "edit", parent, page, geometry, nullptr,
                         {QStringLiteral("DropObject"), QStringLiteral("Open"), QStringLiteral("TextChange")},
                         {{QStringLiteral("Enabled"), false}});
    if (limit > 0) row.properties.append({QStringLiteral("LimitText"), limit});
    row.index = index;
    row.textSize = textSize;
    row.label = std::move(label);
    return row;
}

// Takes no page, because the buttons made here sit in a group box. Two buttons share one name, and
// the index tells the handler which was chosen: 0 for the list, 1 for the code field.
ControlRow Radio(const char* name, qint32 index, const QString& parent, QRect geometry, QString label) {
    ControlRow row = Row("RadioButton", name, parent, 0, geometry, nullptr, {QStringLiteral("Action")});
    row.index = index;
    row.label = std::move(label);
    return row;
}

// Without events, a box has no handler: its state is set during filling and read again at Save.
// Pass "Action" for a box whose change must act at once.
ControlRow Check(const char* name, const QString& parent, int page, QRect geometry, TextSource caption,
                 TextSource help = nullptr, QStringList events = {}) {
    ControlRow row = Row("CheckBox", name, parent, page, geometry, caption, std::move(events));
    row.helpTag = help;
    return row;
}

// The two application lists are passed with no rows here, since theirs depend on the machine and
// are added by the constructor.
ControlRow Popup(const char* name, const QString& parent, int page, QRect geometry, QList<TextSource> rows,
                 QStringList events = {}, QString label = {}) {
    ControlRow row = Row("PopupMenu", name, parent, page, geometry, nullptr, std::move(events));
    row.rows = std::move(rows);
    row.label = std::move(label);
    return row;
}

// The controls in the order the window makes them. Positions are window
// coordinates; a control in a group box lies within the box's frame.
const std::vector<ControlRow>& Rows() {
    // Built once and shared by later dialogs, so nothing that varies from one opening to the next
    // belongs here. Captions are stored as functions, not as text, so building the table does not
    // fix their wording.
    static const std::vector<ControlRow> rows = [] {
        // These names are used as parents below. Keep each box's row ahead of the rows that name
        // it as parent, as the table does now.
        const QString html = QStringLiteral("GroupBoxHTMLType"), types = QStringLiteral("GroupBoxFileTypes"),
                      image = QStringLiteral("GroupBoxGenImage"), zoom = QStringLiteral("GroupBoxSlideShowZoom");
        std::vector<ControlRow> r;
        // ---- the first part
        ControlRow tabs = Row("TabPanel", "TabPanelSection", QString(), 0, {13, 11, 393, 286}, Constantes::TitrePrefs,
                              {QStringLiteral("Open")},
                              {{QStringLiteral("PanelCount"), 5}, {QStringLiteral("Value"), 0}});
        tabs.rows = {TabGeneral, TabTypes, TabImages, TabSlideShow, TabMessages};
        r.push_back(tabs);
        r.push_back(Row("GroupBox", "GroupBoxHTMLType", kTabs, 1, {24, 49, 369, 76}, Constantes::selectbrowser));
        r.push_back(Radio("RadioBrowser", 0, html, {36, 73, 18, 18}, html));
        r.push_back({.kind = QStringLiteral("Canvas"), .name = QStringLiteral("Browser"), .parent = html,
                     .geometry = {345, 82, 32, 32}, .caption = Constantes::selectbrowser,
                     .events = {QStringLiteral("Paint")}});
        // This field comes before its list and before fields 0 and 1, yet edit_Open uses all of
        // them. Its Open event must therefore come after the whole table has been made.
        r.push_back(Edit(2, html, 0, {58, 98, 170, 20}, 0, 10, QStringLiteral("GroupBoxHTMLType")));
        r.push_back(Popup("PopupMenuBrowser", html, 0, {58, 70, 270, 22}, {}, {QStringLiteral("Change")},
                          QStringLiteral("GroupBoxHTMLType")));
        r.push_back(Radio("RadioBrowser", 1, html, {36, 99, 18, 18}, html));
        r.push_back(Row("GroupBox", "GroupBoxFileTypes", kTabs, 2, {26, 52, 365, 103}, Constantes::TextImagesTypes));
        r.push_back(Check("CheckGIFf", types, 0, {105, 82, 62, 18}, CaptionTypeGif, MimeGif));
        r.push_back(Check("CheckJPEG", types, 0, {169, 82, 66, 18}, CaptionTypeJpeg, MimeJpeg));
        ControlRow typeSup = Check("CheckTypeSup", types, 0, {305, 101, 19, 19}, nullptr, nullptr,
                                   {QStringLiteral("Action")});
        typeSup.label = QStringLiteral("GroupBoxFileTypes");
        r.push_back(typeSup);
        r.push_back(Edit(0, types, 0, {324, 101, 62, 20}, 0, 12, QStringLiteral("GroupBoxFileTypes")));
        r.push_back(Check("CheckPNGf", types, 0, {237, 82, 64, 18}, CaptionTypePng, MimePng));
        r.push_back(Check("CheckMooV", types, 0, {105, 120, 62, 18}, CaptionTypeMov, MimeMov));
        r.push_back(Check("CheckMPEG", types, 0, {169, 120, 66, 18}, CaptionTypeMpeg, MimeMpeg));
        r.push_back(Check("CheckDAVI", types, 0, {237, 120, 64, 18}, CaptionTypeAvi, MimeAvi));
        // Phone movies (MPEG-4), the second row's fourth column.
        r.push_back(Check("CheckMpg4", types, 0, {305, 120, 64, 18}, CaptionTypeMp4, MimeMp4));
        r.push_back(Row("Label", "StaticMacType", types, 0, {33, 101, 68, 16}, Constantes::PrefsContentType));
        r.push_back(Popup("PopNumChiffres", kTabs, 3, {316, 61, 75, 22}, {Digits1, Digits2, Digits3, Digits4, Digits5},
                          {}, QStringLiteral("StaticNumberDigits")));
        r.push_back(Row("Label", "StaticNumberDigits", kTabs, 3, {24, 61, 284, 24}, Constantes::TextNumChiffres));
        // The order of the rows is part of the stored setting: the row number times 256 is what
        // Save keeps, so moving or inserting a row changes the meaning of saved preferences.
        r.push_back(Popup("PopupImageQualitySave", kTabs, 3, {235, 146, 156, 22},
                          {Constantes::TextQualityLeast, Constantes::TextQualityLow, Constantes::TextQualityMiddle,
                           Constantes::TextQualityHigh, Constantes::TextQualityBest},
                          {}, QStringLiteral("StaticImageQuality")));
        r.push_back(Row("Label", "StaticImageQuality", kTabs, 3, {24, 146, 213, 18}, Constantes::TextImageQualitySave));
        r.push_back(Check("CheckGif", kTabs, 2, {105, 195, 62, 18}, CaptionExtGif));
        r.push_back(Check("CheckJpg", kTabs, 2, {169, 195, 66, 18}, CaptionExtJpg));
        r.push_back(Row("Label", "StaticExtension", kTabs, 2, {33, 214, 68, 16}, Constantes::extension));
        ControlRow extSup = Check("CheckExtSup", kTabs, 2, {305, 214, 19, 20}, nullptr, nullptr,
                                  {QStringLiteral("Action")});
        extSup.label = QStringLiteral("GroupBox1");
        r.push_back(extSup);
        r.push_back(Edit(1, kTabs, 2, {325, 214, 61, 20}, 0, 12, QStringLiteral("GroupBox1")));
        ControlRow small = Row("TextField", "EditSmall", kTabs, 3, {327, 193, 64, 22});
        small.label = QStringLiteral("PopupMenuThumbsPrefixSuffix");
        r.push_back(small);
        r.push_back(Check("CheckBoxBackupImages", kTabs, 5, {25, 53, 370, 36}, Constantes::TextBackupMyOriginals,
                          nullptr, {QStringLiteral("Action")}));
        r.push_back(Check("CheckBoxAlwaysSaveWithoutPrompting", kTabs, 5, {25, 96, 370, 32},
                          Constantes::TextAlwaysSaveWithoutPrompting, nullptr, {QStringLiteral("Action")}));
        r.push_back(Check("Checkpng", kTabs, 2, {237, 195, 64, 18}, CaptionExtPng));
        // ---- the second part
        r.push_back(Check("Checkmov", kTabs, 2, {105, 235, 62, 18}, CaptionExtMov));
        r.push_back(Row("GroupBox", "GroupBoxGenImage", kTabs, 1, {24, 140, 371, 76}, Constantes::SelectThumbProg));
        ControlRow program0 = Radio("RadioProgram", 0, image, {36, 164, 18, 18}, QString());
        program0.helpTag = PictureViewer;
        r.push_back(program0);
        r.push_back(Radio("RadioProgram", 1, image, {36, 190, 18, 18}, image));
        r.push_back({.kind = QStringLiteral("Canvas"), .name = QStringLiteral("CvImagesKind"), .parent = image,
                     .geometry = {345, 167, 32, 32}, .caption = Constantes::SelectThumbProg,
                     .events = {QStringLiteral("Paint")}});
        r.push_back(Edit(3, image, 0, {58, 189, 170, 20}, 0, 10, QStringLiteral("GroupBoxGenImage")));
        r.push_back(Popup("PopupMenuProgram", image, 0, {58, 161, 270, 22}, {}, {QStringLiteral("Change")},
                          QStringLiteral("GroupBoxGenImage")));
        // Wide enough for its longer row whole; the affix field beside it is narrower.
        ControlRow place = Popup("PopupMenuThumbsPrefixSuffix", kTabs, 3, {24, 193, 295, 22},
                                 {Constantes::TextPopupMenuThumbsPrefix, Constantes::TextPopupMenuThumbsSuffix});
        // Its rows say what it places: the first names it to a screen reader.
        place.caption = Constantes::TextPopupMenuThumbsPrefix;
        r.push_back(place);
        r.push_back(Check("CheckBoxAlwaysAskToSaveQLPDocuments", kTabs, 5, {25, 131, 370, 36},
                          Constantes::TextAlwaysSaveQLPDocuments, nullptr, {QStringLiteral("Action")}));
        r.push_back(Check("CheckBoxDoNotShowAssistantAtStartup", kTabs, 5, {25, 176, 370, 36},
                          Constantes::TextDoNotShowAgainAssistantPrefs));
        // Starting checked matters: when the preference for fitting is off, filling sets the other
        // button to false, which selects nothing by itself, and this one stays chosen.
        ControlRow original = Row("RadioButton", "RadioShowDiaporama100pourcent", kTabs, 4, {55, 80, 304, 20},
                                  Constantes::TextShowDiaporama100pourcent, {QStringLiteral("Action")},
                                  {{QStringLiteral("Value"), true}});
        r.push_back(original);
        r.push_back(Row("RadioButton", "RadioShowDiaporamaFitToScreen", kTabs, 4, {55, 110, 304, 20},
                        Constantes::TextShowDiaporamaFitToScreen, {QStringLiteral("Action")}));
        r.push_back(Row("Label", "StaticAutomaticDiaporamaPeriode", kTabs, 4, {34, 239, 212, 20},
                        Constantes::TextAutomaticDiaporamaPeriod));
        r.push_back(Row("GroupBox", "GroupBoxSlideShowZoom", kTabs, 4, {33, 53, 353, 166},
                        Constantes::TextSlideShowZoom));
        r.push_back(Check("CheckFitifBigger", zoom, 0, {72, 145, 287, 20}, Constantes::TextFitifBigger, nullptr,
                          {QStringLiteral("Action")}));
        r.push_back(Check("CheckFitifSmaller", zoom, 0, {72, 180, 287, 20}, Constantes::TextFitifSmaller, nullptr,
                          {QStringLiteral("Action")}));
        // The preference keeps the row's position counted from 1, not the seconds. "10 sec" is the
        // sixth row and is stored as 6, so a new duration in the middle would shift the later
        // ones.
        r.push_back(Popup("PopupAutomaticDiaporamaPeriod", kTabs, 4, {284, 239, 80, 22},
                          {Sec1, Sec2, Sec3, Sec4, Sec5, Sec10, Sec20}, {},
                          QStringLiteral("StaticAutomaticDiaporamaPeriode")));
        r.push_back(Check("Checkmpg", kTabs, 2, {169, 235, 66, 18}, CaptionExtMpg));
        r.push_back(Check("Checkavi", kTabs, 2, {237, 235, 64, 18}, CaptionExtAvi));
        r.push_back(Check("Checkmp4", kTabs, 2, {305, 235, 64, 18}, CaptionExtMp4));
        r.push_back(Check("CheckSupport", kTabs, 1, {26, 235, 370, 18}, Constantes::StaticSupport));
        r.push_back(Row("Label", "StaticText1", kTabs, 3, {24, 104, 284, 24}, Constantes::TextStartNumChiffres));
        ControlRow start = Row("EditFieldChiifres", "EditFieldStartNumbering", kTabs, 3, {311, 104, 80, 22}, nullptr,
                               {}, {{QStringLiteral("Text"), QStringLiteral("0")}});
        start.label = QStringLiteral("StaticText1");
        r.push_back(start);
        r.push_back(Check("CheckBoxDoNotShowFullscreenHelp", kTabs, 5, {25, 222, 370, 36},
                          Constantes::TextDoNotShowFullscreenHelp));
        // Made after the extension boxes that appear inside its frame, and those belong to the tab
        // page, not to this box. It would cover them if the constructor did not lower the group
        // boxes.
        r.push_back(Row("GroupBox", "GroupBox1", kTabs, 2, {26, 167, 365, 103}, Constantes::TextImagesExtensions));
        // The whole badge (88 x 31), about centred on the tab under its box.
        r.push_back({.kind = QStringLiteral("Canvas"), .name = QStringLiteral("CanvasMadeWithQLP"), .parent = kTabs,
                     .page = 1, .geometry = {167, 259, 88, 31}, .caption = Constantes::StaticSupport,
                     .events = {QStringLiteral("Paint")}});
        // With no parent named, the two buttons lie on the window itself, below the tab panel,
        // which ends at 11 + 286 = 297 while they start at 312. They stay visible whichever tab is
        // shown.
        r.push_back(Row("PushButton", "PushSave", QString(), 0, {316, 312, 90, 24}, Constantes::ButtonSave,
                        {QStringLiteral("Action")}, {{QStringLiteral("Default"), true}}));
        r.push_back(Row("PushButton", "PushCancel", QString(), 0, {216, 312, 90, 24}, Constantes::CaptionCancel,
                        {QStringLiteral("Action")}));
        return r;
    }();
    return rows;
}

// The rows of one list: the desktop's default, then the applications.
QStringList ListRows(const QString& defaultText, const QString& defaultCode, const QStringList& mimeTypes) {
    // The code travels inside the row's text, in the last parentheses, and RowCode takes it out
    // again; the two must change together. Giving both values to one arg call keeps a percent sign
    // in a name from being taken as a place marker.
    QStringList rows{QStringLiteral("%1 (%2)").arg(defaultText, defaultCode)};
    for (const LaunchFile::DesktopApplication& app : LaunchFile::ApplicationsOpening(mimeTypes))
        rows << QStringLiteral("%1 (%2)").arg(app.name, app.id);
    return rows;
}

// The list row whose code is `code` (letter case ignored), else -1.
int RowOfCode(const QComboBox* list, const QString& code) {
    // The first match wins, so the desktop's default in row 0 comes before an application with the
    // same code. The result -1 tells the callers to use the code field instead of the list.
    for (int i = 0; i < list->count(); ++i)
        if (WindowPrefs::RowCode(list->itemText(i)).compare(code, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

}  // namespace

// ---------------------------------------------------------------- the window

WindowPrefs& WindowPrefs::Get() {
    // Makes the dialog, already filled, on first use or after the last one was deleted. The
    // reference is good only until the dialog closes, so callers should not keep it.
    if (!g_instance) g_instance = new WindowPrefs();
    return *g_instance;
}

// Null when no dialog is open. Use this instead of Get() where asking must not create one.
WindowPrefs* WindowPrefs::Existing() { return g_instance; }

void WindowPrefs::ShowModal() {
    WindowPrefs& window = Get();
    window.setWindowModality(Qt::ApplicationModal);
    // Returns when the dialog has closed. Since it has the delete-on-close attribute, exec deletes
    // it before returning, so the reference must not be used after this call.
    window.exec();
}

void WindowPrefs::ShowWithin(QWidget* parent) {
    WindowPrefs& window = Get();
    if (parent) {
        // The flags are passed again because setParent without them would turn the dialog into a
        // plain child widget drawn inside the parent. The parent now owns the dialog too and
        // deletes it if it goes first.
        window.setParent(parent, window.windowFlags());
        window.setWindowModality(Qt::WindowModal);
    }
    // Returns at once, unlike exec: the caller goes on while the dialog is still open, so new
    // settings cannot be expected on the next line. With no parent the dialog stays a window of
    // its own.
    window.open();
}

QString WindowPrefs::RowCode(const QString& rowText) {
    // A row not ending in a parenthesis carries no code and gives an empty string.
    if (!rowText.endsWith(QLatin1Char(')'))) return {};
    // Searching from the end lets an application's name hold parentheses of its own: "Name (Beta)
    // (abc)" gives "abc".
    const qsizetype open = rowText.lastIndexOf(QLatin1Char('('));
    // The 2 leaves out the closing parenthesis and makes up for counting from 0. In "Viewer (abc)"
    // the size is 12 and the opening one is at 7, so 12 - 7 - 2 = 3 characters are taken from
    // position 8: "abc".
    return open < 0 ? QString() : rowText.mid(open + 1, rowText.size() - open - 2);
}

QStringList WindowPrefs::BrowserRows() {
    return ListRows(Constantes::PrefsDefaultBrowser(), kDefaultBrowser, kWebTypes);
}

QStringList WindowPrefs::ProgramRows() {
    return ListRows(Constantes::PrefsDefaultPictureProgram(), kDefaultProgram, kPictureTypes);
}

// The order of the steps counts: handlers first, then the two lists' rows, then the controls, and
// the filling last, as it looks up controls by name. Naming the title hint together with
// CustomizeWindowHint leaves the title bar without a close button.
WindowPrefs::WindowPrefs() : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint) {
    // Each opening thus starts from a new dialog filled with the current settings. Code running
    // after close() must not count on the dialog's controls.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Constantes::TitrePrefs());
    // The table places the controls at fixed positions for this size; growing or moving controls
    // there may require a new size here.
    setFixedSize(419, 350);

    controls::ControlHandlers h;
    auto index = [](const controls::ControlEvent& e) { return e.index; };
    // Radio buttons raise their action when selected; their release is no action.
    auto selected = [](const controls::ControlEvent& e) {
        // Anything that is not a button counts as not selected, so a wrong control gives no action
        // instead of a crash.
        auto* button = qobject_cast<QAbstractButton*>(e.control);
        return button && button->isChecked();
    };
    // The key is the control's name, an underscore and the event, and must match the row's name
    // and its event list. Controls sharing a name share one handler, which tells them apart by
    // index.
    h.Add("TabPanelSection_Open", [this](const auto&) { TabPanelSection_Open(); });
    // The helper lambdas are captured by copy because the handlers run long after the constructor
    // has ended; captured by reference they would be gone by then.
    h.Add("RadioBrowser_Action", [=, this](const controls::ControlEvent& e) {
        if (selected(e)) RadioBrowser_Action(index(e));
    });
    h.Add("RadioProgram_Action", [=, this](const controls::ControlEvent& e) {
        if (selected(e)) RadioProgram_Action(index(e));
    });
    h.Add("PopupMenuBrowser_Change", [this](const auto&) { PopupMenuBrowser_Change(); });
    h.Add("PopupMenuProgram_Change", [this](const auto&) { PopupMenuProgram_Change(); });
    h.Add("edit_Open", [this](const controls::ControlEvent& e) { edit_Open(e.index); });
    h.Add("edit_TextChange", [this](const controls::ControlEvent& e) { edit_TextChange(e.index); });
    h.Add("edit_DropObject", [this](const controls::ControlEvent& e) {
        // The dropped files are the second argument. If it is missing, value(1) gives an empty
        // value, the list is empty and edit_DropObject does nothing.
        edit_DropObject(e.index, e.arguments.value(1).toStringList());
    });
    h.Add("CheckTypeSup_Action", [this](const auto&) { CheckTypeSup_Action(); });
    h.Add("CheckExtSup_Action", [this](const auto&) { CheckExtSup_Action(); });
    h.Add("CheckBoxBackupImages_Action", [this](const auto&) { CheckBoxBackupImages_Action(); });
    h.Add("CheckBoxAlwaysSaveWithoutPrompting_Action",
          [this](const auto&) { CheckBoxAlwaysSaveWithoutPrompting_Action(); });
    h.Add("CheckBoxAlwaysAskToSaveQLPDocuments_Action",
          [this](const auto&) { CheckBoxAlwaysAskToSaveQLPDocuments_Action(); });
    h.Add("RadioShowDiaporama100pourcent_Action", [=, this](const controls::ControlEvent& e) {
        if (selected(e)) RadioShowDiaporama100pourcent_Action();
    });
    h.Add("RadioShowDiaporamaFitToScreen_Action", [=, this](const controls::ControlEvent& e) {
        if (selected(e)) RadioShowDiaporamaFitToScreen_Action();
    });
    h.Add("CheckFitifBigger_Action", [this](const auto&) { CheckFitifBigger_Action(); });
    h.Add("CheckFitifSmaller_Action", [this](const auto&) { CheckFitifSmaller_Action(); });
    h.Add("PushSave_Action", [this](const auto&) { PushSave_Action(); });
    h.Add("PushCancel_Action", [this](const auto&) { PushCancel_Action(); });
    // The handler reads the member at each painting, so ShowIcon has only to replace the picture
    // and ask for a repaint.
    h.Add("Browser_Paint", [this](const controls::ControlEvent& e) { windows::DrawBackdrop(e, browserIcon_); });
    h.Add("CvImagesKind_Paint", [this](const controls::ControlEvent& e) { windows::DrawBackdrop(e, programIcon_); });
    h.Add("CanvasMadeWithQLP_Paint", [](const controls::ControlEvent& e) {
        windows::DrawBackdrop(e, InterfacePictures::_x_dadodurerivireve::dadodurerivireve());
    });

    // The two lists are made with their rows, which the machine's installed
    // applications give.
    std::vector<ControlRow> rows = Rows();
    // Works on this dialog's own copy of the table, so the rows added here do not pile up in the
    // shared one, and an application installed since the last opening is listed.
    for (ControlRow& row : rows) {
        if (row.name == QLatin1String("PopupMenuBrowser"))
            row.properties.append({QStringLiteral("InitialValue"), BrowserRows().join(QLatin1Char('\r'))});
        if (row.name == QLatin1String("PopupMenuProgram"))
            row.properties.append({QStringLiteral("InitialValue"), ProgramRows().join(QLatin1Char('\r'))});
    }
    // Fills controls_, which the accessors below read. None of them may be used before this call
    // has made the controls.
    controls::CreateControls(this, rows, h, controls_);
    // The boxes lie under the controls drawn in their frames.
    for (QGroupBox* box : findChildren<QGroupBox*>()) box->lower();
    AddMenuHandlers();
    // Comes last because it selects rows in the lists and changes many controls by name. It also
    // relies on edit_Open having put unlisted codes into their fields.
    Event_Open();
}

void WindowPrefs::AddMenuHandlers() {
    Handlers().Add(QStringLiteral("FileClose"), [this] { return _FileClose_Action(); });
}

void WindowPrefs::Event_EnableMenuItems() {
    // The menu item may be absent, so it is tested before use.
    if (framework::MenuItem* close = Menu::FileClose()) close->SetEnabled(true);
}

// ---------------------------------------------------------------- accessors

QTabWidget* WindowPrefs::TabPanelSection() const { return controls_.As<QTabWidget>(kTabs); }
QRadioButton* WindowPrefs::RadioBrowser(qint32 index) const {
    return controls_.As<QRadioButton>(QStringLiteral("RadioBrowser"), index);
}
QRadioButton* WindowPrefs::RadioProgram(qint32 index) const {
    return controls_.As<QRadioButton>(QStringLiteral("RadioProgram"), index);
}
QLineEdit* WindowPrefs::edit(qint32 index) const { return controls_.As<QLineEdit>(QStringLiteral("edit"), index); }
// The name must be spelled exactly as in the table, since callers use the result without testing
// it for null. Similar names differ in meaning: "CheckGif" is the extension .gif, "CheckGIFf" the
// GIF type.
QComboBox* WindowPrefs::Popup(const char* name) const { return controls_.As<QComboBox>(QString::fromLatin1(name)); }
QCheckBox* WindowPrefs::Check(const char* name) const { return controls_.As<QCheckBox>(QString::fromLatin1(name)); }
QRadioButton* WindowPrefs::Radio(const char* name) const {
    return controls_.As<QRadioButton>(QString::fromLatin1(name));
}
QLineEdit* WindowPrefs::Field(const char* name) const { return controls_.As<QLineEdit>(QString::fromLatin1(name)); }

// ---------------------------------------------------------------- browser and picture program

WindowPrefs::AppChoice WindowPrefs::BrowserChoice() {
    // Bundles what differs between the browser and the picture program, so that one set of methods
    // serves both. The code and icon are pointers to the live setting and to this dialog's
    // picture: writing through the bundle changes them directly. The number is the index of the
    // code field.
    return {"PopupMenuBrowser", "Browser", 2, &RizadiStrings::Brows, &browserIcon_, true};
}

WindowPrefs::AppChoice WindowPrefs::ProgramChoice() {
    return {"PopupMenuProgram", "CvImagesKind", 3, &RizadiFichiers::ImagesKind, &programIcon_, false};
}

QString WindowPrefs::ChosenCode(const AppChoice& choice, bool fromList) const {
    // With no row selected the list's text is empty, and so is the code. The text of the field is
    // taken as typed.
    return fromList ? RowCode(Popup(choice.list)->currentText()) : edit(choice.field)->text();
}

// Member 0 means the list and 1 the field. The code goes straight into the program's setting,
// without waiting for Save, so whichever source is chosen must already hold the right value when
// this runs.
void WindowPrefs::TakeCode(const AppChoice& choice, qint32 member) {
    *choice.code = ChosenCode(choice, member == 0);
    // Exactly one of the two sources is enabled, matching the selected radio button.
    edit(choice.field)->setEnabled(member != 0);
    Popup(choice.list)->setEnabled(member == 0);
    ShowIcon(choice, *choice.code);
}

void WindowPrefs::ShowIcon(const AppChoice& choice, const QString& code) {
    *choice.icon = IconFor(code, choice.browser);
    // The new picture is stored before this call, since update() only asks for a later repaint and
    // the paint handler draws whatever the member then holds.
    controls_.Control(QString::fromLatin1(choice.canvas))->update();
}

void WindowPrefs::RadioBrowser_Action(qint32 index) { TakeCode(BrowserChoice(), index); }

void WindowPrefs::RadioProgram_Action(qint32 index) { TakeCode(ProgramChoice(), index); }

// A choice in a list shows its application's icon; only Save takes it.
void WindowPrefs::PopupMenuBrowser_Change() {
    // During filling, the list's row is set before the radio button, and the button's action shows
    // the icon; reacting here as well would do that work twice.
    if (!opening_) ShowIcon(BrowserChoice(), ChosenCode(BrowserChoice(), true));
}

void WindowPrefs::PopupMenuProgram_Change() {
    if (!opening_) ShowIcon(ProgramChoice(), ChosenCode(ProgramChoice(), true));
}

// Runs once for each of the four fields. Fields 0 and 1 are set again on each run, with the same
// values, so the order in which the fields open does not matter.
void WindowPrefs::edit_Open(qint32 index) {
    QLineEdit* field = edit(index);
    field->setAcceptDrops(true);
    edit(0)->setText(RizadiStrings::TypeSup);
    edit(1)->setText(RizadiStrings::ExtSup);
    edit(0)->setEnabled(RizadiStrings::BoolTypeSup);
    edit(1)->setEnabled(RizadiStrings::BoolExtSup);
    // A code that no row has shows in its own field.
    for (const AppChoice& choice : {BrowserChoice(), ProgramChoice()})
        if (index == choice.field && RowOfCode(Popup(choice.list), *choice.code) < 0) {
            // Here the code matches no list row. The text must be in place before Event_Open
            // selects the field's radio button, because TakeCode then reads the code back from
            // this field.
            field->setText(*choice.code);
            field->setEnabled(true);
        }
}

// Every change of a code field's text is the code at once.
void WindowPrefs::edit_TextChange(qint32 index) {
    // Indexes 0 and 1 match neither choice, so typing an extra type or extension changes no
    // setting here; PushSave_Action reads those two fields.
    for (const AppChoice& choice : {BrowserChoice(), ProgramChoice()})
        if (index == choice.field) {
            *choice.code = edit(index)->text();
            // The icon follows the typing letter by letter, so a half-typed code is looked up too.
            ShowIcon(choice, *choice.code);
        }
}

void WindowPrefs::edit_DropObject(qint32 index, const QStringList& files) {
    // An empty drop leaves the field alone. When several files are dropped, the first one decides.
    if (files.isEmpty()) return;
    const QString path = files.first();
    QLineEdit* field = edit(index);
    if (index == 0) {
        // The file's kind: its Mac type when it has one or its content shows
        // one, else its content's MIME type.
        QString kind = framework::FileType(framework::FolderItem(path));
        // The MIME type is looked up only when no Mac type was found, so a Mac type takes
        // precedence.
        if (kind.isEmpty()) {
            const QMimeType mime = QMimeDatabase().mimeTypeForFile(path);
            // The default type means the content was not recognised. The kind then stays empty and
            // the field is cleared, so no catch-all type is entered.
            if (!mime.isDefault()) kind = mime.name();
        }
        field->setText(kind);
    } else if (index == 1) {
        // Three-letter endings only: ".jpg" gives "jpg".
        const QString last = path.section(QLatin1Char('/'), -1).right(4);
        // "photo.jpg" ends in ".jpg" and gives "jpg"; "photo.jpeg" ends in "jpeg", has no dot
        // there and leaves the field as it was. Only the last path part is looked at: for "/x.d/a"
        // the last four characters of the whole path would be ".d/a". The size test rejects short
        // names such as "a.c".
        if (last.size() == 4 && last.startsWith(QLatin1Char('.'))) field->setText(last.right(3));
    } else {
        // An application: its desktop entry's id; anything else gives nothing.
        field->setText(LaunchFile::DesktopEntryId(path));
    }
}

// Picks the icon in up to three steps: turn the default code into an application, ask for that
// application's icon, then fall back to the theme. The picture is made 32 pixels wide, like the
// two canvases in the table.
QImage WindowPrefs::IconFor(const QString& code, bool browser) const {
    // The desktop's default is the application the desktop opens these
    // files with, shown by its own icon (the theme's icon of the kind when
    // the desktop names none); another code, the application of that id.
    const bool desktopDefault =
        code.compare(browser ? kDefaultBrowser : kDefaultProgram, Qt::CaseInsensitive) == 0;
    // Web types are asked for the browser and the JPEG type for the picture program, the same
    // types that fill the two lists.
    const QString application =
        desktopDefault ? LaunchFile::DefaultApplication(browser ? kWebTypes : kPictureTypes).id : code;
    QIcon icon = DeclareLib::GetIconRefFromCreatorAndType(application, QStringLiteral("APPL"));
    // The theme's icon stands in only for the desktop's default. For a code the user typed, a
    // general browser or viewer icon would suggest that the application had been found.
    if (icon.isNull() && desktopDefault)
        icon = QIcon::fromTheme(browser ? QStringLiteral("web-browser") : QStringLiteral("image-viewer"));
    // The canvas shows it in its Transparent mode: white lets the window show through.
    return DeclareLib::IconRefToTransparentPicture(icon, 32);
}

// Draws from the stored setting, not from the list. A row picked but not yet saved is therefore
// replaced on the canvas by the icon of the stored code.
void WindowPrefs::RefreshBrowserIcon() { ShowIcon(BrowserChoice(), RizadiStrings::Brows); }

void WindowPrefs::RefreshProgramIcon() { ShowIcon(ProgramChoice(), RizadiFichiers::ImagesKind); }

// ---------------------------------------------------------------- filling

void WindowPrefs::TabPanelSection_Open() {
    // The third tab keeps its design caption in every language.
    QTabWidget* tabs = TabPanelSection();
    // Indexes count from 0 here, while the table's pages count from 1. The table gives the tabs
    // fixed captions first, and these calls replace four of them.
    tabs->setTabText(0, Constantes::TextPrefTabGeneral());
    tabs->setTabText(1, Constantes::TextFiles());
    tabs->setTabText(3, Constantes::TextDiaporama());
    tabs->setTabText(4, Constantes::TextPrefTabErrors());
}

void WindowPrefs::Event_Open() {
    using namespace RizadiStrings;
    namespace I = RizadiInterface;
    // Setting controls from code can raise the same events as the user's clicks. While this is
    // true, the list handlers do nothing and Confirm asks no questions.
    opening_ = true;

    // The browser and the picture program: the list row of the code, or
    // the code in its own field.
    for (const AppChoice& choice : {BrowserChoice(), ProgramChoice()}) {
        // Looked up before anything changes, because the radio button's action below writes the
        // setting that is being read here.
        const int row = RowOfCode(Popup(choice.list), *choice.code);
        // The row must be selected before the radio button is checked: that action runs TakeCode,
        // which stores the current row's code. In the opposite order the code of another row could
        // replace the user's setting. With no matching row, -1 clears the selection and button 1
        // takes the code from the field.
        Popup(choice.list)->setCurrentIndex(row);
        (choice.browser ? RadioBrowser(row >= 0 ? 0 : 1) : RadioProgram(row >= 0 ? 0 : 1))->setChecked(true);
    }

    Check("CheckSupport")->setChecked(RizadiHTML::Support);
    Check("CheckSupport")->setEnabled(true);
    Check("CheckBoxBackupImages")->setEnabled(true);

    Check("CheckGif")->setChecked(ExtGif);
    Check("CheckJpg")->setChecked(ExtJPG);
    Check("Checkpng")->setChecked(ExtPNG);
    Check("Checkmov")->setChecked(ExtMOV);
    Check("Checkmpg")->setChecked(extMPG);
    Check("Checkavi")->setChecked(extAVI);
    Check("Checkmp4")->setChecked(extMP4);
    Check("CheckExtSup")->setChecked(BoolExtSup);
    Check("CheckGIFf")->setChecked(TypeGif);
    Check("CheckJPEG")->setChecked(TypeJPG);
    Check("CheckPNGf")->setChecked(TypePNG);
    Check("CheckMooV")->setChecked(TypeMooV);
    Check("CheckMPEG")->setChecked(typeMPEG);
    Check("CheckDAVI")->setChecked(typeDAVI);
    Check("CheckMpg4")->setChecked(typeMpg4);
    Check("CheckTypeSup")->setChecked(BoolTypeSup);
    // Filled again, so the fields follow their boxes whatever the boxes
    // were before.
    CheckTypeSup_Action();
    // Called directly because a box set to the state it already has raises no action.
    CheckExtSup_Action();

    // A number with no row of its own (a preferences file edited by hand)
    // shows the nearest row.
    Popup("PopupImageQualitySave")->setCurrentIndex(std::clamp(RizadiFichiers::ImageQualitySave / 256, 0, 4));
    // Three digits select row 2. A stored 9 gives 8, is held to row 4 and would be saved as 5. The
    // clamp matters because an index outside the list would leave it with no selection.
    Popup("PopNumChiffres")->setCurrentIndex(std::clamp(NumChiffres - 1, 0, 4));
    Field("EditFieldStartNumbering")->setText(QString::number(StartNumbering));
    // Row 0 is the prefix and row 1 the suffix, as ordered in the table.
    Popup("PopupMenuThumbsPrefixSuffix")->setCurrentIndex(after ? 1 : 0);
    Field("EditSmall")->setText(small);

    Check("CheckFitifBigger")->setChecked(I::FitIfBigger);
    Check("CheckFitifSmaller")->setChecked(I::FitIfSmaller);
    // The two rules have no effect at original size, so they can be changed only while fitting is
    // chosen. Their ticks are loaded either way.
    Check("CheckFitifBigger")->setEnabled(I::ShowDiaporamaFitToScreen);
    Check("CheckFitifSmaller")->setEnabled(I::ShowDiaporamaFitToScreen);
    // Set after the two boxes so that its action finds their stored values. If fitting is on and
    // both rules are stored as off, that action ticks both.
    Radio("RadioShowDiaporamaFitToScreen")->setChecked(I::ShowDiaporamaFitToScreen);
    // A stored 6 gives row 5, "10 sec". Values outside 1 to 7 are held to the first or last row.
    Popup("PopupAutomaticDiaporamaPeriod")->setCurrentIndex(std::clamp(I::DiaporamaPeriod - 1, 0, 6));

    // The setting is the opposite of the box: true shows it unticked. The same holds for
    // NeverSaveQLPDocs two lines below, and PushSave_Action turns both round again; change the two
    // places together.
    Check("CheckBoxBackupImages")->setChecked(!BackupImages);
    Check("CheckBoxAlwaysSaveWithoutPrompting")->setChecked(AutomaticSaving);
    Check("CheckBoxAlwaysAskToSaveQLPDocuments")->setChecked(!NeverSaveQLPDocs);
    Check("CheckBoxDoNotShowAssistantAtStartup")->setChecked(I::DoNotShowAssistantAtStartup);
    Check("CheckBoxDoNotShowFullscreenHelp")->setChecked(I::DoNotShowFullscreenHelp);

    // The clamp brings a stored number beyond the five tabs back to the nearest one.
    TabPanelSection()->setCurrentIndex(std::clamp(I::SelectedPrefTab, 0, 4));
    // Cleared at the very end, so that no change made above counts as the user's.
    opening_ = false;
}

// ---------------------------------------------------------------- saving

void WindowPrefs::PushSave_Action() {
    using namespace RizadiStrings;
    namespace I = RizadiInterface;
    // A row picked in the list has so far changed just the icon; here its code becomes the
    // setting. Radio button 0 tells whether the list or the field is read.
    Brows = ChosenCode(BrowserChoice(), RadioBrowser(0)->isChecked());
    RizadiFichiers::ImagesKind = ChosenCode(ProgramChoice(), RadioProgram(0)->isChecked());

    RizadiHTML::Support = Check("CheckSupport")->isChecked();
    TypeGif = Check("CheckGIFf")->isChecked();
    TypeJPG = Check("CheckJPEG")->isChecked();
    TypePNG = Check("CheckPNGf")->isChecked();
    TypeMooV = Check("CheckMooV")->isChecked();
    typeMPEG = Check("CheckMPEG")->isChecked();
    typeDAVI = Check("CheckDAVI")->isChecked();
    typeMpg4 = Check("CheckMpg4")->isChecked();
    BoolTypeSup = Check("CheckTypeSup")->isChecked();
    // Stored even when its box is off, so the text is still there when the user turns the box on
    // again.
    TypeSup = edit(0)->text();
    ExtGif = Check("CheckGif")->isChecked();
    ExtJPG = Check("CheckJpg")->isChecked();
    ExtPNG = Check("Checkpng")->isChecked();
    ExtMOV = Check("Checkmov")->isChecked();
    extMPG = Check("Checkmpg")->isChecked();
    extAVI = Check("Checkavi")->isChecked();
    extMP4 = Check("Checkmp4")->isChecked();
    BoolExtSup = Check("CheckExtSup")->isChecked();
    ExtSup = edit(1)->text();
    NumChiffres = Popup("PopNumChiffres")->currentIndex() + 1;
    // Digits only; more than a number holds stops at the largest one.
    bool isNumber = false;
    // The flag is false for empty text and also for a number too long for 64 bits; the next
    // statement tells these two apart.
    const qlonglong start = Field("EditFieldStartNumbering")->text().toLongLong(&isNumber);
    // "12" gives 12. "3000000000" can be read but is held to 2147483647. Twenty nines cannot be
    // read and give 2147483647 as well, while an empty field gives 0. Other text would also give
    // the largest number, so this depends on the field taking digits only.
    StartNumbering = isNumber ? qint32(std::min<qlonglong>(start, std::numeric_limits<qint32>::max()))
                     : Field("EditFieldStartNumbering")->text().isEmpty() ? 0
                                                                           : std::numeric_limits<qint32>::max();
    // Rows 0 to 4 become 0, 256, 512, 768 and 1024. Filling divides by 256 and drops the
    // remainder, so a hand-edited 600 shows as row 2 and is saved here as 512.
    RizadiFichiers::ImageQualitySave = Popup("PopupImageQualitySave")->currentIndex() * 256;
    small = Field("EditSmall")->text();
    after = Popup("PopupMenuThumbsPrefixSuffix")->currentIndex() != 0;

    // Old and new values are not compared: a Save that changed nothing clears this too.
    ThumbsAvailable = false;

    I::FitIfBigger = Check("CheckFitifBigger")->isChecked();
    I::FitIfSmaller = Check("CheckFitifSmaller")->isChecked();
    I::ShowDiaporamaFitToScreen = Radio("RadioShowDiaporamaFitToScreen")->isChecked();
    // The inverse of the filling: row 0 is stored as 1 and row 6 as 7.
    I::DiaporamaPeriod = Popup("PopupAutomaticDiaporamaPeriod")->currentIndex() + 1;
    BackupImages = !Check("CheckBoxBackupImages")->isChecked();
    AutomaticSaving = Check("CheckBoxAlwaysSaveWithoutPrompting")->isChecked();
    NeverSaveQLPDocs = !Check("CheckBoxAlwaysAskToSaveQLPDocuments")->isChecked();
    I::DoNotShowAssistantAtStartup = Check("CheckBoxDoNotShowAssistantAtStartup")->isChecked();
    I::DoNotShowFullscreenHelp = Check("CheckBoxDoNotShowFullscreenHelp")->isChecked();
    I::SelectedPrefTab = TabPanelSection()->currentIndex();

    // Accepting hides the dialog first. If close() came first, the visible dialog would treat it
    // as a rejection, and that runs PushCancel_Action.
    accept();
    close();
    // Every setting has been assigned by now, so the file receives the new values and the preview
    // refreshed next is made with them. From here on nothing reads the dialog's controls, which
    // may be on their way to deletion.
    RizadiFichiers::PrefsWrite();
    RizadiInterface::RefreshHTMLPreview();
}

void WindowPrefs::PushCancel_Action() {
    // The shown tab is remembered on Cancel too, so the next opening starts there. It is kept in
    // memory; this path does not write the preferences file.
    RizadiInterface::SelectedPrefTab = TabPanelSection()->currentIndex();
    // The base class is named on purpose: a plain reject() would call the override below, which
    // calls this method again without end. It also hides the dialog, so the close() that follows
    // does not ask for another rejection.
    QDialog::reject();
    close();
}

// Qt calls this for the Escape key and when a visible dialog is asked to close, so both behave
// like the Cancel button.
void WindowPrefs::reject() { PushCancel_Action(); }

// Calls the base class directly and so skips PushCancel_Action: closing from the menu does not
// remember the shown tab.
bool WindowPrefs::_FileClose_Action() {
    QDialog::reject();
    close();
    return false;
}

// ---------------------------------------------------------------- option boxes

void WindowPrefs::CheckTypeSup_Action() { edit(0)->setEnabled(Check("CheckTypeSup")->isChecked()); }

void WindowPrefs::CheckExtSup_Action() { edit(1)->setEnabled(Check("CheckExtSup")->isChecked()); }

// Called after the box has already changed, with the caller stating whether the new state is the
// one to warn about. The change stands unless the user takes it back.
void WindowPrefs::Confirm(QCheckBox* box, bool risky, const QString& explanation) {
    // Besides sparing the user questions during filling, this ends the chain after a No: putting
    // the box back raises its action again, but risky is then false and nothing more is asked.
    if (opening_ || !risky) return;
    // Passing this dialog ties the question to it. The empty text means that no third button
    // caption is given.
    const int answer = RizadiInterface::AskUserWithin(QStringLiteral("Attention"), explanation, Constantes::Oui(),
                                                      Constantes::Non(), QString(), this);
    // No puts the box back; its handler then finds the safe state.
    if (answer == 0) box->setChecked(!box->isChecked());
}

void WindowPrefs::CheckBoxBackupImages_Action() {
    QCheckBox* box = Check("CheckBoxBackupImages");
    // Here unticking is the change to confirm; ticking the box asks nothing.
    Confirm(box, !box->isChecked(), Constantes::TextAttentionDisableBackup());
}

void WindowPrefs::CheckBoxAlwaysSaveWithoutPrompting_Action() {
    QCheckBox* box = Check("CheckBoxAlwaysSaveWithoutPrompting");
    // The test is the other way round from the backup box: turning automatic saving on is what
    // needs an answer.
    Confirm(box, box->isChecked(), Constantes::TextAttentionEnableAutomaticSave());
}

void WindowPrefs::CheckBoxAlwaysAskToSaveQLPDocuments_Action() {
    QCheckBox* box = Check("CheckBoxAlwaysAskToSaveQLPDocuments");
    Confirm(box, !box->isChecked(), Constantes::TextAttentionDoNotAskToSaveDocuments());
}

// Disables the two rules but leaves their ticks, so switching back to fitting finds the earlier
// choice.
void WindowPrefs::RadioShowDiaporama100pourcent_Action() {
    Check("CheckFitifBigger")->setEnabled(false);
    Check("CheckFitifSmaller")->setEnabled(false);
}

void WindowPrefs::RadioShowDiaporamaFitToScreen_Action() {
    QCheckBox* bigger = Check("CheckFitifBigger");
    QCheckBox* smaller = Check("CheckFitifSmaller");
    bigger->setEnabled(true);
    smaller->setEnabled(true);
    // Happens after the user has unticked both rules, which moved the choice to original size.
    // Coming back to fitting then turns both on, since fitting with neither would be undone by the
    // next box action.
    if (!bigger->isChecked() && !smaller->isChecked()) {
        bigger->setChecked(true);
        smaller->setChecked(true);
    }
}

// While fitting, one rule at least stays on: none means the pictures'
// own size.
void WindowPrefs::CheckFitifBigger_Action() {
    // Tests both boxes whichever was clicked. With "bigger" off and "smaller" on nothing happens;
    // with both off the original-size button is selected, and its action disables the boxes.
    if (!Check("CheckFitifBigger")->isChecked() && !Check("CheckFitifSmaller")->isChecked())
        Radio("RadioShowDiaporama100pourcent")->setChecked(true);
}

// The shared test treats both boxes alike, so one method serves for either.
void WindowPrefs::CheckFitifSmaller_Action() { CheckFitifBigger_Action(); }
