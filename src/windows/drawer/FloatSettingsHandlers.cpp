// The settings drawer's setting handlers, and the fill that runs them the
// other way.
//
// Most controls edit one setting the same way: the handler writes the
// control's value into its global (unless the drawer is warming up), marks
// the document, switches the template list to "Custom", rebuilds what shows
// the setting, then runs the control's enabling rule whatever WarmingUp is.
// Each such control is one row of kBindings, which also says how the fill
// copies the global back into the control; the rows stand in the order in
// which the fill sets them. The controls that do more (swatches, "..."
// editors, folder choosers, request buttons, arrows, drops) have small
// tables of their own below.
#include "windows/drawer/FloatSettings.h"

#include "app/base/RizadiInterface.h"
#include "document/DocumentFiles.h"
#include "document/DocumentState.h"
#include "document/OperationLayer.h"
#include "framework/AppleEvent.h"
#include "framework/Failure.h"
#include "framework/Fonts.h"
#include "pictures/DecorationPictures.h"
#include "pictures/RizadiFichiersPictures.h"
#include "settings/RizadiFichiersSettings.h"
#include "settings/RizadiHTMLSettings.h"
#include "settings/RizadiStrings.h"
#include "settings/SelectedFolder.h"
#include "texts/Constantes.h"

#include <QPainter>
#include <QRegularExpression>

#include <climits>
#include <cmath>
#include <vector>

namespace {

using Drawer = FloatSettings;

// Looks a control up by name and turns a null result into an exception that carries the name.
// Callers in this file therefore dereference what they get without a check of their own.
template <class W>
W* Get(const Drawer& d, const QString& name) {
    W* control = d.Controls().As<W>(name);
    if (!control) throw framework::NilObjectException(QStringLiteral("the drawer has no control %1").arg(name));
    return control;
}
QCheckBox* Box(const Drawer& d, const QString& name) { return Get<QCheckBox>(d, name); }
QComboBox* Popup(const Drawer& d, const QString& name) { return Get<QComboBox>(d, name); }
QLineEdit* Field(const Drawer& d, const QString& name) { return Get<QLineEdit>(d, name); }
QWidget* Widget(const Drawer& d, const QString& name) { return Get<QWidget>(d, name); }

// Gives all the named controls the same state. The names are looked up one after the other, so a
// name the drawer lacks throws after the controls before it have already been changed.
void Enable(const Drawer& d, std::initializer_list<const char*> names, bool on) {
    for (const char* name : names) Widget(d, QString::fromLatin1(name))->setEnabled(on);
}

}  // namespace

namespace FloatSettingsValues {

// A number read from the start of a text, as typed numbers are read: "12",
// " 12px" and "12.9" give 12, "-3" gives -3; a text that does not begin with
// a number gives 0. Kept within the 32-bit range.
qint32 NumberFromText(const QString& text) {
    // Built once and anchored at the start, so digits later in the text never count: "abc 12"
    // gives 0. The exponent is optional as a whole: "1e3" is read as 1000, while "3e" stops after
    // the 3.
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch()) return 0;
    // The match includes leading blanks, which are trimmed before the conversion. Truncation goes
    // towards zero, so "-3.7" gives -3 and not -4.
    const double value = std::trunc(match.captured(0).trimmed().toDouble());
    // The limits are tested on the double, before the cast, because converting a double outside
    // the range of qint32 is undefined in C++. "1e12" therefore gives INT_MAX.
    if (value >= double(INT_MAX)) return INT_MAX;
    if (value <= double(INT_MIN)) return INT_MIN;
    return qint32(value);
}

// The thumbnail-size arrows: one step, kept within 0..200.
qint32 StepThumbSize(qint32 size, bool up) {
    // A size outside the range goes to the nearer limit and takes no step from there: -5 gives 0
    // and 250 gives 200. Inside it, 199 gives 200 and 200 stays.
    if (up) return size < 0 ? 0 : size >= 200 ? 200 : size + 1;
    // The upper limit is tested first, so 250 comes down to 200 and not to 249. 200 gives 199, and
    // 0 stays 0.
    return size > 200 ? 200 : size <= 0 ? 0 : size - 1;
}

// The resize tool's arrows: one step, never below 0 (and never past the
// largest size a setting holds).
qint32 StepResizeSize(qint32 size, bool up) {
    // INT_MAX is returned as it is, since adding one to it would overflow a signed integer, which
    // is undefined. A negative size becomes 0 without a further step.
    if (up) return size < 0 ? 0 : size == INT_MAX ? size : size + 1;
    // Both 1 and any size at or below 0 give 0, so a negative size is repaired by either arrow.
    return size > 0 ? size - 1 : 0;
}

}  // namespace FloatSettingsValues

namespace {

using FloatSettingsValues::NumberFromText;

// ---------------------------------------------------------------- bindings

enum class Preview { None, First, BeforeMark, Last };
// How far a change marks the document: Full sets DirtyDoc and the settings window's modified
// state, DirtyOnly sets DirtyDoc alone, None sets neither. Run() reads it after the store.
enum class Mark { Full, DirtyOnly, None };

// One control's fill and handler as data. The fill calls load; Run() calls store, then the side
// effects chosen by the flags, then enable. An empty function is skipped. The defaults are the
// common case: full marking, and the HTML preview rebuilt after everything else.
struct Binding {
    // Empty for the fill's own steps, which belong to no single control; their empty event keeps
    // them from being bound.
    QString control;
    QString event;                                // "" : filled, not handled here
    std::function<void(const Drawer&)> load;      // the global into the control
    std::function<void(const Drawer&)> store;     // the control into the global
    Preview preview = Preview::Last;
    Mark mark = Mark::Full;
    bool thumbs = false;                          // the thumbnails are out of date
    bool helpTag = false;                         // the field shows its text as its help tag
    bool copyrightPreview = false;                // redraws the copyright preview
    // Rules read the controls and not the globals, which is why they also give the right result
    // while WarmingUp keeps the store from running.
    std::function<void(const Drawer&)> enable;    // runs whatever WarmingUp is

    // These modifiers work on a temporary: each sets its member and hands the same object on, so
    // they can be chained. The returned reference must be consumed in the same expression, as
    // push_back does; kept in a reference variable it would dangle.
    Binding&& NoPreview() && { return preview = Preview::None, std::move(*this); }
    Binding&& PreviewFirst() && { return preview = Preview::First, std::move(*this); }
    Binding&& PreviewBeforeMark() && { return preview = Preview::BeforeMark, std::move(*this); }
    Binding&& DirtyOnly() && { return mark = Mark::DirtyOnly, std::move(*this); }
    Binding&& NoMark() && { return mark = Mark::None, std::move(*this); }
    Binding&& Thumbs() && { return thumbs = true, std::move(*this); }
    Binding&& HelpTag() && { return helpTag = true, std::move(*this); }
    Binding&& Copyright() && { return copyrightPreview = true, preview = Preview::None, std::move(*this); }
    Binding&& Enabling(std::function<void(const Drawer&)> rule) && { return enable = std::move(rule), std::move(*this); }
    // Replaces the store the builder function made. The last call wins, so the order matters only
    // between calls that set the same member.
    Binding&& Store(std::function<void(const Drawer&)> s) && { return store = std::move(s), std::move(*this); }
    // Replaces only the fill's side; the handler keeps the store from Text(), Row() or whichever
    // function built the binding.
    Binding&& Load(std::function<void(const Drawer&)> l) && { return load = std::move(l), std::move(*this); }
};

// A control whose handler and fill are given whole.
Binding Handled(const char* name, const char* event) {
    Binding b;
    b.control = QString::fromLatin1(name);
    b.event = QString::fromLatin1(event);
    return b;
}

// The lambdas hold the global by reference and the control's name by value. The global must
// therefore live as long as the table, while the control itself is looked up again at each call.
Binding Check(const char* name, bool& global) {
    Binding b = Handled(name, "Action");
    const QString n = b.control;
    // Fill and handler are exact opposites here, so a value survives a round trip through the box
    // unchanged.
    b.load = [n, &global](const Drawer& d) { Box(d, n)->setChecked(global); };
    b.store = [n, &global](const Drawer& d) { global = Box(d, n)->isChecked(); };
    return b;
}

// A popup whose setting is row x factor + offset (row + 1 for the columns,
// row x 256 for the qualities, row x 10 for the transparency).
Binding Row(const char* name, qint32& global, qint32 factor = 1, qint32 offset = 0) {
    // With factor 256, row 3 is stored as 768 and 768 shows row 3 again. With factor 1 and offset
    // 1, row 2 is stored as 3. The factor must not be 0, since the fill divides by it.
    Binding b = Handled(name, "Change");
    const QString n = b.control;
    // The division is an integer one, so a setting between two rows shows the lower: 800 / 256
    // gives row 3, and storing that row again would write 768. A result outside the list leaves
    // the popup with no row.
    b.load = [n, &global, factor, offset](const Drawer& d) { Popup(d, n)->setCurrentIndex((global - offset) / factor); };
    // No row (a list being rebuilt) leaves the setting as it is.
    b.store = [n, &global, factor, offset](const Drawer& d) {
        if (const int row = Popup(d, n)->currentIndex(); row >= 0) global = row * factor + offset;
    };
    return b;
}

// A popup that shows its first row for a setting beyond its rows.
Binding BoundedRow(const char* name, qint32& global) {
    // Keeps the store that Row() made and changes only the fill. The setting itself is not
    // corrected when row 0 stands in for it; it changes only when a row is stored.
    Binding b = Row(name, global);
    const QString n = b.control;
    b.load = [n, &global](const Drawer& d) {
        QComboBox* popup = Popup(d, n);
        popup->setCurrentIndex(global >= 0 && global < popup->count() ? global : 0);
    };
    return b;
}

// A popup whose rows stand for fixed words.
Binding Keyword(const char* name, QString& global, QStringList words) {
    // The order of the words must be the order of the popup's rows, since a word is found and
    // stored by its row number alone.
    Binding b = Handled(name, "Change");
    const QString n = b.control;
    // The comparison ignores case, so a setting "TOP" shows the row of "top". Storing that row
    // later writes the word as the table spells it.
    b.load = [n, &global, words](const Drawer& d) {
        // Another word keeps the row shown.
        for (int row = words.size() - 1; row >= 0; --row)
            if (global.compare(words.at(row), Qt::CaseInsensitive) == 0) return Popup(d, n)->setCurrentIndex(row);
    };
    // The upper bound matters if the popup has more rows than there are words: such a row leaves
    // the setting alone instead of reading past the list.
    b.store = [n, &global, words](const Drawer& d) {
        const int row = Popup(d, n)->currentIndex();
        if (row >= 0 && row < words.size()) global = words.at(row);
    };
    return b;
}

// The plain text setting. Its store copies the field without trimming or checking it; the help
// tag, where wanted, is added by HelpTag() and set in Run().
Binding Text(const char* name, QString& global) {
    Binding b = Handled(name, "TextChange");
    const QString n = b.control;
    // A long text shows from its start.
    b.load = [n, &global](const Drawer& d) {
        // setText leaves the cursor at the end, which scrolls a long text to its tail; the next
        // line is what brings the start into view.
        Field(d, n)->setText(global);
        Field(d, n)->setCursorPosition(0);
    };
    b.store = [n, &global](const Drawer& d) { global = Field(d, n)->text(); };
    return b;
}

// The store keeps the number and leaves the field as typed: "12px" is stored as 12 but stays
// "12px" on screen until the field is filled again.
Binding Number(const char* name, qint32& global) {
    Binding b = Handled(name, "TextChange");
    const QString n = b.control;
    b.load = [n, &global](const Drawer& d) { Field(d, n)->setText(QString::number(global)); };
    b.store = [n, &global](const Drawer& d) { global = NumberFromText(Field(d, n)->text()); };
    return b;
}

// A folder setting: the field and its help tag show it; the three folders
// the program keeps at hand are found again whenever their name changes
// while a picture folder is chosen.
Binding FolderText(const char* name, QString& global, framework::FolderItem* item = nullptr) {
    // Without an item, the store only copies the text. With one, the item is recomputed from the
    // new name and the picture folder, so that name and item stay a pair.
    Binding b = Text(name, global);
    const QString n = b.control;
    // The fill sets the help tag itself because the HelpTag() flag acts only in Run(), after a
    // store.
    b.load = [n, &global](const Drawer& d) {
        Field(d, n)->setText(global);
        Field(d, n)->setToolTip(global);
    };
    b.store = [n, &global, item](const Drawer& d) {
        global = Field(d, n)->text();
        // With no picture folder chosen there is nothing to resolve the name against, so the item
        // keeps its earlier value while the name still changes.
        if (item && !RizadiFichiers::SelectedFolder.IsNil())
            *item = RizadiFichiers::CalculerDossierSpecial(global, RizadiFichiers::SelectedFolder);
    };
    return b;
}

// A font popup: the installed families, each once by its plain name; the
// setting keeps the family's position in the system's list, so a setting
// made when the popup listed each foundry ("C059 [UKWN]") shows its family.
// A position beyond the list shows the first font.
Binding FontRow(const char* name, qint32& global) {
    // The popup's row is not the setting here. Both directions go through the family's name:
    // position to name to row in the fill, row to name to position in the store.
    Binding b = Handled(name, "Change");
    const QString n = b.control;
    b.load = [n, &global](const Drawer& d) {
        QComboBox* popup = Popup(d, n);
        // The list is emptied and made again at each fill, so filling twice does not list the
        // families twice. Between the two calls the popup has no row, the state the store guards
        // against.
        popup->clear();
        popup->addItems(framework::FontFamilies());
        // findText returns -1 when the family is not listed, and qMax turns that into row 0.
        // MatchFixedString compares whole names without regard to case.
        popup->setCurrentIndex(qMax(0, popup->findText(framework::FontFamilyAt(global), Qt::MatchFixedString)));
    };
    // No row (a list being rebuilt) leaves the setting as it is.
    b.store = [n, &global](const Drawer& d) {
        QComboBox* popup = Popup(d, n);
        if (popup->currentIndex() < 0) return;
        // A negative position means that the name was not found in the system's list; the setting
        // then keeps its last value.
        if (const qint32 position = framework::FontPosition(popup->currentText()); position >= 0) global = position;
    };
    return b;
}

// ---------------------------------------------------------------- decorations

struct Decoration {
    // Points into the globals, so a copy of this struct held by a lambda still reads and writes
    // the live settings.
    QString* name;
    qint32* index;
    // Loads the pictures of the choice now in the globals; empty for none.
    void (*loadPictures)();
    // What row 0 does to the pictures.
    void (*clearPictures)();
};

// Fills the ten pieces of the frame. Only a piece's name is passed on; the frame itself is the
// choice in the globals, so the name must be stored before this runs.
void LoadFrames() {
    using namespace RizadiFichiers;
    // This array and the names below are matched by position: entry 3 is FrameLeft and "left",
    // entry 9 FrameBottomCenterRight and "bottomcenterright". A piece added to one needs its
    // partner at the same place in the other, and the loop's count of 10 raised.
    QImage* pieces[] = {&FrameTop,    &FrameTopLeft,    &FrameTopRight,         &FrameLeft,
                        &FrameRight,  &FrameBottom,     &FrameBottomLeft,       &FrameBottomRight,
                        &FrameBottomCenterLeft, &FrameBottomCenterRight};
    const char* names[] = {"top",    "topleft",    "topright",         "left",           "right",
                           "bottom", "bottomleft", "bottomright",      "bottomcenterleft", "bottomcenterright"};
    for (int i = 0; i < 10; ++i) *pieces[i] = GetCadreFromString(QString::fromLatin1(names[i]));
}
// Both pictures come from the one stored name, so the two arrows change together.
void LoadArrows() {
    using namespace RizadiFichiers;
    NextPicture = GetNextFromString(NextPreviousName);
    PreviousPicture = GetPreviousFromString(NextPreviousName);
}
void LoadHome() { RizadiFichiers::HomePicture = RizadiFichiers::GetHomeFromString(RizadiFichiers::HomeName); }
void LoadBackPlanePicture() {
    RizadiFichiers::BackPlane = RizadiFichiers::GetBackPlaneFromString(RizadiFichiers::BackPlaneName);
}
// Used for frames, arrows and the home picture: choosing row 0 changes only the stored name and
// index, and the pictures loaded last stay in their globals.
void KeepPictures() {}
// The background is the one decoration whose picture is replaced by a null image when row 0 is
// chosen.
void DropBackPlane() { RizadiFichiers::BackPlane = QImage(); }

// A decoration popup: the row's text and index, and the pictures it names.
// Row 0 stores "<none>" and 0.
Binding DecorationRow(const char* name, Decoration deco) {
    // The setting is kept twice, as text and as row. The fill needs both to agree, which catches a
    // list whose rows have moved since the setting was stored.
    Binding b = Handled(name, "Change");
    const QString n = b.control;
    b.load = [n, deco](const Drawer& d) {
        QComboBox* popup = Popup(d, n);
        const qint32 i = *deco.index;
        // With index 3 and name "Wood", row 3 is shown only if its text is still "Wood" in any
        // case; otherwise the popup shows row 0. This fill leaves the stored name and index as
        // they are.
        const bool same = i >= 0 && i < popup->count() &&
                          popup->itemText(i).compare(*deco.name, Qt::CaseInsensitive) == 0;
        popup->setCurrentIndex(same ? i : 0);
    };
    b.store = [n, deco](const Drawer& d) {
        QComboBox* popup = Popup(d, n);
        const int row = popup->currentIndex();
        // Row 0 and the absence of a row (-1) take the same branch, so an empty popup is stored as
        // no decoration.
        if (row > 0) {
            *deco.name = popup->currentText();
            *deco.index = row;
            // Must follow the two assignments, because the loaders take no argument and read the
            // name just stored.
            deco.loadPictures();
        } else {
            *deco.name = Constantes::none();
            *deco.index = 0;
            // Either KeepPictures or DropBackPlane, depending on the decoration.
            deco.clearPictures();
        }
    };
    return b;
}

// ---------------------------------------------------------------- enabling rules

void ThumbsInIndexRule(const Drawer& d) {
    // The master switch for the thumbnail controls. Dependent controls need a second box as well:
    // with thumbnails on and the table off, CheckThumbsTable can be used but its five popups
    // cannot.
    const bool v = Box(d, QStringLiteral("CheckThumbsInIndex"))->isChecked();
    Enable(d, {"PopBorder", "PopWhereOpen", "PopupCadres", "CheckLimitImagePage"}, v);
    // The page size field needs both boxes ticked, so ticking the thumbnails again does not open
    // it while the limit is off.
    Enable(d, {"EditImagePage"}, v && Box(d, QStringLiteral("CheckLimitImagePage"))->isChecked());
    Enable(d, {"EditTaille", "DimensionArrows", "PopupThumbsSize", "PopupImageQuality", "CheckThumbsTable"}, v);
    Enable(d, {"PopColumns", "PopTableBorder", "PopPosInTable", "PopCellPadding", "PopCellSpacing"},
           v && Box(d, QStringLiteral("CheckThumbsTable"))->isChecked());
}
// Tests the same two boxes as ThumbsInIndexRule for the same five popups. The two rules therefore
// agree, whichever of them runs last.
void ThumbsTableRule(const Drawer& d) {
    Enable(d, {"PopColumns", "PopTableBorder", "PopPosInTable", "PopCellPadding", "PopCellSpacing"},
           Box(d, QStringLiteral("CheckThumbsTable"))->isChecked() &&
               Box(d, QStringLiteral("CheckThumbsInIndex"))->isChecked());
}
void LimitImagePageRule(const Drawer& d) {
    Enable(d, {"EditImagePage"}, Box(d, QStringLiteral("CheckLimitImagePage"))->isChecked());
}
// Rows 0, 4 and 5 of PopupRBIW switch the eight controls off, and the other rows switch them on.
// The test goes by row number, so reordering that popup's rows means changing this line of numbers
// too.
void PicturePagesRule(const Drawer& d) {
    const int r = Popup(d, QStringLiteral("PopupRBIW"))->currentIndex();
    const bool pages = !(r == 0 || r == 4 || r == 5);
    Enable(d,
           {"PopupLinksInImageHTML", "PopupLinksOnImages", "PopImagesBorder", "CheckImagesAndTextsInImage",
            "CheckPutImageDimensionInImage", "CheckDescriptionInImage", "CheckPutFileSizeInImage",
            "CheckBoxTitreImagesPages"},
           pages);
}
// Row 6 is the row that takes a custom link. PopupLinksOnImages is stored without factor or
// offset, so the fill can test the setting for the same 6.
void CustomLinkRule(const Drawer& d) {
    Enable(d, {"EditCustomLinkFromImage", "BevelEditPersonnalizedLink"},
           Popup(d, QStringLiteral("PopupLinksOnImages"))->currentIndex() == 6);
}
void BackPlaneRule(const Drawer& d) {
    Enable(d, {"CheckBGFixed"}, Popup(d, QStringLiteral("PopupBackPlanes"))->currentIndex() != 0);
}
bool Ticked(const Drawer& d, const char* name) { return Box(d, QString::fromLatin1(name))->isChecked(); }
// Three controls depend on each other in a chain. With the banner on, the HTML background off and
// CheckTitleBackGround ticked, all three are enabled; ticking the HTML background then disables
// the colour box and its swatch.
void TitleAsBannerRule(const Drawer& d) {
    const bool banner = Ticked(d, "CheckTitleAsBanner");
    const bool htmlBack = Ticked(d, "CheckHTMLBackAsBannerBack");
    Enable(d, {"CheckHTMLBackAsBannerBack"}, banner);
    Enable(d, {"CheckTitleBackGround"}, banner && !htmlBack);
    Enable(d, {"CvTitleBackground"}, banner && !htmlBack && Ticked(d, "CheckTitleBackGround"));
}
void HTMLBackAsBannerBackRule(const Drawer& d) {
    const bool htmlBack = Ticked(d, "CheckHTMLBackAsBannerBack");
    Enable(d, {"CheckTitleBackGround"}, !htmlBack);
    Enable(d, {"CvTitleBackground"}, !htmlBack && Ticked(d, "CheckTitleBackGround"));
}
// The text's own controls, and its colour swatch, are of use only while row 0 chooses the text
// over a picture.
void CopyrightPictureRule(const Drawer& d) {
    const bool text = Popup(d, QStringLiteral("PopupCopyrightPicture"))->currentIndex() == 0;
    Enable(d, {"EditCopyright", "PopFontCopyright", "PopupCopyrightTransparency", "PopTextSizeCopyright", "CvCopyright"},
           text);
    // Stands in the rule, so the canvas is also redrawn when the store was skipped during warming
    // up.
    Widget(d, QStringLiteral("CanvasPreviewCopyright"))->repaint();
}
// Makes the rule that ties a colour swatch to its box. The returned function keeps the two
// pointers and not copies of the names, so they must be string literals or live as long.
std::function<void(const Drawer&)> SwatchRule(const char* box, const char* swatch) {
    return [box, swatch](const Drawer& d) { Enable(d, {swatch}, Ticked(d, box)); };
}

// The copyright picture chosen in the list, loaded from its file; row 0
// chooses the text.
void StoreCopyrightPicture(const Drawer& d) {
    // Shared by the popup's handler and its fill. It works from the row the popup shows at the
    // moment, so the row must be set before the call.
    QComboBox* popup = Popup(d, QStringLiteral("PopupCopyrightPicture"));
    const int row = popup->currentIndex();
    if (row > 0) {
        RizadiFichiers::CopyrightPictureName = popup->currentText();
        RizadiFichiers::CopyrightPictureIndex = row;
        RizadiFichiers::CopyrightPicture = RizadiFichiers::GetCopyrightPictureFromString(popup->currentText());
    } else {
        RizadiFichiers::CopyrightPictureName.clear();
        RizadiFichiers::CopyrightPictureIndex = 0;
        RizadiFichiers::CopyrightPicture = QImage();
    }
}

// ---------------------------------------------------------------- the table

const std::vector<Binding>& Bindings() {
    using namespace RizadiStrings;
    using RizadiFichiers::ColorBackTitle;
    namespace F = RizadiFichiers;
    namespace H = RizadiHTML;
    // The fill's own steps (no handler of their own here).
    auto step = [](std::function<void(const Drawer&)> load) {
        // Leaves the control, event and store empty: the fill runs the step, and neither the
        // binding loop nor the enabling pass does anything with it.
        Binding b;
        b.load = std::move(load);
        return b;
    };
    // Built once, at the first call, and not changed afterwards. The handlers keep pointers to its
    // elements, so nothing may be added later: a growing vector would move them.
    static const std::vector<Binding> bindings = [&] {
        std::vector<Binding> v;
        // page 1: colours, meta texts, HEAD, header, footer, link texts
        v.push_back(Check("Checkhtml", PutColorhtml).Enabling(SwatchRule("Checkhtml", "cvhtml")));
        v.push_back(Check("CheckText", PutColorText).Enabling(SwatchRule("CheckText", "cvText")));
        v.push_back(Check("CheckLien", PutColorLien).Enabling(SwatchRule("CheckLien", "CVLien")));
        v.push_back(Check("CheckLienVisit", PutColorLienVisit).Enabling(SwatchRule("CheckLienVisit", "CVLienVisit")));
        v.push_back(Check("CheckLienActif", PutColorLienActif).Enabling(SwatchRule("CheckLienActif", "CVLienActif")));
        v.push_back(Text("EditFieldMetaContent", HTMLDescription).HelpTag().NoPreview());
        v.push_back(Text("EditFieldMetaKeywords", Keywords).HelpTag().NoPreview());
        v.push_back(Text("EditFieldHead", H::HeadHead).HelpTag().NoPreview());
        v.push_back(Text("EditFieldEntete", H::Entete).HelpTag());
        v.push_back(Text("EditFieldPiedPage", H::PiedPage).HelpTag());
        v.push_back(Check("CheckHTMLinEntete", HTMLinEntetePiedPage));
        v.push_back(Check("CheckImagesAsIndex", EntetePiedPageImagesAsIndex));
        v.push_back(Text("EditFieldStringPrevious", StringPrevious).HelpTag());
        v.push_back(Text("EditFieldStringNext", StringNext).HelpTag());
        v.push_back(Text("EditFieldStringHome", StringHome).HelpTag().NoPreview());
        v.push_back(Text("EditFieldStringSlideshow", StringSlideshow).HelpTag());
        // Colours have no control that holds their value, so the fill only asks for a repaint;
        // each canvas then reads its colour from the globals.
        v.push_back(step([](const Drawer& d) {
            for (const char* swatch : {"cvhtml", "CVLien", "CVLienActif", "CVLienVisit", "cvText", "CvTitleBackground",
                                       "CvTitleColor", "CvCopyright"})
                Widget(d, QString::fromLatin1(swatch))->repaint();
        }));
        // page 2: index pages and thumbnails
        v.push_back(Check("CheckTitle", TitlePut));
        v.push_back(Check("CheckImagesAndTexts", F::ImagesAndTexts));
        v.push_back(Check("CheckPutImageDimension", F::ImagesDimensions));
        v.push_back(Check("CheckPutFileSize", FilesSizes));
        v.push_back(Check("CheckDescription", PutDescription));
        v.push_back(Check("CheckThumbsInIndex", CreaMin).Enabling(ThumbsInIndexRule));
        // The preview is rebuilt before ThumbsAvailable is cleared, so it still sees the old state
        // of that flag together with the new size.
        v.push_back(Number("EditTaille", Taille).PreviewFirst().Thumbs());
        // Here the preview comes after ThumbsAvailable is cleared and DirtyDoc is set, but before
        // the settings window is marked as modified.
        v.push_back(Row("PopupThumbsSize", Size4Thumbs).PreviewBeforeMark().Thumbs());
        // Stored in steps of 256: row 0 is 0, row 1 is 256, row 4 is 1024.
        v.push_back(Row("PopupImageQuality", F::ImageQuality, 256).NoPreview().Thumbs());
        v.push_back(Row("PopBorder", ThumbsBorder));
        v.push_back(Row("PopWhereOpen", PutTargetWindow).NoPreview());
        v.push_back(Check("CheckLimitImagePage", LimitImagePage).Enabling(LimitImagePageRule));
        v.push_back(Number("EditImagePage", NumberImagePage));
        v.push_back(Check("CheckThumbsTable", ThumbsInTable).Enabling(ThumbsTableRule));
        // Row 0 stands for one column, so the fill takes one off and the store adds it back: 3
        // columns are row 2.
        v.push_back(Row("PopColumns", NumberColumns, 1, 1));
        v.push_back(Row("PopTableBorder", TableBorder));
        v.push_back(Keyword("PopPosInTable", PosInTable,
                            {QStringLiteral("top"), QStringLiteral("middle"), QStringLiteral("bottom")}));
        v.push_back(Row("PopCellPadding", H::CellPadding));
        v.push_back(Row("PopCellSpacing", H::CellSpacing));
        // page 3: picture pages and the HTML slideshow
        v.push_back(Check("CheckBoxTitreImagesPages", H::TitleInImage).NoPreview());
        v.push_back(Check("CheckBoxResizeImagesWhileAll", ResizeImagesWhileAll).NoPreview());
        v.push_back(Check("CheckImagesAndTextsInImage", H::ImagesAndTextsInImage).NoPreview());
        v.push_back(Check("CheckPutImageDimensionInImage", H::ImagesDimensionsInImage).NoPreview());
        v.push_back(Check("CheckPutFileSizeInImage", H::FilesSizesInImage).NoPreview());
        v.push_back(Check("CheckDescriptionInImage", H::PutDescriptionInImage).NoPreview());
        v.push_back(Row("PopupRBIW", H::ImagesInHTML).NoPreview().Enabling(PicturePagesRule));
        v.push_back(Row("PopupLinksInImageHTML", H::LinksInImageHTML).NoPreview());
        v.push_back(Row("PopupLinksOnImages", H::LinksOnImages).NoPreview().Enabling(CustomLinkRule));
        // Only the fill is replaced. It also sets the field's enabled state, taken from the
        // setting and not from the popup, whereas CustomLinkRule reads the popup.
        v.push_back(Text("EditCustomLinkFromImage", H::PersonnalizedLink).Load([](const Drawer& d) {
            Field(d, QStringLiteral("EditCustomLinkFromImage"))->setEnabled(H::LinksOnImages == 6);
            Field(d, QStringLiteral("EditCustomLinkFromImage"))->setText(H::PersonnalizedLink);
        }));
        v.push_back(Row("PopImagesBorder", H::ImagesBorder));
        v.push_back(Check("CheckBoxMakeSlideshow", MakeSlideshow));
        // The delay alone neither marks the document nor rebuilds anything.
        v.push_back(Row("PopupHTMLSlideShowDelay", HTMLSlideShowDelay).NoPreview().NoMark());
        // page 4: decorations, title and fonts
        v.push_back(DecorationRow("PopupCadres", {&F::CadreName, &F::CadreIndex, LoadFrames, KeepPictures}));
        v.push_back(DecorationRow("PopupNextPrevious",
                                  {&F::NextPreviousName, &F::NextPreviousIndex, LoadArrows, KeepPictures}));
        v.push_back(DecorationRow("PopupHome", {&F::HomeName, &F::HomeIndex, LoadHome, KeepPictures}));
        v.push_back(Check("CheckInsertTextWhenNoImage", H::InsertTextWhenNoImage).NoPreview());
        v.push_back(DecorationRow("PopupBackPlanes",
                                  {&F::BackPlaneName, &F::BackPlaneIndex, LoadBackPlanePicture, DropBackPlane})
                        .Enabling(BackPlaneRule));
        v.push_back(Check("CheckBGFixed", H::BackPlaneFixed));
        // The title is the document's, not the settings': it only marks the
        // document.
        v.push_back(Text("EditTitle", PageTitle).DirtyOnly().Load([](const Drawer& d) {
            QLineEdit* title = Field(d, QStringLiteral("EditTitle"));
            // While a picture folder is chosen, its name is shown as the title and this branch
            // does not itself assign PageTitle.
            if (!RizadiFichiers::SelectedFolder.IsNil()) {
                title->setText(RizadiFichiers::SelectedFolder.Name());
            } else {
                // The default title is written into the global and not only shown, so later
                // readers of PageTitle find it too.
                if (PageTitle.isEmpty()) PageTitle = Constantes::Titre();
                title->setText(PageTitle);
            }
        }));
        v.push_back(FontRow("PopFont", police));
        v.push_back(Row("PopTextSize", TextSize));
        v.push_back(Check("CheckTitleColor", PutColorTitle).Enabling(SwatchRule("CheckTitleColor", "CvTitleColor")));
        v.push_back(Check("CheckTitleAsBanner", TitleAsBanner).Enabling(TitleAsBannerRule));
        v.push_back(Check("CheckHTMLBackAsBannerBack", F::HTMLBackAsBannerBack).Enabling(HTMLBackAsBannerBackRule));
        v.push_back(Check("CheckTitleBackGround", F::PutColorBackTitle)
                        .Enabling(SwatchRule("CheckTitleBackGround", "CvTitleBackground")));
        // page 5: folders (no preview shows them)
        v.push_back(FolderText("EditFieldBackupFolder", F::OriginalsFolderName, &F::OriginalsFolderItem)
                        .HelpTag().NoPreview());
        v.push_back(FolderText("EditFieldPictsFolder", F::FilesFolderName, &F::FilesFolderItem).HelpTag().NoPreview());
        v.push_back(FolderText("EditFieldSkippedFolder", F::SkippedFolderName, &F::SkippedFolderItem)
                        .HelpTag().NoPreview());
        // Another thumbnail folder makes the thumbnails out of date, which the other folder
        // settings do not. No item is passed here, so only the name is kept.
        v.push_back(FolderText("EditFieldMiniFolder", minidir).HelpTag().NoPreview().Thumbs());
        v.push_back(FolderText("EditFieldHTMLFolder", htmldir).HelpTag().NoPreview());
        v.push_back(FolderText("EditIndexFolder", F::IndexFolder).NoPreview());
        v.push_back(FolderText("EditIndexName", F::IndexName).NoPreview());
        // page 6: tools (the rename and creator fields are request
        // parameters, not settings)
        v.push_back(step([](const Drawer& d) {
            // With no folder chosen the field is emptied, which also removes the name of an
            // earlier folder.
            Field(d, QStringLiteral("EditNomImages"))
                ->setText(RizadiFichiers::SelectedFolder.IsNil() ? QString() : RizadiFichiers::SelectedFolder.Name());
            Field(d, QStringLiteral("EditCreator"))->setText(Crea);
        }));
        v.push_back(Number("EditTailleAll", TailleAll).NoPreview());
        v.push_back(Row("PopupThumbsSizeAll", Size4Pics).NoPreview());
        v.push_back(Row("PopupImageQualityAll", F::ImageQualityAll, 256).NoPreview());
        // page 7: copyright
        v.push_back(Handled("PopupCopyrightPicture", "Change")
                        .Store(StoreCopyrightPicture)
                        .Copyright()
                        .Enabling(CopyrightPictureRule)
                        .Load([](const Drawer& d) {
                            // The stored picture's row: the one at the stored
                            // index when it bears the stored name, else the
                            // one bearing that name (a picture added to or
                            // removed from the folder ahead of it moved it),
                            // else "<none>". The settings are then taken from
                            // that row, so that the copyright job stamps what
                            // the drawer shows.
                            QComboBox* popup = Popup(d, QStringLiteral("PopupCopyrightPicture"));
                            // An index of 0 or less means that no picture was chosen, so the
                            // search by name is skipped even if a name is stored.
                            const qint32 i = F::CopyrightPictureIndex;
                            const auto named = [popup](int row) {
                                return popup->itemText(row).compare(F::CopyrightPictureName, Qt::CaseInsensitive) == 0;
                            };
                            int row = 0;
                            // Suppose "Logo.png" was stored at row 3 and now stands at row 4. Row
                            // 3 fails the name test, the search stops at row 4, and the index
                            // becomes 4 below. If the name is gone, the row stays 0.
                            if (i > 0 && i < popup->count() && named(i))
                                row = i;
                            else if (i > 0 && !F::CopyrightPictureName.isEmpty())
                                for (int r = 1; r < popup->count() && row == 0; ++r)
                                    if (named(r)) row = r;
                            popup->setCurrentIndex(row);
                            // Must come after setCurrentIndex, whose row it reads. It also loads
                            // the picture from its file, so a fill alone is enough to bring the
                            // picture into memory.
                            StoreCopyrightPicture(d);
                        }));
        v.push_back(Text("EditCopyright", F::CopyrightString).Copyright());
        v.push_back(FontRow("PopFontCopyright", F::CopyrightPolice).Copyright());
        v.push_back(Row("PopPositionCopyright", F::CopyrightPosition).Copyright());
        // Row 7 is stored as 70, and 70 shows row 7 again.
        v.push_back(Row("PopupCopyrightTransparency", F::CopyrightTransparency, 10).Copyright());
        v.push_back(Row("PopTextSizeCopyright", F::CopyrightTextSize).Copyright());
        v.push_back(step([](const Drawer& d) { Widget(d, QStringLiteral("CanvasPreviewCopyright"))->repaint(); }));
        // page 8: the slideshow movie
        v.push_back(BoundedRow("PopupMenuDuration", QuicktimeDuration).NoPreview());
        v.push_back(Text("EditFramePerEffect", QuicktimeFramePerEffect).NoPreview());
        // the folder button
        v.push_back(step([](const Drawer& d) { d.ShowFolder(); }));
        return v;
    }();
    return bindings;
}

// The common handler behind each bound row of the table. The order of its steps is part of the
// behaviour, because a preview rebuilt early or late sees different values of ThumbsAvailable and
// DirtyDoc.
void Run(Drawer& d, const Binding& b) {
    // While the drawer is warming up, the controls are being set from the globals; storing then
    // could write half-filled values back and mark an untouched document as changed.
    if (!d.WarmingUp && b.store) {
        b.store(d);
        // Reads the field again after the store. Only text fields may carry the helpTag flag,
        // since Field() looks for a QLineEdit.
        if (b.helpTag) Field(d, b.control)->setToolTip(Field(d, b.control)->text());
        if (b.preview == Preview::First) RizadiInterface::RefreshHTMLPreview();
        if (b.thumbs) RizadiStrings::ThumbsAvailable = false;
        if (b.mark != Mark::None) RizadiStrings::DirtyDoc = true;
        if (b.preview == Preview::BeforeMark) RizadiInterface::RefreshHTMLPreview();
        // DirtyOnly ends here: DirtyDoc is already set, but the settings window is left as it was.
        if (b.mark == Mark::Full) d.MakeSettingsWindowModified(true);
        if (b.preview == Preview::Last) RizadiInterface::RefreshHTMLPreview();
        if (b.copyrightPreview) Widget(d, QStringLiteral("CanvasPreviewCopyright"))->repaint();
    }
    // Outside the WarmingUp test on purpose: the enabled states must follow the controls even when
    // nothing is stored.
    if (b.enable) b.enable(d);
}

// ---------------------------------------------------------------- swatches

struct Swatch {
    // Ties a canvas to its colour. The prompt is kept as a function and called at the click, so
    // its text is not fixed when the table is set up.
    const char* canvas;
    QColor* color;
    QString (*prompt)();
    bool copyright;
};
const Swatch kSwatches[] = {
    {"cvhtml", &RizadiHTML::ColorHTML, Constantes::StaticBackground, false},
    {"cvText", &RizadiHTML::ColorTEXT, Constantes::StaticTexte, false},
    {"CVLien", &RizadiHTML::ColorLink, Constantes::StaticUnVisited, false},
    {"CVLienVisit", &RizadiHTML::ColorLinkVisit, Constantes::StaticVisited, false},
    {"CVLienActif", &RizadiHTML::ColorLinkActif, Constantes::StaticColorLinkActif, false},
    {"CvTitleColor", &RizadiHTML::ColorTitle, Constantes::StaticTitleColor, false},
    {"CvTitleBackground", &RizadiFichiers::ColorBackTitle, Constantes::StaticTitleBackgroundColor, false},
    {"CvCopyright", &RizadiFichiers::CopyrightColor, Constantes::StaticColorCopyright, true},
};

// A swatch: its colour inside a black frame, enabled or not.
void PaintSwatch(QPainter* g, const QWidget* canvas, const QColor& color) {
    // Paints the whole canvas from the setting each time, so after a colour change a repaint is
    // all that is needed.
    const QRect area = canvas->rect();
    g->fillRect(area, color);
    g->setPen(Qt::black);
    g->setBrush(Qt::NoBrush);
    // A one-pixel pen draws the right and bottom edges just outside the rectangle given. On a
    // canvas of 20 by 10 the frame is drawn as 19 by 9, which keeps all four sides visible.
    g->drawRect(area.adjusted(0, 0, -1, -1));
}

// ---------------------------------------------------------------- "..." editors

struct TextButton {
    // Ties an editor button to its field and to the global behind both. The global must be the one
    // the field's binding uses, or button and field would edit different settings.
    const char* button;
    const char* field;
    QString* global;
    bool oneLine;
    QString (*title)();
    QString (*remark)();
};
QString HeadText() { return QStringLiteral("<HEAD>"); }
// Joins the two texts as "keywords (remark)", since the table holds one function for each text.
QString KeywordsRemark() {
    return Constantes::StaticMetaKeywords() + QStringLiteral(" (") + Constantes::StaticMetaKeywordsRemarque() +
           QStringLiteral(")");
}
const TextButton kTextButtons[] = {
    {"BevelEditContent", "EditFieldMetaContent", &RizadiStrings::HTMLDescription, false,
     Constantes::StaticMetaContent, Constantes::StaticMetaContent},
    {"BevelEditKeywords", "EditFieldMetaKeywords", &RizadiStrings::Keywords, false, Constantes::StaticMetaKeywords,
     KeywordsRemark},
    {"BevelEditHead", "EditFieldHead", &RizadiHTML::HeadHead, false, HeadText, HeadText},
    {"BevelEditHeader", "EditFieldEntete", &RizadiHTML::Entete, false, Constantes::StaticEntete,
     Constantes::StaticEntete},
    {"BevelEditFooter", "EditFieldPiedPage", &RizadiHTML::PiedPage, false, Constantes::StaticPiedPage,
     Constantes::StaticPiedPage},
    {"BevelEditStringPrevious", "EditFieldStringPrevious", &RizadiStrings::StringPrevious, true,
     Constantes::TextStringPrevious, Constantes::TextStringPrevious},
    {"BevelEditStringNext", "EditFieldStringNext", &RizadiStrings::StringNext, true, Constantes::TextStringNext,
     Constantes::TextStringNext},
    {"BevelEditStringHome", "EditFieldStringHome", &RizadiStrings::StringHome, true, Constantes::TextStringHome,
     Constantes::TextStringHome},
    {"BevelEditStringSlideshow", "EditFieldStringSlideshow", &RizadiStrings::StringSlideshow, true,
     Constantes::TextStringSlideshow, Constantes::TextStringSlideshow},
    {"BevelEditPersonnalizedLink", "EditCustomLinkFromImage", &RizadiHTML::PersonnalizedLink, false,
     Constantes::StaticLinkToPersonnalized, Constantes::TextExplainCustomLink},
    {"BevelEditIndexName", "EditIndexName", &RizadiFichiers::IndexName, true, Constantes::TextIndexName,
     Constantes::TextIndexName},
};

// ---------------------------------------------------------------- folder choosers

QString NoSuffix() { return QString(); }
// The prompt is put together from the suffix and the label, then the chosen path goes to the field
// and the global. As with the text buttons, both must belong to the same setting.
struct FolderButton {
    const char* button;
    const char* field;
    QString* global;
    QString (*suffix)();  // joined to the prompt's first words without a space
    QString (*label)();
    // True for the thumbnail folder alone, matching the Thumbs() flag on that field's binding.
    bool thumbs;
};
const FolderButton kFolderButtons[] = {
    {"BevelSelectBackup", "EditFieldBackupFolder", &RizadiFichiers::OriginalsFolderName, NoSuffix,
     Constantes::TextBackupFolder, false},
    {"BevelSelectPicts", "EditFieldPictsFolder", &RizadiFichiers::FilesFolderName, Constantes::esse,
     Constantes::TextPictsFolder, false},
    {"BevelSelectSkipped", "EditFieldSkippedFolder", &RizadiFichiers::SkippedFolderName, Constantes::esse,
     Constantes::TextSkippedFolder, false},
    {"BevelSelectMini", "EditFieldMiniFolder", &RizadiStrings::minidir, NoSuffix,
     Constantes::StaticSettingsThumbnails, true},
    {"BevelSelectHTML", "EditFieldHTMLFolder", &RizadiStrings::htmldir, NoSuffix, Constantes::subdir, false},
    {"BevelSelectIndexFolder", "EditIndexFolder", &RizadiFichiers::IndexFolder, NoSuffix,
     Constantes::TextIndexFolder, false},
};

// ---------------------------------------------------------------- request buttons

struct Request {
    // A button that sends one request about the chosen picture folder. The keyword and field are
    // either both given or both null, because the field is read only when there is a keyword.
    const char* button;
    const char* id;
    const char* keyword;  // the second parameter, or nullptr
    const char* field;    // where it is read
    bool marks;           // marks the document before sending
};
const Request kRequests[] = {
    {"PushRenommer", "RIMG", "NAME", "EditNomImages", true},
    {"PushCreatorType", "CCRE", "CREA", "EditCreator", true},
    {"PushRemoveIcons", "ERIC", nullptr, nullptr, true},
    {"PushAddIcons", "MKIC", nullptr, nullptr, false},
    {"PushResizeAll", "RSZI", nullptr, nullptr, true},
    {"PushRestoreAllImages", "RORG", nullptr, nullptr, true},
    {"PushCopyright", "MKCP", "NAME", "EditCopyright", false},
    {"PushButtonQuicktime1", "MKQT", nullptr, nullptr, false},
};

// The fields that make their tool's button the default one while they have
// the focus; Return in the field then presses it.
const struct {
    // Read twice: BindSettingHandlers() moves the default state with the focus, and
    // BindReturnKeys() presses the button.
    const char* field;
    const char* button;
} kDefaultButtons[] = {
    {"EditNomImages", "PushRenommer"},
    {"EditCreator", "PushCreatorType"},
    {"EditTailleAll", "PushResizeAll"},
    {"EditCopyright", "PushCopyright"},
};

}  // namespace

// ---------------------------------------------------------------- the fill

void FloatSettings::UpdateSettingsInterfaceFromVars() {
    // The stored page counts from 0, so 0 to 7 are valid; a value outside that, such as 8 or -1,
    // opens the first page.
    const qint32 page = RizadiStrings::SettingsPrefTab;
    ShowPage(page >= 0 && page < 8 ? page : 0);
    // Runs in table order and sets values only. The enabling rules are a separate pass,
    // ApplyEnablingRules().
    for (const Binding& b : Bindings())
        if (b.load) b.load(*this);
    // Comes last, so the thumbnails count as out of date after a fill whatever the steps before it
    // did.
    RizadiStrings::ThumbsAvailable = false;
}

// Brings the enabled states in line with what the controls show, so it has to follow the fill.
// Where two rules set the same control, the later row of the table decides.
void FloatSettings::ApplyEnablingRules() {
    for (const Binding& b : Bindings())
        if (b.enable) b.enable(*this);
}

// ---------------------------------------------------------------- binding

void FloatSettings::BindSettingHandlers() {
    // Binds by name only. The controls are looked up inside the handlers, when an event arrives,
    // and not while this loop runs.
    for (const Binding& b : Bindings()) {
        if (b.event.isEmpty()) continue;
        // The handler keeps this pointer. It stays valid because the table is static and does not
        // change after it is built.
        const Binding* binding = &b;
        // The key is the control's name, an underscore and the event, for example
        // "PopBorder_Change".
        Bind(b.control + QLatin1Char('_') + b.event, [this, binding](const controls::ControlEvent&) { Run(*this, *binding); });
    }

    // Swatches: painted from their setting; a click opens the colour chooser.
    for (const Swatch& s : kSwatches) {
        const Swatch* swatch = &s;
        const QString name = QString::fromLatin1(s.canvas);
        // Reads the colour through the pointer at each paint, so the handler never holds an
        // outdated copy.
        Bind(name + QStringLiteral("_Paint"),
             [swatch](const controls::ControlEvent& e) { PaintSwatch(e.graphics, e.control, *swatch->color); });
        Bind(name + QStringLiteral("_MouseDown"), [this, swatch](const controls::ControlEvent& e) {
            // The chooser works on a copy, so the setting changes only when AskColor returns true.
            QColor color = *swatch->color;
            if (AskColor(color, swatch->prompt(), this)) {
                *swatch->color = color;
                RizadiStrings::DirtyDoc = true;
                MakeSettingsWindowModified(true);
                if (swatch->copyright) CanvasPreviewCopyright()->repaint();
            }
            // The repaints and the preview below run whether or not a colour was chosen; only the
            // marking depends on the answer.
            if (swatch->copyright) e.control->repaint();
            RizadiInterface::RefreshHTMLPreview();
            if (!swatch->copyright) e.control->repaint();
            // The answer is optional in the event, hence the test before it is set to true.
            if (e.answer) *e.answer = true;
        });
    }

    // "...": the text in a larger editor, then back in its field.
    for (const TextButton& t : kTextButtons) {
        const TextButton* text = &t;
        Bind(QString::fromLatin1(t.button) + QStringLiteral("_Action"), [this, text](const controls::ControlEvent&) {
            // Returns before the editor opens, so no dialog appears while the drawer is being
            // filled.
            if (WarmingUp) return;
            *text->global = AskText(text->oneLine, *text->global, text->title(), text->remark(), this);
            // The field is set from the global just written, so both hold the same text. The
            // document is then marked without comparing the new text with the old.
            Field(*this, QString::fromLatin1(text->field))->setText(*text->global);
            Field(*this, QString::fromLatin1(text->field))->setCursorPosition(0);
            RizadiStrings::DirtyDoc = true;
            MakeSettingsWindowModified(true);
        });
    }

    // Folder choosers: the chosen folder's absolute path.
    for (const FolderButton& f : kFolderButtons) {
        const FolderButton* folder = &f;
        Bind(QString::fromLatin1(f.button) + QStringLiteral("_Action"), [this, folder](const controls::ControlEvent&) {
            // The prompt reads as first words, suffix, space, label. NoSuffix gives an empty
            // string, so only the space separates the two parts.
            const QString prompt =
                Constantes::TextSelectFolder() + folder->suffix() + QLatin1Char(' ') + folder->label();
            const framework::FolderItem chosen = RizadiInterface::MySelectFolderMethod(prompt, this);
            // A nil folder means that nothing was chosen: the field, its help tag, the global and
            // the marks all stay as they were.
            if (chosen.IsNil()) return;
            const QString path = chosen.AbsolutePath();
            QLineEdit* field = Field(*this, QString::fromLatin1(folder->field));
            field->setText(path);
            field->setToolTip(path);
            *folder->global = path;
            RizadiStrings::DirtyDoc = true;
            MakeSettingsWindowModified(true);
            // Only the thumbnail folder sets this flag; a change of the others leaves the
            // thumbnails valid.
            if (folder->thumbs) RizadiStrings::ThumbsAvailable = false;
        });
    }

    // Request buttons: the request goes through the program's own event
    // path, the one other programs' requests take.
    for (const Request& r : kRequests) {
        const Request* request = &r;
        Bind(QString::fromLatin1(r.button) + QStringLiteral("_Action"), [this, request](const controls::ControlEvent&) {
            // Each request is about the picture folder, so without one nothing is sent and the
            // document is not marked either.
            if (RizadiFichiers::SelectedFolder.IsNil()) return;
            // The marks are set before the request goes out and are not taken back if sending
            // fails.
            if (request->marks) {
                RizadiStrings::DirtyDoc = true;
                MakeSettingsWindowModified(true);
            }
            framework::AppleEvent event(QStringLiteral("QuLa"), QString::fromLatin1(request->id));
            // "----" is the Apple event keyword for the direct object, here the path of the folder
            // to work on.
            event.SetStringParam(QStringLiteral("----"), RizadiFichiers::SelectedFolder.AbsolutePath());
            // The field is read at the moment of the click. PushRenommer, for example, sends the
            // text of EditNomImages under "NAME"; requests without a keyword carry the folder
            // alone.
            if (request->keyword)
                event.SetStringParam(QString::fromLatin1(request->keyword),
                                     Field(*this, QString::fromLatin1(request->field))->text());
            if (!event.Send()) RizadiInterface::MsgBox(QStringLiteral("error while sending request"));
        });
    }
    for (const auto& pair : kDefaultButtons) {
        const QString button = QString::fromLatin1(pair.button);
        const QString field = QString::fromLatin1(pair.field);
        // Gaining the focus makes the button the default and losing it takes that back. The
        // lambdas copy the button's name, because the loop's local string is gone when they run.
        Bind(field + QStringLiteral("_GotFocus"),
             [this, button](const controls::ControlEvent&) { Get<QPushButton>(*this, button)->setDefault(true); });
        Bind(field + QStringLiteral("_LostFocus"),
             [this, button](const controls::ControlEvent&) { Get<QPushButton>(*this, button)->setDefault(false); });
    }

    // The arrows beside the two size fields.
    for (const bool up : {true, false}) {
        // The loop runs twice and binds two arrow controls each time, four handlers in all; the
        // direction is copied into each handler.
        const QString suffix = up ? QStringLiteral("_Up") : QStringLiteral("_Down");
        Bind(QStringLiteral("DimensionArrows") + suffix, [this, up](const controls::ControlEvent&) {
            if (WarmingUp) return;
            // The global is set before the field. Should the new text run the field's own handler,
            // that handler reads the same number back.
            RizadiStrings::Taille = FloatSettingsValues::StepThumbSize(RizadiStrings::Taille, up);
            EditTaille()->setText(QString::number(RizadiStrings::Taille));
            RizadiStrings::ThumbsAvailable = false;
            RizadiStrings::DirtyDoc = true;
            MakeSettingsWindowModified(true);
        });
        // Steps its own setting, which has no upper limit short of INT_MAX. Unlike the thumbnail
        // arrows, this handler marks neither the document nor the thumbnails.
        Bind(QStringLiteral("DimensionArrowsAll") + suffix, [this, up](const controls::ControlEvent&) {
            if (WarmingUp) return;
            RizadiStrings::TailleAll = FloatSettingsValues::StepResizeSize(RizadiStrings::TailleAll, up);
            EditTailleAll()->setText(QString::number(RizadiStrings::TailleAll));
        });
    }

    // The creator field and its list of suggestions.
    Bind(QStringLiteral("EditCreator_TextChange"),
         [this](const controls::ControlEvent&) { PopupMenuCreator()->setCurrentIndex(-1); });
    // The test for -1 keeps the pair from working in a circle: a change of the field's text clears
    // the popup's row, and that cleared row must not write to the field again.
    Bind(QStringLiteral("PopupMenuCreator_Change"), [this](const controls::ControlEvent&) {
        // A creator code has four characters, so only the start of the row is taken: a row "ABCD
        // example" gives "ABCD".
        if (PopupMenuCreator()->currentIndex() != -1) EditCreator()->setText(PopupMenuCreator()->currentText().left(4));
    });
    Bind(QStringLiteral("EditCreator_Open"), [this](const controls::ControlEvent&) { EditCreator()->setAcceptDrops(true); });
    Bind(QStringLiteral("EditCreator_DropObject"), [this](const controls::ControlEvent& e) {
        // Only the first dropped file counts. A missing argument gives an empty list, which
        // empties the field.
        const QStringList files = e.arguments.value(1).toStringList();
        EditCreator()->setText(files.isEmpty() ? QString() : framework::FolderItem(files.first()).MacCreator());
    });
    // The rename field: room for the thumbnail affix after the name.
    Bind(QStringLiteral("EditNomImages_Open"), [this](const controls::ControlEvent&) {
        // With an affix of 4 characters the field takes 250. qMax keeps at least one character
        // possible however long the affix is.
        EditNomImages()->setMaxLength(qMax(1, 254 - int(RizadiStrings::small.size())));
        EditNomImages()->setAcceptDrops(true);
    });
    // The first argument is taken as the dropped text and replaces the whole field; a missing one
    // gives an empty text.
    Bind(QStringLiteral("EditNomImages_DropObject"),
         [this](const controls::ControlEvent& e) { EditNomImages()->setText(e.arguments.value(0).toString()); });
    Bind(QStringLiteral("EditTitle_Open"), [this](const controls::ControlEvent&) { EditTitle()->setAcceptDrops(true); });
    Bind(QStringLiteral("EditTitle_DropObject"),
         [this](const controls::ControlEvent& e) { EditTitle()->setText(e.arguments.value(0).toString()); });
}

// Unlike the handlers above, this looks the controls up at once, so they must exist before it is
// called; a missing one throws.
void FloatSettings::BindReturnKeys() {
    for (const auto& pair : kDefaultButtons) {
        QLineEdit* field = Field(*this, QString::fromLatin1(pair.field));
        auto* button = Get<QPushButton>(*this, QString::fromLatin1(pair.button));
        // The button is the connection's context object, so Qt drops the connection when the
        // button is destroyed and the captured pointer is not used afterwards.
        connect(field, &QLineEdit::returnPressed, button, [button] {
            // Ties Return to the default state set by the focus handlers: a button that is not the
            // default at that moment, or is disabled, is not pressed.
            if (button->isDefault() && button->isEnabled()) button->click();
        });
    }
}
