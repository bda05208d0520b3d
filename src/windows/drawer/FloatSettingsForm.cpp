/*
 * Builds the whole control table of the settings drawer in code and turns it into the property
 * lists and bytes its controls are made from. Row's chained calls fill one ControlRow each,
 * MakeRows gathers them, and AllRows keeps the single result that Rows and Find give out
 * read-only. DesignerList lays a row's own values over the defaults of its kind, DesignerBytes
 * serializes that list, and FactoryRow reads the bytes back and adds what a property list does not
 * carry. WindowList and WindowBytes do the same for the window itself, and DrawerPicture loads an
 * icon file at the moment a picture source is called.
 */
#include "windows/drawer/FloatSettingsForm.h"

#include "app/App.h"
#include "framework/RegularFiles.h"
#include "texts/Constantes.h"

#include <QImageReader>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace FloatSettingsForm {

namespace {

using controls::ControlRow;
using controls::kNoIndex;
using controls::PictureSource;
using controls::Property;
using controls::PropertyList;
using controls::TextSource;
using namespace Constantes;

// Must stay equal to the name of the PagePanel row in MakeRows. Controls are tied to the panel by
// this string alone, so renaming one without the other leaves every paged control with a parent
// that is not in the table, and the compiler will not notice.
const QString kPanel = QStringLiteral("TabPanelSection");

// ---------------------------------------------------------------- rows

// One control, declared on one line: kind, name, page, rectangle, keyboard
// order and text size, then what it has beyond its kind's values.
class Row {
public:
    // A size of 0 means that none was given, as for the canvases, arrows and separators. The kind
    // is not checked here: a misspelled one compiles and later gets no kind values from
    // KindValues.
    Row(const char* kind, const char* name, int page, QRect rect, int tab, double size = 0) {
        row_.kind = QString::fromLatin1(kind);
        row_.name = QString::fromLatin1(name);
        row_.page = page;
        // Page 0 means outside the page panel, directly on the window, so the parent is empty.
        // Pages count from 1: BevelReveal on page 0 has no parent, while cvhtml on page 1 has the
        // panel.
        row_.parent = page > 0 ? kPanel : QString();
        // Rectangles are in window coordinates, also for controls inside the panel. The separator
        // on page 1 at y = 583 shows it: that is more than the panel's height of 535, yet inside
        // its span from 63 to 63 + 535 = 598. Moving the panel's rectangle therefore means moving
        // the rectangles of its controls too.
        row_.geometry = rect;
        row_.tabIndex = tab;
        row_.textSize = size;
    }
    // The setters are && qualified and return a reference to the same temporary, so a chain must
    // end in a ControlRow within one expression. Keeping the returned Row&& in a variable would
    // leave it dangling once the statement ends. The comma stores the value first and then passes
    // the row on.
    Row&& Index(qint32 index) && { return row_.index = index, std::move(*this); }
    // A label's text or a button's caption from the localized texts; a
    // popup's name for screen readers.
    Row&& Text(TextSource text) && { return row_.caption = text, std::move(*this); }
    Row&& Help(TextSource text) && { return row_.helpTag = text, std::move(*this); }
    // For popup rows that come from the localized texts. Fixed rows, such as numbers, go through
    // Set("InitialValue", ...) as one joined string instead. Use one or the other on a popup:
    // DesignerList drops InitialValue as soon as this list is not empty.
    Row&& Rows(QList<TextSource> rows) && { return row_.rows = std::move(rows), std::move(*this); }
    // Takes something to call rather than a finished picture, so building the table opens no
    // picture file.
    Row&& Icon(PictureSource icon) && { return row_.icon = icon, std::move(*this); }
    Row&& On(QStringList events) && { return row_.events = std::move(events), std::move(*this); }
    // A designer value of its own.
    Row&& Set(const char* name, QVariant value) && {
        // Appends without looking for an earlier entry of that name. DesignerList applies the
        // entries in order, so the last one wins when a name is set twice. The name is not checked
        // either: one that the kind does not have is added to the list as a new entry.
        row_.properties.append({QString::fromLatin1(name), std::move(value)});
        return std::move(*this);
    }
    Row&& Bold() && { return std::move(*this).Set("Bold", true); }
    // Overrides the Enabled = true that DesignerList gives to every control. EditImagePage and the
    // two buttons for the named settings start this way.
    Row&& Disabled() && { return std::move(*this).Set("Enabled", false); }
    // Kept at its distance from the drawer's bottom edge instead of its top.
    Row&& AtBottom() && { return std::move(*this).Set("LockTop", false).Set("LockBottom", true); }
    // The control whose text names this one.
    Row&& Label(const char* name) && { return row_.label = QString::fromLatin1(name), std::move(*this); }
    // Implicit on purpose of use: the brace list in MakeRows can mix Row chains with the
    // ControlRow results of PageButtonRow and SeparatorRow. The content is moved out, so the Row
    // must not be used afterwards.
    operator ControlRow() && { return std::move(row_); }

private:
    ControlRow row_;
};

// Popup rows travel as one string with a carriage return between them and none at the end. Code
// that adds rows to a joined string must therefore start with its own separator, as Delays does.
// An empty list gives an empty string.
QString Joined(const QStringList& rows) { return rows.join(QLatin1Char('\r')); }

// Both ends are included, and row i holds from + i. Numbers(-4, 4) gives nine rows with "0" at row
// 4, and Numbers(1, 10) has "1" at row 0, so a row number equals its value only when from is 0. If
// from is greater than to, the result is empty.
QString Numbers(int from, int to) {
    QStringList rows;
    for (int n = from; n <= to; ++n) rows << QString::number(n);
    return Joined(rows);
}

// The copyright text sizes: 7, 8, then the even sizes from 10 to 100.
QString CopyrightSizes() {
    QStringList rows{QStringLiteral("7"), QStringLiteral("8")};
    // Adds 46 sizes after the two written by hand, 48 rows in all. From row 2 on, row i holds 10 +
    // 2 * (i - 2), so row 10 is size 26.
    for (int size = 10; size <= 100; size += 2) rows << QString::number(size);
    return Joined(rows);
}

QString Transparencies() {
    QStringList rows;
    // Only "%1" is a place marker. The second percent sign has no digit after it, so arg() leaves
    // it as it is and 40 becomes "40 %". The loop gives eleven rows, and row i stands for i * 10
    // percent.
    for (int percent = 0; percent <= 100; percent += 10) rows << QStringLiteral("%1 %").arg(percent);
    return Joined(rows);
}

// The movie's seconds per picture: .5 to 10 by halves.
QString Durations() {
    QStringList rows;
    // Counting whole halves keeps the steps exact and gives 20 rows, where row i holds (i + 1) / 2
    // seconds. QString::number drops a zero fraction, so 2 halves give "1" and 3 give "1.5". The
    // first row is written by hand because number() would give "0.5" instead of ".5".
    for (int halves = 1; halves <= 20; ++halves)
        rows << (halves == 1 ? QStringLiteral(".5") : QString::number(halves / 2.0));
    return Joined(rows);
}

// Thirteen rows: 0 to 10, where row and value agree, then 20 at row 11 and 30 at row 12. The
// literal begins with a carriage return because the joined numbers do not end with one.
QString Delays() { return Numbers(0, 10) + QStringLiteral("\r20\r30"); }

QString Creators() {
    // Every row starts with a four-character code, a space and then a name in brackets. Four is
    // also the LimitText of EditCreator, the field beside this popup. The two rows with a
    // character outside ASCII go through fromUtf8 so that their bytes are decoded as UTF-8.
    return Joined({QStringLiteral("ogle (Picture Viewer)"), QStringLiteral("GKON (Graphic Converter)"),
                   QStringLiteral("MeSa (Adobe Image Ready)"), QString::fromUtf8("8BIM (Adobe® Photoshop)"),
                   QStringLiteral("MSIE (Internet Explorer)"), QString::fromUtf8("MOSS (Netscape Communicator™)")});
}

// Shared by PopupThumbsSize on page 2 and PopupThumbsSizeAll on page 6; the quality list below is
// likewise shared by the two image quality popups. The order here is the order of the popup rows,
// so inserting an entry shifts the later row numbers in both places.
const QList<TextSource> kSizeModes{larg, haut, max, Pourcentage};
const QList<TextSource> kQualities{TextQualityLeast, TextQualityLow, TextQualityMiddle, TextQualityHigh,
                                   TextQualityBest};

// The page buttons: caption and help tag, picture.
struct PageButton {
    TextSource text;
    // Called for its picture when one is wanted. The array below is set up at program start, and
    // calling DrawerPicture directly there would ask App for its resource folder before main() has
    // begun.
    PictureSource picture;
};
// The order is tied to the pages: entry i belongs to page i + 1, so entry 0 goes with the colour
// and text page 1 and entry 7 with the movie page 8. Reordering the entries means renumbering the
// page argument of the rows in MakeRows. More entries than kPageCount would not compile.
const PageButton kPageButtons[kPageCount] = {
    {StaticSettingsHTML, [] { return DrawerPicture(QStringLiteral("html.png")); }},
    {StaticSettingsIndex, [] { return DrawerPicture(QStringLiteral("indexpic.png")); }},
    {StaticSettingsImage, [] { return DrawerPicture(QStringLiteral("image.png")); }},
    {StaticSettingsPlugins, [] { return DrawerPicture(QStringLiteral("plugin.png")); }},
    {StaticSettingsFolders, [] { return DrawerPicture(QStringLiteral("folder.png")); }},
    {StaticSettingsMisc, [] { return DrawerPicture(QStringLiteral("tools.png")); }},
    {StaticSettingsCopyright, [] { return DrawerPicture(QStringLiteral("copyright.png")); }},
    {StaticSettingsQuicktime, [] { return DrawerPicture(QStringLiteral("quicktime.png")); }},
};

// Makes button i of the strip at the top of the drawer. The buttons are 36 wide and stand side by
// side, so button 7 covers 252 to 288 and eight of them fill the window's width exactly. The
// keyboard order is passed in because it does not follow from i: buttons 0 to 5 take 2 to 7, but 6
// and 7 take 12 and 13, after the controls for the named settings.
ControlRow PageButtonRow(int i, int tab) {
    return Row("FloatSettings.BevelSettings", "BevelSettings", 0, {36 * i, 15, 36, 48}, tab, 8)
        .Index(i)
        .Help(kPageButtons[i].text)
        .Text(kPageButtons[i].text)
        .Icon(kPageButtons[i].picture)
        .Set("CaptionPlacement", 4)
        .Set("IconAlign", 2)
        .Set("Bevel", 4)
        .Set("ButtonType", 2)
        .Set("TextFont", QStringLiteral("arial"))
        .On({"Action", "Open"});
}

// Members of one control array, told apart by index. Indexes 0 to 7 sit on page index + 1, and 8
// sits outside the panel. Most mark the foot of their page: on page 2 the last popup ends at 529 +
// 18 = 547 and its separator lies at 554. On page 7 the preview canvas still follows below the
// separator.
ControlRow SeparatorRow(int i, int page, QRect rect, int tab) {
    return Row("FloatSettings.SeparatorSettings", "SeparatorSettings", page, rect, tab).Index(i);
}

// clang-format off
std::vector<ControlRow> MakeRows() {
    // The events shared by most colour canvases: one to draw the colour and one to react to a
    // click. The list below serves the text fields that only report changes; fields that need more
    // events spell out their own.
    const QStringList swatch{"MouseDown", "Paint"};
    const QStringList field{"TextChange"};
    // The order of the rows is not the keyboard order, which is the number after the rectangle.
    // Those numbers may repeat between pages, as 1 does on pages 0, 1 and 7, but within one page
    // each is used once; keep that when adding a control. Label() holds only a name, so it may
    // point to a row further down, as the first popup does, but a misspelled name goes unnoticed
    // by the compiler.
    return {
        // ---- first group: the panel, the copyright and tool pages, the first colours
        Row("PagePanel", "TabPanelSection", 0, {0, 63, 288, 535}, 0).Set("LockBottom", true),
        Row("PopupMenu", "PopTextSizeCopyright", 7, {178, 213, 100, 18}, 0, 10).Set("InitialValue", CopyrightSizes()).On({"Change"}).Label("StaticTextCopyrightFontSize"),
        Row("PopupMenu", "PopFontCopyright", 7, {178, 157, 100, 18}, 1, 10).On({"Change"}).Label("StaticText18"),
        Row("Label", "StaticTextCopyrightFontSize", 7, {10, 214, 150, 18}, 2, 10).Text(StaticSizeCopyright),
        Row("Label", "StaticText18", 7, {10, 156, 150, 18}, 3, 10).Text(StaticFontCopyright),
        Row("Canvas", "CvCopyright", 7, {178, 242, 100, 18}, 4).On(swatch).Label("StaticText19"),
        Row("Label", "StaticText19", 7, {10, 242, 150, 18}, 5, 10).Text(StaticColorCopyright),
        Row("Label", "StaticText20", 7, {9, 270, 150, 18}, 6, 10).Text(StaticPositionCopyright),
        Row("PopupMenu", "PopPositionCopyright", 7, {177, 271, 100, 18}, 7, 10).Rows({TextWhereCopyrightUpLeft, TextWhereCopyrightUpMiddle, TextWhereCopyrightUpRight, TextWhereCopyrightDownLeft, TextWhereCopyrightDownMiddle, TextWhereCopyrightDownRight, TextWhereCopyrightMiddleMiddle}).On({"Change"}).Label("StaticText20"),
        Row("Label", "StaticText21", 7, {10, 130, 150, 18}, 8, 10).Text(StaticCopyright),
        Row("TextField", "EditCopyright", 7, {178, 129, 100, 18}, 9, 10).On({"LostFocus", "GotFocus", "TextChange"}).Label("StaticText21"),
        Row("TextField", "EditNomImages", 6, {178, 94, 100, 18}, 10, 10).Set("LimitText", 31).On({"LostFocus", "GotFocus", "DropObject", "Open"}).Label("PushRenommer"),
        Row("PushButton", "PushRenommer", 6, {10, 94, 150, 18}, 11, 11).Text(rename).On({"Action"}),
        Row("TextField", "EditCreator", 6, {178, 122, 75, 18}, 12, 10).Set("LimitText", 4).Set("Alignment", 2).On({"LostFocus", "GotFocus", "DropObject", "Open", "TextChange"}).Label("PushCreatorType"),
        Row("PopupMenu", "PopupMenuCreator", 6, {258, 122, 20, 18}, 13, 10).Set("InitialValue", Creators()).On({"Change"}).Label("PushCreatorType"),
        Row("PushButton", "PushCreatorType", 6, {10, 122, 150, 18}, 14, 11).Text(StaticCreatorType).On({"Action"}),
        Row("PushButton", "PushRemoveIcons", 6, {10, 210, 268, 18}, 15, 11).Text(StaticRemoveIcons).On({"Action"}),
        Row("PushButton", "PushAddIcons", 6, {10, 237, 268, 18}, 16, 11).Text(StaticAddIcons).On({"Action"}),
        Row("PushButton", "PushCopyright", 7, {10, 296, 268, 18}, 17, 10).Text(StaticAddCopyright).On({"Action"}),
        Row("EditFieldChiifres", "EditTailleAll", 6, {114, 309, 34, 23}, 18, 12).On({"LostFocus", "GotFocus", "TextChange"}).Label("StaticText7"),
        Row("UpDownArrows", "DimensionArrowsAll", 6, {156, 310, 13, 23}, 19).On({"Up", "Down"}).Label("StaticText7"),
        Row("Label", "StaticText7", 6, {9, 312, 78, 20}, 20, 10).Text(TextSizeConst),
        Row("PopupMenu", "PopupThumbsSizeAll", 6, {177, 312, 100, 20}, 21, 10).Rows(kSizeModes).On({"Change"}).Label("StaticText7"),
        Row("PushButton", "PushResizeAll", 6, {9, 371, 268, 17}, 22, 11).Text(StaticResizeAllImages).On({"Action"}),
        Row("PopupMenu", "PopupImageQualityAll", 6, {177, 342, 100, 18}, 23, 10).Rows(kQualities).On({"Change"}).Label("StaticText8"),
        Row("Label", "StaticText8", 6, {9, 342, 160, 18}, 24, 10).Text(TextImageQuality),
        Row("Canvas", "cvhtml", 1, {178, 100, 100, 18}, 25).On(swatch).Label("Checkhtml"),
        Row("Canvas", "cvText", 1, {178, 127, 100, 18}, 26).On(swatch).Label("CheckText"),
        Row("CheckBox", "CheckTitle", 2, {10, 95, 130, 18}, 27, 10).Text(StaticPageTitle).On({"Action"}),
        Row("Canvas", "CVLien", 1, {178, 154, 100, 18}, 28).On(swatch).Label("CheckLien"),

        // ---- second group: page colours, title and banner, the first index-page controls
        Row("Canvas", "CVLienVisit", 1, {178, 181, 100, 18}, 29).On(swatch).Label("CheckLienVisit"),
        Row("PopupMenu", "PopTextSize", 4, {178, 355, 100, 18}, 30, 10).Set("InitialValue", Numbers(-4, 4)).On({"Change"}).Label("StaticText11"),
        Row("Label", "StaticText11", 4, {10, 355, 150, 18}, 31, 10).Text(explicit13),
        Row("PopupMenu", "PopFont", 4, {178, 327, 100, 18}, 32, 10).On({"Change"}).Label("StaticText12"),
        Row("Label", "StaticText12", 4, {10, 327, 150, 18}, 33, 10).Text(explicit14),
        Row("CheckBox", "CheckHTMLinEntete", 1, {10, 397, 268, 18}, 34, 10).Text(StaticHTML).On({"Action"}),
        Row("Canvas", "CVLienActif", 1, {178, 208, 100, 18}, 35).On({"Paint", "MouseDown"}).Label("CheckLienActif"),
        Row("TextField", "EditTitle", 4, {178, 298, 100, 18}, 36, 10).On({"TextChange", "DropObject", "Open"}).Label("StaticText2"),
        Row("CheckBox", "Checkhtml", 1, {10, 100, 150, 18}, 37, 10).Text(StaticBackground).On({"Action"}),
        Row("CheckBox", "CheckLien", 1, {10, 154, 150, 18}, 38, 10).Text(StaticUnVisited).On({"Action"}),
        Row("CheckBox", "CheckLienVisit", 1, {10, 181, 150, 18}, 39, 10).Text(StaticVisited).On({"Action"}),
        Row("CheckBox", "CheckLienActif", 1, {10, 208, 150, 18}, 40, 10).Text(StaticColorLinkActif).On({"Action"}),
        Row("Canvas", "CvTitleColor", 4, {178, 385, 100, 18}, 41).On(swatch).Label("CheckTitleColor"),
        Row("CheckBox", "CheckTitleColor", 4, {10, 385, 150, 18}, 42, 10).Text(StaticTitleColor).On({"Action"}),
        Row("CheckBox", "CheckTitleAsBanner", 4, {10, 416, 268, 18}, 43, 10).Text(StaticInsertAsBanner).On({"Action"}),
        Row("CheckBox", "CheckText", 1, {10, 128, 150, 18}, 44, 10).Text(StaticTexte).On({"Action"}),
        Row("CheckBox", "CheckTitleBackGround", 4, {10, 473, 170, 18}, 45, 10).Text(StaticTitleBackgroundColor).On({"Action"}),
        Row("Canvas", "CvTitleBackground", 4, {178, 473, 100, 18}, 46).On(swatch).Label("CheckTitleBackGround"),
        Row("CheckBox", "CheckHTMLBackAsBannerBack", 4, {10, 444, 268, 18}, 47, 10).Text(StaticHTMLBackAsBannerBack).On({"Action"}),
        Row("BevelButton", "BevelEditContent", 1, {264, 276, 13, 13}, 48, 8).On({"Action"}).Label("StaticTextMetaContent"),
        Row("BevelButton", "BevelEditKeywords", 1, {264, 299, 13, 13}, 49, 8).On({"Action"}).Label("StaticTextMetaKeywords"),
        Row("BevelButton", "BevelEditHead", 1, {264, 322, 13, 13}, 50, 8).On({"Action"}).Label("StaticTextTabHead"),
        Row("BevelButton", "BevelEditHeader", 1, {264, 345, 13, 13}, 51, 8).On({"Action"}).Label("StaticTextEntete"),
        Row("BevelButton", "BevelEditFooter", 1, {264, 369, 13, 13}, 52, 8).On({"Action"}).Label("StaticTextPiedPage"),
        Row("CheckBox", "CheckThumbsInIndex", 2, {150, 151, 130, 18}, 53, 10).Text(StaticSettingsThumbnails).On({"Action"}),
        Row("CheckBox", "CheckThumbsTable", 2, {10, 391, 208, 18}, 54, 10).Text(ShowThumbsInTable).On({"Action"}),
        Row("Label", "StaticColumn", 2, {40, 418, 130, 17}, 55, 10).Text(Columns),
        Row("PopupMenu", "PopColumns", 2, {178, 418, 100, 18}, 56, 10).Set("InitialValue", Numbers(1, 10)).On({"Change"}).Label("StaticColumn"),
        Row("Label", "StaticText1", 2, {10, 269, 150, 18}, 57, 10).Text(BorderText),
        Row("PopupMenu", "PopBorder", 2, {178, 269, 100, 18}, 58, 10).Set("InitialValue", Numbers(0, 10)).On({"Change"}).Label("StaticText1"),

        // ---- third group: index page, backplane, picture pages
        Row("CheckBox", "CheckImagesAndTexts", 2, {10, 123, 130, 18}, 59, 10).Text(TextPutImagesName).On({"Action"}),
        Row("CheckBox", "CheckPutImageDimension", 2, {10, 149, 130, 18}, 60, 10).Text(TextPutImagesDimension).On({"Action"}),
        Row("CheckBox", "CheckPutFileSize", 2, {150, 95, 130, 18}, 61, 10).Text(TextPutFileSize).On({"Action"}),
        Row("Label", "StaticText3", 2, {40, 445, 130, 18}, 62, 10).Text(TextTableBorder),
        Row("PopupMenu", "PopTableBorder", 2, {178, 445, 100, 18}, 63, 10).Set("InitialValue", Numbers(0, 10)).On({"Change"}).Label("StaticText3"),
        Row("Label", "StaticText15", 2, {40, 473, 130, 18}, 64, 10).Text(TextPosInTable),
        Row("PopupMenu", "PopPosInTable", 2, {178, 473, 100, 18}, 65, 10).Rows({TextPosUp, TextPosMiddle, TextPosDown}).On({"Change"}).Label("StaticText15"),
        Row("TextField", "EditImagePage", 2, {250, 332, 28, 18}, 66, 10).Disabled().On(field).Label("CheckLimitImagePage"),
        Row("CheckBox", "CheckLimitImagePage", 2, {10, 332, 237, 18}, 67, 10).Text(StaticLimitImagePage).On({"Action"}),
        Row("PopupMenu", "PopWhereOpen", 2, {108, 301, 170, 18}, 68, 10).Rows({TextOpenLinkSelf, TextOpenLinkBlank, TextOpenLinkblankJAVAScript}).On({"Change"}).Label("StaticText4"),
        Row("Label", "StaticText4", 2, {10, 301, 89, 18}, 69, 10).Text(TextWhereOpen),
        Row("CheckBox", "CheckDescription", 2, {150, 123, 130, 19}, 70, 10).Text(TextPutDescription).On({"Action"}),
        Row("UpDownArrows", "DimensionArrows", 2, {152, 204, 13, 23}, 71).On({"Up", "Down"}).Label("StaticText30"),
        Row("PopupMenu", "PopupThumbsSize", 2, {178, 207, 100, 18}, 72, 10).Rows(kSizeModes).On({"Change"}).Label("StaticText30"),
        Row("PopupMenu", "PopupImageQuality", 2, {178, 240, 100, 18}, 73, 10).Rows(kQualities).On({"Change"}).Label("StaticText6"),
        Row("Label", "StaticText6", 2, {10, 240, 150, 17}, 74, 10).Text(TextImageQuality),
        Row("Label", "StaticText14", 2, {40, 501, 130, 18}, 75, 10).Text(TextCellPadding),
        Row("PopupMenu", "PopCellPadding", 2, {178, 501, 100, 18}, 76, 10).Set("InitialValue", Numbers(0, 10)).On({"Change"}).Label("StaticText14"),
        Row("Label", "StaticText16", 2, {40, 529, 130, 18}, 77, 10).Text(TextCellSpacing),
        Row("PopupMenu", "PopCellSpacing", 2, {178, 529, 100, 18}, 78, 10).Set("InitialValue", Numbers(0, 10)).On({"Change"}).Label("StaticText16"),
        Row("PopupMenu", "PopupBackPlanes", 4, {178, 209, 100, 18}, 79, 10).On({"Change"}).Label("StaticTextBack"),
        Row("Label", "StaticTextBack", 4, {10, 209, 150, 18}, 80, 10).Text(TextBackPlane),
        Row("CheckBox", "CheckBGFixed", 4, {10, 235, 268, 18}, 81, 10).Text(TextBGFixed).On({"Action"}),
        Row("PopupMenu", "PopupLinksInImageHTML", 3, {178, 310, 100, 22}, 82, 10).Rows({StaticNone, StaticLinksHaut, StaticLinksBas, StaticBothLinks}).On({"Change"}).Label("StaticText9"),
        Row("Label", "StaticText27", 3, {10, 396, 150, 18}, 86, 10).Text(TextImagesBorder),
        Row("PopupMenu", "PopImagesBorder", 3, {178, 395, 100, 22}, 87, 10).Set("InitialValue", Numbers(0, 10)).On({"Change"}).Label("StaticText27"),
        Row("CheckBox", "CheckImagesAndTextsInImage", 3, {10, 125, 130, 20}, 88, 10).Text(TextPutImagesName).On({"Action"}),
        Row("CheckBox", "CheckPutImageDimensionInImage", 3, {10, 152, 130, 18}, 89, 10).Text(TextPutImagesDimension).On({"Action"}),
        Row("CheckBox", "CheckPutFileSizeInImage", 3, {157, 98, 120, 18}, 90, 10).Text(TextPutFileSize).On({"Action"}),
        Row("CheckBox", "CheckDescriptionInImage", 3, {157, 126, 120, 18}, 91, 10).Text(TextPutDescription).On({"Action"}),

        // ---- fourth group: copyright transparency, picture-page title and link, decorations, page feet, folders
        Row("PopupMenu", "PopupCopyrightTransparency", 7, {178, 185, 100, 18}, 92, 10).Set("InitialValue", Transparencies()).On({"Change"}).Label("StaticTextCopyrightTransparency"),
        Row("Label", "StaticTextCopyrightTransparency", 7, {10, 186, 150, 18}, 93, 10).Text(StaticCopyrightTransparency),
        Row("CheckBox", "CheckBoxTitreImagesPages", 3, {10, 96, 130, 20}, 94, 10).Text(StaticPageTitle).On({"Action"}),
        Row("TextField", "EditCustomLinkFromImage", 3, {179, 365, 81, 22}, 96, 12).On(field).Label("StaticTextCustomLinkFromImage"),
        Row("BevelButton", "BevelEditPersonnalizedLink", 3, {264, 370, 13, 13}, 97, 8).On({"Action"}).Label("StaticTextCustomLinkFromImage"),
        Row("PopupMenu", "PopupCadres", 4, {178, 93, 100, 20}, 98, 10).On({"Change"}).Label("StaticTextCadre"),
        Row("Label", "StaticTextCadre", 4, {10, 93, 150, 18}, 99, 10).Text(TextFrame),
        Row("PopupMenu", "PopupNextPrevious", 4, {178, 123, 100, 20}, 100, 10).On({"Change"}).Label("StaticTextNextPrevious"),
        Row("PopupMenu", "PopupHome", 4, {178, 155, 100, 20}, 101, 10).On({"Change"}).Label("StaticTextHome"),
        Row("Label", "StaticTextNextPrevious", 4, {10, 123, 150, 18}, 102, 10).Text(TextNextPrevious),
        Row("Label", "StaticTextHome", 4, {10, 155, 150, 18}, 103, 10).Text(TextHome),
        Row("CheckBox", "CheckInsertTextWhenNoImage", 4, {10, 181, 268, 24}, 104, 10).Text(TextInsertTextWhenNoImage).On({"Action"}),
        SeparatorRow(1, 2, {0, 554, 288, 3}, 105),
        SeparatorRow(0, 1, {0, 583, 288, 3}, 106),
        SeparatorRow(5, 6, {0, 436, 288, 1}, 107),
        Row("Label", "StaticText2", 4, {10, 298, 150, 18}, 108, 10).Text(StaticPageTitle),
        SeparatorRow(2, 3, {0, 522, 288, 3}, 109),
        SeparatorRow(3, 4, {0, 501, 288, 3}, 110),
        Row("TextField", "EditFieldBackupFolder", 5, {180, 97, 80, 18}, 111, 10).On(field).Label("StaticTextBackupFolder"),
        Row("TextField", "EditFieldPictsFolder", 5, {180, 129, 80, 18}, 112, 10).On(field).Label("StaticTextPictsFolder"),
        Row("TextField", "EditFieldSkippedFolder", 5, {180, 161, 80, 18}, 113, 10).On(field).Label("StaticTextSkippedFolder"),
        Row("TextField", "EditFieldMiniFolder", 5, {180, 192, 80, 18}, 114, 10).On(field).Label("StaticTextMinisubdir"),
        Row("TextField", "EditFieldHTMLFolder", 5, {180, 224, 80, 18}, 115, 10).On(field).Label("StaticTextsubdir"),
        Row("TextField", "EditIndexFolder", 5, {180, 256, 80, 18}, 116, 10).On(field).Label("StaticIndexFolder"),
        Row("TextField", "EditIndexName", 5, {180, 288, 80, 18}, 117, 10).On(field).Label("StaticIndexPageName"),
        Row("BevelButton", "BevelSelectBackup", 5, {265, 100, 13, 13}, 118, 8).On({"Action"}).Label("StaticTextBackupFolder"),
        Row("BevelButton", "BevelSelectPicts", 5, {265, 132, 13, 13}, 119, 8).On({"Action"}).Label("StaticTextPictsFolder"),
        Row("BevelButton", "BevelSelectSkipped", 5, {265, 164, 13, 13}, 120, 8).On({"Action"}).Label("StaticTextSkippedFolder"),
        Row("BevelButton", "BevelSelectMini", 5, {265, 195, 13, 13}, 121, 8).On({"Action"}).Label("StaticTextMinisubdir"),
        Row("BevelButton", "BevelSelectHTML", 5, {265, 227, 13, 13}, 122, 8).On({"Action"}).Label("StaticTextsubdir"),

        // ---- fifth group: folder labels, headings, the slideshow rows
        Row("Label", "StaticTextBackupFolder", 5, {10, 97, 150, 18}, 123, 10).Text(TextBackupFolder),
        Row("Label", "StaticTextPictsFolder", 5, {10, 129, 150, 18}, 124, 10).Text(TextPictsFolder),
        Row("Label", "StaticTextSkippedFolder", 5, {10, 161, 150, 18}, 125, 10).Text(TextSkippedFolder),
        Row("Label", "StaticIndexPageName", 5, {10, 288, 150, 18}, 126, 10).Text(TextIndexName),
        Row("Label", "StaticTextMinisubdir", 5, {10, 192, 150, 18}, 127, 10).Text(StaticSettingsThumbnails),
        Row("Label", "StaticTextsubdir", 5, {10, 224, 150, 18}, 128, 10).Text(subdir),
        Row("BevelButton", "BevelEditIndexName", 5, {265, 291, 13, 13}, 129, 8).On({"Action"}).Label("StaticIndexPageName"),
        Row("BevelButton", "BevelSelectIndexFolder", 5, {265, 259, 13, 13}, 130, 8).On({"Action"}).Label("StaticIndexFolder"),
        Row("Label", "StaticIndexFolder", 5, {10, 256, 150, 18}, 131, 10).Text(TextIndexFolder),
        Row("EditFieldChiifres", "EditTaille", 2, {109, 204, 34, 23}, 132, 12).On(field).Label("StaticText30"),
        Row("CheckBox", "CheckBoxMakeSlideshow", 3, {10, 467, 268, 20}, 133, 10).Text(TextMakeSlideshow).On({"Action"}),
        Row("Label", "StaticHTMLSlideShowDelay", 3, {10, 497, 150, 15}, 134, 10).Text(TextHTMLSlideShowDelay),
        Row("PopupMenu", "PopupHTMLSlideShowDelay", 3, {178, 493, 100, 22}, 135, 10).Set("InitialValue", Delays()).On({"Change"}).Label("StaticHTMLSlideShowDelay"),
        Row("Label", "StaticText10", 1, {10, 247, 268, 17}, 136, 12).Text(TextHeadHeaderFooter).Bold(),
        Row("Label", "StaticText25", 2, {10, 68, 268, 20}, 137, 12).Text(TextIncludeInIndex).Bold(),
        Row("Label", "StaticText24", 4, {10, 272, 268, 18}, 138, 12).Text(TextTitleBanner).Bold(),
        Row("Label", "StaticText26", 1, {10, 68, 268, 20}, 139, 12).Text(TextHTMLColors).Bold(),
        Row("Label", "StaticText28", 2, {10, 366, 268, 20}, 140, 12).Text(TextThumbsTable).Bold(),
        Row("Label", "StaticText30", 2, {10, 207, 100, 18}, 141, 10).Text(StaticTextSize),
        Row("Label", "StaticText5", 6, {10, 68, 268, 17}, 142, 12).Text(StaticSettingsMisc).Bold(),
        Row("Label", "StaticText29", 3, {10, 75, 268, 18}, 143, 12).Text(TextIncludeInImage).Bold(),
        Row("Label", "StaticText33", 5, {10, 70, 268, 19}, 145, 12).Text(TextPersoFolders).Bold(),
        Row("Label", "StaticText35", 7, {10, 76, 268, 17}, 146, 12).Text(StaticAddCopyright).Bold(),
        Row("Label", "StaticText36", 6, {9, 282, 268, 18}, 147, 12).Text(StaticResizeAllImages).Bold(),
        SeparatorRow(4, 5, {0, 321, 288, 3}, 148),
        Row("Label", "StaticText13", 3, {10, 439, 268, 18}, 149, 12).Text(TextImageSlideshow).Bold(),
        Row("Separator", "Separator1", 1, {0, 237, 288, 1}, 150),
        Row("Label", "StaticText17", 2, {10, 177, 268, 20}, 151, 12).Text(TextThumbsOptions).Bold(),
        Row("Separator", "Separator2", 2, {0, 172, 288, 1}, 152),
        Row("Separator", "Separator3", 2, {0, 359, 288, 1}, 153),

        // ---- sixth group: picture pages, the title heading, HEAD and link texts, the copyright picture
        Row("Separator", "Separator5", 3, {0, 246, 288, 1}, 154),
        Row("Separator", "Separator6", 3, {0, 427, 288, 1}, 155),
        Row("Label", "StaticText22", 4, {10, 71, 268, 18}, 156, 12).Text(TextExternalPlugin).Bold(),
        Row("PopupMenu", "PopupRBIW", 3, {10, 280, 268, 22}, 157, 10).Rows({StaticPutImagesInNone, StaticPutImagesInHTML, StaticPutImagesInPHP, StaticPutImagesInASP, StaticPutInLightbox, StaticPutInLightbox2}).On({"Change"}).Label("StaticText31"),
        Row("Separator", "Separator8", 1, {0, 448, 288, 1}, 158),
        Row("Label", "StaticTextStringPrevious", 1, {10, 482, 160, 19}, 159, 10).Text(TextStringPrevious),
        Row("Label", "StaticTextStringNext", 1, {10, 507, 160, 19}, 160, 10).Text(TextStringNext),
        Row("Label", "StaticTextStringHome", 1, {10, 532, 160, 19}, 161, 10).Text(TextStringHome),
        Row("Label", "StaticTextStringSlideshow", 1, {10, 556, 160, 19}, 162, 10).Text(TextStringSlideshow),
        Row("TextField", "EditFieldStringPrevious", 1, {177, 485, 80, 18}, 163, 10).On(field).Label("StaticTextStringPrevious"),
        Row("TextField", "EditFieldStringNext", 1, {177, 508, 80, 18}, 164, 10).On(field).Label("StaticTextStringNext"),
        Row("TextField", "EditFieldStringHome", 1, {177, 534, 80, 18}, 165, 10).On(field).Label("StaticTextStringHome"),
        Row("TextField", "EditFieldStringSlideshow", 1, {177, 558, 80, 18}, 166, 10).On(field).Label("StaticTextStringSlideshow"),
        Row("Label", "StaticText23", 1, {10, 458, 268, 17}, 167, 12).Text(TextStringsCustomization).Bold(),
        Row("Label", "StaticTextMetaContent", 1, {10, 273, 160, 18}, 168, 10).Text(StaticMetaContent),
        Row("Label", "StaticTextMetaKeywords", 1, {10, 296, 160, 18}, 169, 10).Text(StaticMetaKeywords),
        Row("Label", "StaticTextTabHead", 1, {10, 319, 160, 18}, 170, 10).Set("Text", QStringLiteral("<HEAD>")),
        Row("Label", "StaticTextEntete", 1, {10, 342, 160, 18}, 171, 10).Text(StaticEntete),
        Row("TextField", "EditFieldMetaContent", 1, {178, 273, 80, 18}, 172, 10).On(field).Label("StaticTextMetaContent"),
        Row("TextField", "EditFieldMetaKeywords", 1, {178, 296, 80, 18}, 173, 10).On(field).Label("StaticTextMetaKeywords"),
        Row("TextField", "EditFieldHead", 1, {178, 319, 80, 18}, 174, 10).On(field).Label("StaticTextTabHead"),
        Row("TextField", "EditFieldEntete", 1, {178, 342, 80, 18}, 175, 10).On(field).Label("StaticTextEntete"),
        Row("Label", "StaticTextPiedPage", 1, {10, 365, 160, 18}, 176, 10).Text(StaticPiedPage),
        Row("TextField", "EditFieldPiedPage", 1, {178, 365, 80, 18}, 177, 10).On(field).Label("StaticTextPiedPage"),
        Row("BevelButton", "BevelEditStringPrevious", 1, {264, 488, 13, 13}, 178, 8).On({"Action"}).Label("StaticTextStringPrevious"),
        Row("BevelButton", "BevelEditStringNext", 1, {264, 512, 13, 13}, 179, 8).On({"Action"}).Label("StaticTextStringNext"),
        Row("BevelButton", "BevelEditStringHome", 1, {264, 537, 13, 13}, 180, 8).On({"Action"}).Label("StaticTextStringHome"),
        Row("BevelButton", "BevelEditStringSlideshow", 1, {264, 562, 13, 13}, 181, 8).On({"Action"}).Label("StaticTextStringSlideshow"),
        Row("PopupMenu", "PopupCopyrightPicture", 7, {177, 100, 100, 18}, 182, 10).On({"Change"}).Label("StaticTextCopyrightPicture"),
        Row("Label", "StaticTextCopyrightPicture", 7, {9, 101, 150, 18}, 183, 10).Text(StaticCopyrightPicture),

        // ---- seventh group: the movie page, feet of pages, picture-page links, the folder and page buttons
        Row("PopupMenu", "PopupMenuDuration", 8, {180, 111, 80, 18}, 184, 10).Set("InitialValue", Durations()).On({"Change"}).Label("StaticText39"),
        Row("EditFieldChiifres", "EditFramePerEffect", 8, {182, 146, 80, 18}, 185, 10).Set("Text", QStringLiteral("10")).On(field).Label("StaticText40"),
        Row("Label", "StaticText38", 8, {9, 76, 268, 19}, 186, 12).Set("Text", QStringLiteral("Quicktime export")).Bold(),
        Row("Label", "StaticText39", 8, {10, 112, 150, 18}, 187, 10).Text(StaticQuicktimeDuration),
        Row("Label", "StaticText40", 8, {10, 146, 150, 18}, 188, 10).Text(StaticQuicktimeFramePerEffect),
        SeparatorRow(6, 7, {0, 331, 288, 1}, 189),
        Row("PushButton", "PushButtonQuicktime1", 8, {9, 170, 252, 19}, 190, 12).Text(QuicktimeExport).On({"Action"}),
        SeparatorRow(7, 8, {0, 201, 288, 1}, 191),
        Row("Separator", "Separateur", 6, {0, 271, 288, 1}, 192),
        Row("Separator", "Separator9", 4, {0, 261, 288, 4}, 193),
        Row("Label", "StaticText37", 6, {9, 180, 268, 18}, 194, 12).Text(StaticIcons).Bold(),
        Row("Separator", "Separateur1", 6, {0, 169, 288, 1}, 195),
        Row("PushButton", "PushRestoreAllImages", 6, {9, 400, 268, 17}, 196, 11).Text(StaticRestoreAllImages).On({"Action"}),
        Row("CheckBox", "CheckImagesAsIndex", 1, {10, 421, 268, 18}, 1, 10).Text(StaticmagesAsIndex).On({"Action"}),
        Row("Canvas", "CanvasPreviewCopyright", 7, {9, 344, 268, 230}, 190).On({"Paint"}).Label("StaticText35"),
        Row("Separator", "Separator10", 3, {0, 182, 288, 1}, 158),
        Row("Label", "StaticText31", 3, {10, 253, 268, 18}, 144, 12).Text(TextImageHTML).Bold(),
        Row("Label", "StaticText32", 3, {9, 190, 268, 18}, 159, 12).Text(TextImageResize).Bold(),
        Row("CheckBox", "CheckBoxResizeImagesWhileAll", 3, {10, 207, 267, 29}, 160, 10).Text(StaticImageResize).On({"Action"}),
        Row("Label", "StaticText9", 3, {10, 308, 150, 17}, 161, 10).Text(StaticLinksInImageHTML),
        Row("Label", "StaticTextLinkFromImage", 3, {10, 337, 150, 17}, 162, 10).Text(StaticLinksOnImages),
        Row("Label", "StaticTextCustomLinkFromImage", 3, {10, 363, 150, 20}, 163, 10).Text(StaticLinkToPersonnalized),
        Row("PopupMenu", "PopupLinksOnImages", 3, {178, 338, 100, 22}, 164, 10).Rows({StaticNone, StaticLinkToPrevious, StaticLinkToNext, StaticLinkToHome, StaticLinkToImage, StaticLinkToOriginal, StaticLinkToPersonnalized}).On({"Change"}).Label("StaticTextLinkFromImage"),
        Row("BevelButton", "BevelReveal", 0, {0, -1, 288, 16}, 1, 10).Text(StaticFolderIs).Set("CaptionAlign", 0).Bold().On({"Action"}),
        PageButtonRow(0, 2),
        PageButtonRow(1, 3),
        PageButtonRow(2, 4),
        PageButtonRow(3, 5),
        PageButtonRow(4, 6),
        PageButtonRow(5, 7),

        // ---- eighth group: the named settings, the last page buttons
        Row("PopupMenu", "PopupSettings", 0, {9, 615, 207, 20}, 8, 12).Text(DrawerSettingsTemplate).AtBottom().On({"Change"}),
        Row("BevelButton", "BevelRemoveSettings", 0, {258, 614, 22, 22}, 9, 10).Help(HelpRemoveSettings).AtBottom().Disabled().Set("Caption", QString()).Set("IconAlign", 1).On({"Action", "Open"}),
        Row("BevelButton", "BevelSaveSettings", 0, {225, 614, 22, 22}, 10, 10).Help(HelpSaveSettings).Icon([] { return DrawerPicture(QStringLiteral("disk.png")); }).AtBottom().Disabled().Set("Caption", QString()).Set("IconAlign", 1).Set("HasBackColor", true).Set("BackColor", QColor(0, 0, 0)).On({"Action"}),
        SeparatorRow(8, 0, {0, -188, 288, 1}, 11),
        PageButtonRow(6, 12),
        PageButtonRow(7, 13),
        Row("Separator", "Separator7", 0, {500, 371, 288, 1}, 14),
    };
}
// clang-format on

// ---------------------------------------------------------------- designer lists

bool IsDigitsField(const QString& kind) { return kind == QLatin1String("EditFieldChiifres"); }

// The kind a row's class derives from (the array classes' bases).
QString BaseKind(const ControlRow& row) {
    // Only the choice of default values goes by the base kind. DesignerBytes passes on row.kind
    // unchanged, so the array class keeps its own name there.
    if (row.kind == QLatin1String("FloatSettings.BevelSettings")) return QStringLiteral("BevelButton");
    if (row.kind == QLatin1String("FloatSettings.SeparatorSettings")) return QStringLiteral("Separator");
    return row.kind;
}

// The values of the kind that follow the entries every control has.
PropertyList KindValues(const QString& kind) {
    const QColor black(0, 0, 0), white(255, 255, 255);
    // The text size is missing here on purpose of the design: no property list carries it, so it
    // travels in ControlRow::textSize and FactoryRow has to copy it.
    const PropertyList font{
        {"TextFont", QStringLiteral("System")}, {"Bold", false}, {"Italic", false}, {"Underline", false}};
    const PropertyList data{{"DataSource", QString()}, {"DataField", QString()}};
    // The panel's page count comes from the same constant as the array of page buttons, so the two
    // stay in step. The LockBottom that its row sets is added to the default LockTop, which ties
    // the panel to both edges.
    if (kind == QLatin1String("PagePanel")) return {{"PanelCount", kPageCount}, {"Value", 0}};
    if (kind == QLatin1String("Label"))
        return font +
               PropertyList{{"TextAlign", 0},
                            {"TextColor", black},
                            {"Multiline", false},
                            {"Selectable", false},
                            {"Transparent", false}} +
               data;
    // The zero for LimitText is only the default. EditNomImages replaces it with 31 and
    // EditCreator with 4 through Set().
    if (kind == QLatin1String("TextField") || IsDigitsField(kind)) {
        PropertyList values = font + PropertyList{{"Text", QString()},   {"Border", true},
                                                  {"Password", false},   {"UseFocusRing", true},
                                                  {"TextColor", black},  {"BackColor", white},
                                                  {"Format", QString()}, {"CueText", QString()},
                                                  {"Mask", QString()},   {"ReadOnly", false},
                                                  {"LimitText", 0},      {"AcceptTabs", false},
                                                  {"Alignment", 0},      {"AutomaticallyCheckSpelling", false}} +
                              data;
        return values;
    }
    if (kind == QLatin1String("CheckBox")) return font + PropertyList{{"State", 0}, {"Value", false}} + data;
    if (kind == QLatin1String("PopupMenu"))
        return font + PropertyList{{"InitialValue", QString()}, {"ListIndex", 0}} + data;
    if (kind == QLatin1String("PushButton"))
        return font + PropertyList{{"Default", false}, {"Cancel", false}, {"ButtonStyle", 0}};
    // The caption "..." is what the small 13 by 13 edit and select buttons show, since their rows
    // name no text. A button that should show none must clear it, which is why the two buttons for
    // the named settings set Caption to an empty string.
    if (kind == QLatin1String("BevelButton"))
        return font + PropertyList{{"Caption", QStringLiteral("...")},
                                   {"CaptionAlign", 3},
                                   {"CaptionPlacement", 1},
                                   {"CaptionDelta", 0},
                                   {"IconAlign", 0},
                                   {"IconDX", 0},
                                   {"IconDY", 0},
                                   {"Bevel", 0},
                                   {"HasMenu", 0},
                                   {"HasBackColor", false},
                                   {"BackColor", black},
                                   {"TextColor", black},
                                   {"Value", false},
                                   {"MenuValue", 0},
                                   {"ButtonType", 0},
                                   {"AcceptFocus", false}};
    if (kind == QLatin1String("Canvas"))
        return {{"UseFocusRing", true},
                {"AcceptFocus", false},
                {"AcceptTabs", false},
                {"DoubleBuffer", false},
                {"EraseBackground", true}};
    if (kind == QLatin1String("UpDownArrows")) return {{"AcceptFocus", false}};
    // Any kind not named above also ends here, so a new kind without a branch gets just the
    // entries common to all controls and no error.
    return {};  // Separator
}

// Takes out every entry of that name and leaves the order of the others alone. A name that is not
// in the list changes nothing, so callers need not check first.
void Remove(PropertyList& list, const char* name) {
    list.removeIf([name](const Property& p) { return p.name == QLatin1String(name); });
}

// Built on the first call and kept until the program ends; the language makes that first call safe
// between threads. The vector must not grow or shrink afterwards, because Find returns pointers
// into it and Rows a view of it. The first call must also come after this file's constants are set
// up, so not from a static initializer elsewhere.
std::vector<ControlRow>& AllRows() {
    static std::vector<ControlRow> rows = MakeRows();
    return rows;
}

}  // namespace

// A view, not a copy: callers can read the rows but not change them, and the view stays valid as
// long as the table does.
std::span<const ControlRow> Rows() { return AllRows(); }

// Name and index must both match, because the eight page buttons share one name and so do the nine
// array separators. Controls outside these arrays never call Index() and are found by the index
// that a ControlRow starts with. The result belongs to the table and must not be deleted; it is
// null when nothing matches.
const ControlRow* Find(const QString& name, qint32 index) {
    for (const ControlRow& row : AllRows())
        if (row.name == name && row.index == index) return &row;
    return nullptr;
}

// Builds the list in fixed steps: entries common to all controls, values of the kind, the
// reordering for digits-only fields, the row's own values, and last the removal of what is
// supplied in code. The removal has to stay last, or a value given with Set() could bring back an
// entry that was taken out.
PropertyList DesignerList(const ControlRow& row) {
    const QString kind = BaseKind(row);
    const QRect& r = row.geometry;
    // LockTop is true and LockBottom false for every control to begin with. That is why AtBottom()
    // has to set both: setting LockBottom alone would leave the control tied to the top edge as
    // well.
    PropertyList list{
        {"Name", row.name},           {"Index", row.index},   {"Left", r.left()},          {"Top", r.top()},
        {"Width", r.width()},         {"Height", r.height()}, {"LockLeft", true},          {"LockTop", true},
        {"LockRight", false},         {"LockBottom", false},  {"TabPanelIndex", row.page}, {"TabIndex", row.tabIndex},
        {"InitialParent", row.parent}};
    // Labels and the page panel take no keyboard focus of their own.
    if (kind != QLatin1String("Label") && kind != QLatin1String("PagePanel")) list.append({"TabStop", true});
    // Comes after TabStop, so for labels and the panel these entries directly follow
    // InitialParent.
    list += PropertyList{{"Enabled", true}, {"Visible", true}, {"AutoDeactivate", true}, {"HelpTag", QString()}};
    list += KindValues(kind);
    if (IsDigitsField(kind)) {
        // The digits-only fields list these five first.
        const char* first[] = {"CueText", "AutomaticallyCheckSpelling", "TabStop", "TabIndex", "Name"};
        // Collects the five entries in the order of the names above, after which the remaining
        // ones follow in their old order. This runs before the row's own values are applied, so
        // those find their entry at its new position.
        PropertyList head;
        for (const char* name : first) {
            // The value must be read before the entry is removed in the next step, since ValueOf
            // looks it up in the same list.
            head.append({QString::fromLatin1(name), controls::ValueOf(list, QString::fromLatin1(name))});
            Remove(list, name);
        }
        list = head + list;
    }
    // The row's own values.
    for (const Property& own : row.properties) {
        // A value already in the list is replaced where it stands, so the order does not change.
        // For BevelSaveSettings this turns LockTop to false, LockBottom to true and Enabled to
        // false in place. A name not found goes to the end: the "<HEAD>" label sets Text, which
        // KindValues does not list for labels, so Text becomes its last entry.
        auto it = std::find_if(list.begin(), list.end(), [&](const Property& p) { return p.name == own.name; });
        if (it != list.end())
            it->value = own.value;
        else
            list.append(own);
    }
    // What the code sets is not listed.
    if (row.caption) {
        // Applies when the row has a localized text, which FactoryRow passes on separately. Labels
        // given a fixed text with Set(), such as "<HEAD>", have no caption source and so keep
        // their Text entry.
        Remove(list, "Caption");
        if (kind == QLatin1String("Label")) Remove(list, "Text");
    }
    if (row.helpTag) Remove(list, "HelpTag");
    // Popups with fixed rows, such as the number lists, leave row.rows empty and keep their joined
    // InitialValue.
    if (!row.rows.isEmpty()) Remove(list, "InitialValue");
    return list;
}

// The list is built from the base kind's values but written under the row's own kind, so
// FactoryRow has to read it back with row.kind as well.
QByteArray DesignerBytes(const ControlRow& row) { return controls::WritePropertyList(DesignerList(row), row.kind); }

PropertyList WindowList() {
    // The table's rectangles depend on this size. The width of 288 matches the page panel and the
    // eight page buttons of 36 each. In the height of 646 the panel ends at 598 and the popup for
    // the named settings covers 615 to 635.
    return {{"Frame", 10},
            {"Width", 288},
            {"Height", 646},
            {"Resizeable", false},
            {"LiveResize", false},
            {"MinWidth", 64},
            {"MinHeight", 64},
            {"MaxWidth", 32000},
            {"MaxHeight", 32000},
            {"Title", QString()},
            {"CloseButton", true},
            {"MaximizeButton", false},
            {"MinimizeButton", false},
            {"Composite", true},
            {"HasBackColor", false},
            {"BackColor", QColor(255, 255, 255)},
            {"Visible", true},
            {"FullScreen", false},
            {"MenuBarVisible", true},
            {"Placement", 0},
            {"MacProcID", 0}};
}

QByteArray WindowBytes() { return controls::WritePropertyList(WindowList(), QStringLiteral("Window")); }

// Makes a control the long way round, by writing the row's designer bytes and reading them again,
// so the result reflects what the bytes hold and not just the table. The error pointer is handed
// to the reader and not examined here: the fields below are filled in either way, so the caller
// has to look at it.
ControlRow FactoryRow(const ControlRow& row, QString* error) {
    ControlRow made = ControlRow::FromPropertyList(row.kind, DesignerBytes(row), error);
    // These seven fields have no entry in the property list, or had it removed by DesignerList, so
    // they are copied from the table row. A new ControlRow field that DesignerList does not write
    // must be added here too, or it is lost on the way.
    made.caption = row.caption;
    made.helpTag = row.helpTag;
    made.rows = row.rows;
    made.icon = row.icon;
    made.textSize = row.textSize;
    made.events = row.events;
    made.label = row.label;
    return made;
}

// Reads the file anew on each call and keeps nothing, so a caller that needs a picture often
// should hold on to it. Every failure, from a missing folder to a file that cannot be decoded,
// gives a null QImage and no message.
QImage DrawerPicture(const QString& fileName) {
    const QString folder = App::Instance().ResourcesFolder();
    // Without this check the path would become "/" plus the file name and point to the root of the
    // disk.
    if (folder.isEmpty()) return {};
    const std::unique_ptr<QFile> file =
        framework::OpenRegularQFile(folder + QLatin1Char('/') + fileName, framework::kMaxPictureBytes);
    if (!file) return {};
    // The reader only borrows the file. It is declared after the file and so destroyed before it,
    // which keeps the device open for as long as the reader may use it.
    QImageReader reader(file.get());
    return reader.read();
}

}  // namespace FloatSettingsForm
