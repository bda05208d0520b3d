// The drawer's form against its design: a sample of every page (name, class,
// page, place, keyboard order, text size, caption and rows), the controls
// counted by class and by page, the two control arrays, the order in which
// the controls are made, their accessors and the handlers their events go to.
#include "DrawerTestSupport.h"
#include "settings/RizadiStrings.h"
#include "controls/FormControls.h"
#include "framework/Failure.h"
#include "support/AccessibleCheck.h"
#include "support/TestSupport.h"
#include "windows/drawer/FloatSettingsForm.h"

#include <QMap>
#include <QSet>

#include <map>

namespace {

// The designer's class of a control made by the drawer.
QString DesignerClass(const QWidget* w) {
    // The first match wins, so a derived class has to be asked for before its base.
    // EditFieldChiifres stands ahead of QLineEdit for that reason: the other way round, EditTaille
    // would come back as "TextField", and both the sample and the counts by class would be off.
    if (qobject_cast<const QStackedWidget*>(w)) return "PagePanel";
    if (qobject_cast<const controls::UpDownArrows*>(w)) return "UpDownArrows";
    if (qobject_cast<const EditFieldChiifres*>(w)) return "EditFieldChiifres";
    if (qobject_cast<const QLineEdit*>(w)) return "TextField";
    if (qobject_cast<const QComboBox*>(w)) return "PopupMenu";
    if (qobject_cast<const QCheckBox*>(w)) return "CheckBox";
    if (qobject_cast<const QPushButton*>(w)) return "PushButton";
    if (qobject_cast<const controls::BevelButton*>(w)) return "BevelButton";
    if (qobject_cast<const controls::Canvas*>(w)) return "Canvas";
    if (qobject_cast<const QLabel*>(w)) return "Label";
    // QStackedWidget and QLabel are QFrames too, but they have returned by now. The shape test
    // keeps other frames from passing as separators; they fall through to "?", a class missing
    // from the expected counts, so a control of an unlisted kind fails the count test.
    if (auto* frame = qobject_cast<const QFrame*>(w); frame && frame->frameShape() == QFrame::HLine) return "Separator";
    return "?";
}

// 1 to 8 for a page of the panel, 0 for the drawer itself.
int PageOf(const QWidget* w) { return controls::TabPanelIndex(w) + 1; }

// The pixels a designer text size is drawn at.
int Pixels(int designerSize) {
    // at() throws std::out_of_range for a size that is not listed, so a row of kSample with a new
    // text size needs an entry here first. Size 0 must not be passed in; the caller filters it
    // out.
    const std::map<int, int> pixels{{8, 9}, {10, 11}, {11, 12}, {12, 13}};
    return pixels.at(designerSize);
}

// The list is empty both for a popup without rows and for a widget that is not a popup, so callers
// pass popups only.
QStringList RowsOf(const QWidget* w) {
    QStringList rows;
    if (auto* popup = qobject_cast<const QComboBox*>(w))
        for (int i = 0; i < popup->count(); ++i) rows << popup->itemText(i);
    // Rows keep the popup's own order, which the comparisons rely on.
    return rows;
}

// Reads the text through the Qt base classes, so one cast serves several designer classes.
QString CaptionOf(const QWidget* w) {
    if (auto* label = qobject_cast<const QLabel*>(w)) return label->text();
    // QAbstractButton covers push buttons and check boxes, and the bevel buttons as well, whose
    // captions such as "Folder : " are expected in the sample.
    if (auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text();
    if (auto* field = qobject_cast<const QLineEdit*>(w)) return field->text();
    // Popups, canvases, separators and arrows end here. A null QString compares equal to an empty
    // one, so their rows in kSample carry "" as caption.
    return {};
}

// Reads a list with one name per line from the test data. Empty parts are dropped, so a newline at
// the end of the file does not add an empty name that would break the comparison with a list of
// names.
QStringList Lines(const QString& file) {
    return QString::fromUtf8(testsupport::readFile(testsupport::testDataPath(file))).split('\n', Qt::SkipEmptyParts);
}

// One row of the sample. Name and index together find the control; the other fields are what it is
// then compared with.
struct Expected {
    const char* name;
    // The place within a control array, or No for a control that stands alone. SeparatorSettings
    // occurs several times in the sample and is told apart by this alone.
    qint32 index;
    // Has to be spelled exactly as DesignerClass returns it.
    const char* designerClass;
    int page;
    // Left, top, width and height, as controls::FormRect gives them. A place may lie outside the
    // form: Separator7 starts at x 500 although the form is 288 wide.
    QRect rect;
    // Compared with the control's "TabIndex" property. Values repeat between pages: BevelReveal on
    // the drawer and CheckImagesAsIndex on page 1 both have 1.
    int tab;
    int textSize;  // designer points; 0 for none
    // Held as UTF-8 and decoded before comparing, which matters for texts with accents such as
    // "Tamaño".
    const char* caption;
};

// Marks the rows of controls outside an array. It has to be the very value the lookup takes for
// "no index", since it is handed on to Control() unchanged.
constexpr qint32 No = controls::kNoIndex;

// clang-format off
const Expected kSample[] = {
    // the drawer itself
    {"TabPanelSection", No, "PagePanel", 0, {0, 63, 288, 535}, 0, 0, ""},
    {"BevelReveal", No, "BevelButton", 0, {0, -1, 288, 16}, 1, 10, "Folder : "},
    {"BevelSettings", 3, "BevelButton", 0, {108, 15, 36, 48}, 5, 8, "Plugins"},
    {"BevelSettings", 6, "BevelButton", 0, {216, 15, 36, 48}, 12, 8, "Copyright"},
    {"PopupSettings", No, "PopupMenu", 0, {9, 615, 207, 20}, 8, 12, ""},
    {"BevelRemoveSettings", No, "BevelButton", 0, {258, 614, 22, 22}, 9, 10, ""},
    {"BevelSaveSettings", No, "BevelButton", 0, {225, 614, 22, 22}, 10, 10, ""},
    {"SeparatorSettings", 8, "Separator", 0, {0, -188, 288, 1}, 11, 0, ""},
    {"Separator7", No, "Separator", 0, {500, 371, 288, 1}, 14, 0, ""},
    // page 1, HTML
    {"StaticText26", No, "Label", 1, {10, 68, 268, 20}, 139, 12, "HTML colors"},
    {"cvhtml", No, "Canvas", 1, {178, 100, 100, 18}, 25, 0, ""},
    {"CheckText", No, "CheckBox", 1, {10, 128, 150, 18}, 44, 10, "Text"},
    {"BevelEditFooter", No, "BevelButton", 1, {264, 369, 13, 13}, 52, 8, "..."},
    {"StaticTextTabHead", No, "Label", 1, {10, 319, 160, 18}, 170, 10, "<HEAD>"},
    {"EditFieldMetaContent", No, "TextField", 1, {178, 273, 80, 18}, 172, 10, ""},
    {"CheckImagesAsIndex", No, "CheckBox", 1, {10, 421, 268, 18}, 1, 10, "Use the same for the images.html pages"},
    {"EditFieldStringSlideshow", No, "TextField", 1, {177, 558, 80, 18}, 166, 10, ""},
    {"SeparatorSettings", 0, "Separator", 1, {0, 583, 288, 3}, 106, 0, ""},
    // page 2, Index
    {"CheckTitle", No, "CheckBox", 2, {10, 95, 130, 18}, 27, 10, "Pages title"},
    {"StaticColumn", No, "Label", 2, {40, 418, 130, 17}, 55, 10, "Nombre de colonnes"},
    {"PopColumns", No, "PopupMenu", 2, {178, 418, 100, 18}, 56, 10, ""},
    {"EditImagePage", No, "TextField", 2, {250, 332, 28, 18}, 66, 10, ""},
    {"DimensionArrows", No, "UpDownArrows", 2, {152, 204, 13, 23}, 71, 0, ""},
    {"PopupImageQuality", No, "PopupMenu", 2, {178, 240, 100, 18}, 73, 10, ""},
    {"EditTaille", No, "EditFieldChiifres", 2, {109, 204, 34, 23}, 132, 12, ""},
    {"SeparatorSettings", 1, "Separator", 2, {0, 554, 288, 3}, 105, 0, ""},
    // page 3, Image
    {"PopupLinksInImageHTML", No, "PopupMenu", 3, {178, 310, 100, 22}, 82, 10, ""},
    {"CheckPutFileSizeInImage", No, "CheckBox", 3, {157, 98, 120, 18}, 90, 10, "Files sizes"},
    {"EditCustomLinkFromImage", No, "TextField", 3, {179, 365, 81, 22}, 96, 12, ""},
    {"PopupHTMLSlideShowDelay", No, "PopupMenu", 3, {178, 493, 100, 22}, 135, 10, ""},
    {"PopupRBIW", No, "PopupMenu", 3, {10, 280, 268, 22}, 157, 10, ""},
    {"CheckBoxResizeImagesWhileAll", No, "CheckBox", 3, {10, 207, 267, 29}, 160, 10, "Resize all images while creating pages (as in Tools tab)"},
    {"PopupLinksOnImages", No, "PopupMenu", 3, {178, 338, 100, 22}, 164, 10, ""},
    {"Separator10", No, "Separator", 3, {0, 182, 288, 1}, 158, 0, ""},
    // page 4, Plugins
    {"PopupCadres", No, "PopupMenu", 4, {178, 93, 100, 20}, 98, 10, ""},
    {"CheckInsertTextWhenNoImage", No, "CheckBox", 4, {10, 181, 268, 24}, 104, 10, "Insert text links (previous, next, index) only when no image is selected"},
    {"PopupBackPlanes", No, "PopupMenu", 4, {178, 209, 100, 18}, 79, 10, ""},
    {"EditTitle", No, "TextField", 4, {178, 298, 100, 18}, 36, 10, ""},
    {"PopTextSize", No, "PopupMenu", 4, {178, 355, 100, 18}, 30, 10, ""},
    {"CheckTitleBackGround", No, "CheckBox", 4, {10, 473, 170, 18}, 45, 10, "Banner background color"},
    {"CvTitleBackground", No, "Canvas", 4, {178, 473, 100, 18}, 46, 0, ""},
    {"CheckHTMLBackAsBannerBack", No, "CheckBox", 4, {10, 444, 268, 18}, 47, 10, "Use HTML background as banner's"},
    {"Separator9", No, "Separator", 4, {0, 261, 288, 4}, 193, 0, ""},
    // page 5, Folders
    {"StaticText33", No, "Label", 5, {10, 70, 268, 19}, 145, 12, "Custom folders"},
    {"EditFieldBackupFolder", No, "TextField", 5, {180, 97, 80, 18}, 111, 10, ""},
    {"BevelSelectHTML", No, "BevelButton", 5, {265, 227, 13, 13}, 122, 8, "..."},
    {"BevelEditIndexName", No, "BevelButton", 5, {265, 291, 13, 13}, 129, 8, "..."},
    {"StaticIndexFolder", No, "Label", 5, {10, 256, 150, 18}, 131, 10, "Index file(s)"},
    {"SeparatorSettings", 4, "Separator", 5, {0, 321, 288, 3}, 148, 0, ""},
    // page 6, Tools
    {"EditNomImages", No, "TextField", 6, {178, 94, 100, 18}, 10, 10, ""},
    {"PushRenommer", No, "PushButton", 6, {10, 94, 150, 18}, 11, 11, "Rename images"},
    {"EditCreator", No, "TextField", 6, {178, 122, 75, 18}, 12, 10, ""},
    {"PopupMenuCreator", No, "PopupMenu", 6, {258, 122, 20, 18}, 13, 10, ""},
    {"EditTailleAll", No, "EditFieldChiifres", 6, {114, 309, 34, 23}, 18, 12, ""},
    {"DimensionArrowsAll", No, "UpDownArrows", 6, {156, 310, 13, 23}, 19, 0, ""},
    {"StaticText7", No, "Label", 6, {9, 312, 78, 20}, 20, 10, "Tamaño"},
    {"PushRestoreAllImages", No, "PushButton", 6, {9, 400, 268, 17}, 196, 11, "Restore all originals"},
    {"SeparatorSettings", 5, "Separator", 6, {0, 436, 288, 1}, 107, 0, ""},
    // page 7, Copyright
    {"PopTextSizeCopyright", No, "PopupMenu", 7, {178, 213, 100, 18}, 0, 10, ""},
    {"PopPositionCopyright", No, "PopupMenu", 7, {177, 271, 100, 18}, 7, 10, ""},
    {"PushCopyright", No, "PushButton", 7, {10, 296, 268, 18}, 17, 10, "Add Copyright to the images"},
    {"PopupCopyrightTransparency", No, "PopupMenu", 7, {178, 185, 100, 18}, 92, 10, ""},
    {"CanvasPreviewCopyright", No, "Canvas", 7, {9, 344, 268, 230}, 190, 0, ""},
    {"SeparatorSettings", 6, "Separator", 7, {0, 331, 288, 1}, 189, 0, ""},
    // page 8, Quicktime
    {"PopupMenuDuration", No, "PopupMenu", 8, {180, 111, 80, 18}, 184, 10, ""},
    {"EditFramePerEffect", No, "EditFieldChiifres", 8, {182, 146, 80, 18}, 185, 10, "10"},
    {"StaticText38", No, "Label", 8, {9, 76, 268, 19}, 186, 12, "Quicktime export"},
    {"PushButtonQuicktime1", No, "PushButton", 8, {9, 170, 252, 19}, 190, 12, "Quicktime export"},
    {"SeparatorSettings", 7, "Separator", 8, {0, 201, 288, 1}, 191, 0, ""},
};
// clang-format on

using FloatSettingsFormTest = DrawerTest;

// Looks up each row of kSample by name and index and compares the control with it field by field.
// A new row is tested without any change here.
TEST_F(FloatSettingsFormTest, ASampleOfEveryPageStandsAsDesigned) {
    for (const Expected& e : kSample) {
        // Names the row in a failure message, with the index for array members:
        // "BevelSettings(3)", but plain "PopColumns".
        const std::string what = std::string(e.name) + (e.index == No ? "" : "(" + std::to_string(e.index) + ")");
        QWidget* control = drawer->Controls().Control(e.name, e.index);
        // A missing control ends the test here, because the checks below dereference the pointer.
        // The others are EXPECTs, so one wrong field does not hide the rest.
        ASSERT_NE(control, nullptr) << what;
        EXPECT_EQ(DesignerClass(control), e.designerClass) << what;
        EXPECT_EQ(PageOf(control), e.page) << what;
        EXPECT_EQ(controls::FormRect(control), e.rect) << what;
        EXPECT_EQ(control->property("TabIndex").toInt(), e.tab) << what;
        // Controls without a text size are skipped; Pixels(0) would throw. For the others the font
        // must be set in pixels: size 12 is expected as 13.
        if (e.textSize) { EXPECT_EQ(control->font().pixelSize(), Pixels(e.textSize)) << what; }
        EXPECT_EQ(CaptionOf(control), QString::fromUtf8(e.caption)) << what;
    }
    // Headings are bold, other labels not.
    EXPECT_TRUE(drawer->StaticText26()->font().bold());
    // Both headings have text size 12, the label below size 10.
    EXPECT_TRUE(drawer->StaticText38()->font().bold());
    EXPECT_FALSE(drawer->StaticTextTabHead()->font().bold());
}

// Compares complete row lists, so an added, missing or moved row fails. Row order counts because
// code selects rows by index, as the event test does with setCurrentIndex(4).
TEST_F(FloatSettingsFormTest, PopupsOfferTheirRowsInOrder) {
    // Eleven rows from "0" to "10" and ten from "1" to "10". In the first list row and number
    // agree; in the second, row 4 reads "5".
    QStringList zeroToTen, oneToTen;
    for (int i = 0; i <= 10; ++i) zeroToTen << QString::number(i);
    for (int i = 1; i <= 10; ++i) oneToTen << QString::number(i);
    // A local table of popup and expected rows. Its pointers come from the typed accessors, so
    // they are checked for null before use.
    const struct {
        QComboBox* popup;
        QStringList rows;
    } cases[] = {
        {drawer->PopColumns(), oneToTen},
        {drawer->PopBorder(), zeroToTen},
        {drawer->PopImagesBorder(), zeroToTen},
        {drawer->PopTextSize(), {"-4", "-3", "-2", "-1", "0", "1", "2", "3", "4"}},
        {drawer->PopupThumbsSize(), {"Width", "Height", "max", "Percentage"}},
        {drawer->PopupThumbsSizeAll(), {"Width", "Height", "max", "Percentage"}},
        {drawer->PopupImageQuality(), {"Least", "Low", "Middle", "High", "Best"}},
        {drawer->PopPosInTable(), {"Top", "Middle", "Bottom"}},
        {drawer->PopWhereOpen(), {"Same window", "New window (HTML)", "New window (JAVASCRIPT)"}},
        {drawer->PopupLinksInImageHTML(), {"None", "Before image", "After image", "Both"}},
        {drawer->PopPositionCopyright(),
         {"Up left", "Up Middle", "Up Right", "Down left", "Down middle", "Down right", "Center of image"}},
        {drawer->PopupMenuCreator(),
         {"ogle (Picture Viewer)", "GKON (Graphic Converter)", "MeSa (Adobe Image Ready)", "8BIM (Adobe® Photoshop)",
          "MSIE (Internet Explorer)", "MOSS (Netscape Communicator™)"}},
        {drawer->PopupRBIW(),
         {"Thumbs link directly to images", "Create an HTML page per image", "Crear una página PHP por las imágenes",
          "Create an ASP page for the images", "Create lightbox overlay browsing script",
          "Create lightbox 2 overlay browsing script"}},
        {drawer->PopupLinksOnImages(),
         {"None", "To previous", "To next", "To index", "To image", "To original", "Custom link"}},
        {drawer->PopupHTMLSlideShowDelay(), zeroToTen + QStringList{"20", "30"}},
        {drawer->PopupCopyrightTransparency(),
         {"0 %", "10 %", "20 %", "30 %", "40 %", "50 %", "60 %", "70 %", "80 %", "90 %", "100 %"}},
        {drawer->PopupMenuDuration(), {".5",  "1", "1.5", "2", "2.5", "3", "3.5", "4", "4.5", "5",
                                       "5.5", "6", "6.5", "7", "7.5", "8", "8.5", "9", "9.5", "10"}},
        // Filled when the drawer is shown, from the fonts and the resources folder.
        {drawer->PopFont(), {}},
        {drawer->PopFontCopyright(), {}},
        {drawer->PopupBackPlanes(), {}},
        {drawer->PopupCadres(), {}},
        {drawer->PopupNextPrevious(), {}},
        {drawer->PopupHome(), {}},
        {drawer->PopupCopyrightPicture(), {}},
        {drawer->PopupSettings(), {}},
    };
    for (const auto& c : cases) {
        // Must come before the two checks below, whose messages also read the popup's object name.
        ASSERT_NE(c.popup, nullptr);
        EXPECT_EQ(RowsOf(c.popup), c.rows) << c.popup->objectName().toStdString();
        // QComboBox selects its first row as soon as one is added to an empty box, and has index
        // -1 while it is empty. So a filled popup starts on row 0, and one still waiting for its
        // rows on -1.
        EXPECT_EQ(c.popup->currentIndex(), c.rows.isEmpty() ? -1 : 0) << c.popup->objectName().toStdString();
    }
    // The copyright sizes: 7, 8, then the even sizes to 100.
    const QStringList sizes = RowsOf(drawer->PopTextSizeCopyright());
    // The count is 2 for "7" and "8" plus 46 for 10, 12 and so on to 100. It is asserted because
    // the lines below index the list up to 47.
    ASSERT_EQ(sizes.size(), 48);
    EXPECT_EQ(sizes[0], "7");
    EXPECT_EQ(sizes[1], "8");
    EXPECT_EQ(sizes[2], "10");
    // From row 1 on, row i holds 2 * i + 6: row 20 gives 46 and row 47 gives 100.
    EXPECT_EQ(sizes[20], "46");
    EXPECT_EQ(sizes[47], "100");
}

// Counts in two ways that differ on purpose: by class each name counts once, by page each control
// counts. Adding a control means changing the class figure, the total and the page figure
// together.
TEST_F(FloatSettingsFormTest, ControlsCountedByClassAndByPage) {
    // A set per class, so the eight BevelSettings buttons add one name to "BevelButton" and the
    // nine SeparatorSettings lines one to "Separator".
    std::map<QString, QSet<QString>> namesByClass;
    QMap<int, int> perPage;
    const QList<QWidget*> all = drawer->Controls().All();
    for (QWidget* control : all) {
        namesByClass[DesignerClass(control)].insert(drawer->Controls().NameOf(control).first);
        // Counts controls, array members included; operator[] starts a new page at 0.
        ++perPage[PageOf(control)];
    }
    // These add up to 202 names, the number of accessors found in EveryNameHasItsTypedAccessor.
    const std::map<QString, int> expected{{"Label", 66},       {"PopupMenu", 30},   {"CheckBox", 28},
                                          {"TextField", 22},   {"BevelButton", 21}, {"Separator", 12},
                                          {"Canvas", 9},       {"PushButton", 8},   {"EditFieldChiifres", 3},
                                          {"UpDownArrows", 2}, {"PagePanel", 1}};
    std::map<QString, int> counted;
    for (const auto& [cls, names] : namesByClass) counted[cls] = int(names.size());
    // Whole maps are compared, so a class that is not expected fails too, "?" among them.
    EXPECT_EQ(counted, expected);
    // The 202 names plus the further members of the two arrays: 7 more page buttons and 8 more
    // separators make 217.
    EXPECT_EQ(all.size(), 217);
    // Key 0 is the drawer itself. The figures add up to the same 217, so each control belongs to
    // exactly one entry.
    const QMap<int, int> pages{{0, 15}, {1, 45}, {2, 35}, {3, 27}, {4, 26}, {5, 23}, {6, 21}, {7, 18}, {8, 7}};
    EXPECT_EQ(perPage, pages);
}

// First checks the members of both arrays through their indexed accessors, then walks all controls
// to see in which order the members were made.
TEST_F(FloatSettingsFormTest, ThePageButtonsAndTheSeparatorsAreArrays) {
    const char* captions[] = {"HTML…", "Index", "Image", "Plugins", "Folders", "Tools", "Copyright", "Quicktime"};
    // The numbers jump from 7 to 12 because the bottom row lies between: PopupSettings has 8, the
    // remove and save buttons 9 and 10, and SeparatorSettings(8) has 11.
    const int tabs[] = {2, 3, 4, 5, 6, 7, 12, 13};
    for (int i = 0; i < 8; ++i) {
        controls::BevelButton* button = drawer->BevelSettings(i);
        ASSERT_NE(button, nullptr) << i;
        EXPECT_EQ(button->text(), QString::fromUtf8(captions[i])) << i;
        // The tool tip repeats the caption.
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(captions[i])) << i;
        // Eight buttons of 36 stand side by side without a gap and fill the width of 288; button 6
        // starts at 216.
        EXPECT_EQ(controls::FormRect(button), QRect(36 * i, 15, 36, 48)) << i;
        EXPECT_EQ(button->property("TabIndex").toInt(), tabs[i]) << i;
        EXPECT_TRUE(button->isCheckable()) << "stays pressed once clicked";
        EXPECT_EQ(PageOf(button), 0);
    }
    // An index outside the array answers null on either side and does not throw, so a caller has
    // to check the result.
    EXPECT_EQ(drawer->BevelSettings(8), nullptr);
    EXPECT_EQ(drawer->BevelSettings(-1), nullptr);
    for (int i = 0; i <= 8; ++i) {
        QFrame* line = drawer->SeparatorSettings(i);
        ASSERT_NE(line, nullptr) << i;
        // Separator i stands on page i + 1, so 0 to 7 cover the eight pages. The ninth, index 8,
        // belongs to the drawer itself and gives 0.
        EXPECT_EQ(PageOf(line), i < 8 ? i + 1 : 0) << i;
    }
    EXPECT_EQ(drawer->SeparatorSettings(9), nullptr);
    EXPECT_EQ(drawer->Controls().Control("BevelSettings"), nullptr) << "a member is found with its index";

    // Made as the arrays' own classes, in the form's order: separators 1, 0,
    // 5, 2, 3, 4, 6, 7, 8; page buttons 0 to 5 before the bottom row, 6 and
    // 7 after it.
    QList<int> separators, buttons;
    // Positions in the list of all controls; -1 until the control is met.
    int settingsPopupAt = -1, buttonSixAt = -1, buttonFiveAt = -1;
    const QList<QWidget*> all = drawer->Controls().All();
    // Relies on All() listing the controls in the order they were made, which is why the position
    // can stand for the time of making.
    for (int at = 0; at < all.size(); ++at) {
        const auto [name, index] = drawer->Controls().NameOf(all[at]);
        if (name == "SeparatorSettings") {
            separators << index;
            // inherits() goes by the class name in the meta-object, so subclasses of QFrame pass
            // as well.
            EXPECT_TRUE(all[at]->inherits("QFrame"));
        }
        if (name == "BevelSettings") buttons << index;
        if (name == "PopupSettings") settingsPopupAt = at;
        if (name == "BevelSettings" && index == 5) buttonFiveAt = at;
        if (name == "BevelSettings" && index == 6) buttonSixAt = at;
    }
    EXPECT_EQ(separators, (QList<int>{1, 0, 5, 2, 3, 4, 6, 7, 8}));
    EXPECT_EQ(buttons, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    // With the next line this puts PopupSettings between buttons 5 and 6, which the list of button
    // indexes alone would not show.
    EXPECT_LT(buttonFiveAt, settingsPopupAt);
    EXPECT_GT(buttonSixAt, settingsPopupAt);
}

// Pins the order of making in three steps: the full list of names, the first control of each
// group, and the group of some chosen controls. A control made earlier or later shifts those that
// follow it.
TEST_F(FloatSettingsFormTest, ControlsAreMadeInTheirGroupsAndOrder) {
    // Every name in the order of its first control.
    QStringList made;
    // An array puts its name in the list once, at the place of its first member made. For
    // SeparatorSettings that is member 1, not 0.
    for (QWidget* control : drawer->Controls().All()) {
        const QString name = drawer->Controls().NameOf(control).first;
        if (!made.contains(name)) made << name;
    }
    // The accessor list is compared with this same file further down, so the order of making, the
    // file and QP_DRAWER_CONTROL_NAMES have to change together.
    EXPECT_EQ(made, Lines("windows/drawer/data/control-names.txt"));
    // The eight groups of 30 (7 in the last): the first control of each.
    const QList<QWidget*> all = drawer->Controls().All();
    // One name for each group start, at positions 0, 30, 60 and so on to 210.
    const char* firsts[] = {
        "TabPanelSection",        "CVLienVisit", "CheckImagesAndTexts", "PopupCopyrightTransparency",
        "StaticTextBackupFolder", "Separator5",  "PopupMenuDuration",   "PopupSettings"};
    // The 217 controls make seven full groups of 30 and a last one of 7, at positions 210 to 216.
    // The highest position read is 210, so the list must hold at least 211 controls.
    for (int group = 0; group < 8; ++group)
        EXPECT_EQ(drawer->Controls().NameOf(all[group * 30]).first, firsts[group]) << group;
    // A few controls' groups, as the design numbers them.
    const struct {
        const char* name;
        qint32 index;
        int group;
    } groups[] = {{"CheckTitle", No, 0},   {"CheckText", No, 1},        {"PopupBackPlanes", No, 2},
                  {"StaticText2", No, 3},  {"SeparatorSettings", 4, 4}, {"EditTaille", No, 4},
                  {"PopupRBIW", No, 5},    {"Separator10", No, 6},      {"BevelReveal", No, 6},
                  {"BevelSettings", 6, 7}, {"SeparatorSettings", 8, 7}};
    // Integer division turns a position into its group: PopupSettings at 210 opens group 7, and
    // BevelSettings(6), made after it, falls into the same group.
    for (const auto& g : groups)
        EXPECT_EQ(all.indexOf(drawer->Controls().Control(g.name, g.index)) / 30, g.group) << g.name;
}

// Expands the drawer's list of names twice over in effect: each entry gives its name as text and a
// call of the accessor with that name. A name in the list without an accessor does not even
// compile.
TEST_F(FloatSettingsFormTest, EveryNameHasItsTypedAccessor) {
    QStringList accessors;
    int found = 0;
// For a control that stands alone. #name makes the text for the list, drawer->name() the call; the
// Class argument is not needed here.
#define QP_COUNT(name, Class) \
    accessors << #name;       \
    found += drawer->name() != nullptr ? 1 : 0;
// For an array, whose accessor takes an index. Member 0 stands for the whole array, so an array
// adds 1 to the count like a single control.
#define QP_COUNT_ARRAY(name, Class) \
    accessors << #name;             \
    found += drawer->name(0) != nullptr ? 1 : 0;
    // The list takes the two macros as arguments and applies one or the other to each entry, in
    // the order the file below is compared with.
    QP_DRAWER_CONTROL_NAMES(QP_COUNT, QP_COUNT_ARRAY)
#undef QP_COUNT
#undef QP_COUNT_ARRAY
    EXPECT_EQ(accessors, Lines("windows/drawer/data/control-names.txt"));
    // One for each name, so a single accessor that answers null shows up as 201.
    EXPECT_EQ(found, 202) << "every accessor finds its control, of its class";
    // Typed by class: the digits-only fields are no plain text fields.
    EXPECT_NE(drawer->EditTaille(), nullptr);
    EXPECT_NE(drawer->EditTailleAll(), nullptr);
    EXPECT_NE(drawer->EditFramePerEffect(), nullptr);
    // EditTitle exists, but as a plain text field. As() gives null when the class does not fit,
    // just as for a control that is not there.
    EXPECT_EQ(drawer->Controls().As<EditFieldChiifres>("EditTitle"), nullptr);
    EXPECT_EQ(drawer->TabPanelSection(), drawer->TabPanelSection()) << "the same control each time";
}

// Covers the list of handler names, the refusal of an unknown one, and the delivery of events to
// handlers that are bound.
TEST_F(FloatSettingsFormTest, EventsGoToHandlersNamedAfterControlAndEvent) {
    EXPECT_EQ(FloatSettings::HandlerNames(), Lines("windows/drawer/data/handler-names.txt"));
    // The name is made of control and event. PopColumns is a popup and has a Change event but no
    // Action, so binding fails at once and not silently.
    EXPECT_THROW(drawer->Bind("PopColumns_Action", [](const controls::ControlEvent&) {}), framework::NilObjectException)
        << "no such event";
    // A handler bound by name hears the control, from the user and from code.
    QStringList heard;
    // The handler notes which control the event carries and the row selected at that moment, so
    // the entry shows that the new index is already in place when the handler runs.
    drawer->Bind("PopColumns_Change", [&](const controls::ControlEvent& e) {
        heard << QStringLiteral("%1 %2")
                     .arg(e.control->objectName())
                     .arg(qobject_cast<QComboBox*>(e.control)->currentIndex());
    });
    drawer->Bind("CheckTitle_Action", [&](const controls::ControlEvent& e) { heard << e.control->objectName(); });
    // A change from code. Row 4 differs from the starting row 0; setting the current row again
    // would give no signal in Qt.
    drawer->PopColumns()->setCurrentIndex(4);
    // click() takes the path of a user's click, so Action is heard.
    drawer->CheckTitle()->click();
    drawer->EditTitle()->setText("no handler bound: nothing happens");
    // Exactly two entries in the order of the events: no event is heard twice, and the change to
    // EditTitle leaves no trace.
    EXPECT_EQ(heard, (QStringList{"PopColumns 4", "CheckTitle"}));
}

// The next control the Tab key reaches.
QWidget* NextByTab(QWidget* control) {
    // Qt's focus chain is a ring of all widgets in the window, labels and buttons without focus
    // included. The loop passes over those whose policy lacks the Tab bit and stops at the start
    // if it finds no other.
    QWidget* next = control->nextInFocusChain();
    while (next != control && !(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
    // Only the focus policy is asked, not whether the control is visible or enabled. That is what
    // lets the test below walk pages that are not showing.
    return next;
}

// Follows the focus chain in short stretches within a page, which is the order actually set,
// whereas the sample test only reads the "TabIndex" numbers.
TEST_F(FloatSettingsFormTest, KeyboardOrderFollowsTabIndexOnEachPage) {
    // Page 5: down the seven fields (the "..." buttons take no focus).
    QWidget* at = drawer->EditFieldBackupFolder();
    // The six fields after the starting one, in the expected order.
    const QStringList fields{"EditFieldPictsFolder", "EditFieldSkippedFolder", "EditFieldMiniFolder",
                             "EditFieldHTMLFolder",  "EditIndexFolder",        "EditIndexName"};
    for (const QString& next : fields) {
        // Each step starts from the control just reached, so after one wrong step the following
        // ones may fail as well; the first failure is the one to look at.
        at = NextByTab(at);
        EXPECT_EQ(at->objectName(), next);
    }
    // Page 1: the check box of tab 1 comes first although it stands mid-page.
    EXPECT_EQ(NextByTab(drawer->CheckImagesAsIndex()), drawer->CheckHTMLinEntete()) << "tab 1, then tab 34";
    // Page 4: the banner rows in their own order, 43, 45, 47.
    EXPECT_EQ(NextByTab(drawer->CheckTitleAsBanner()), drawer->CheckTitleBackGround());
    // Number 46 between these two is the canvas CvTitleBackground, which Tab passes over. The
    // order goes against the places: the box reached second stands higher, at 444 against 473.
    EXPECT_EQ(NextByTab(drawer->CheckTitleBackGround()), drawer->CheckHTMLBackAsBannerBack());
    // Page 2: the top band's boxes, then the table box and its popups.
    const QStringList page2{"CheckThumbsInIndex", "CheckThumbsTable", "PopColumns", "PopBorder", "CheckImagesAndTexts"};
    // The walk starts on CheckTitle, so its own name is not in the list. Labels on the way, such
    // as StaticColumn with tab 55 just before PopColumns with 56, are passed over.
    at = drawer->CheckTitle();
    for (const QString& next : page2) {
        at = NextByTab(at);
        EXPECT_EQ(at->objectName(), next);
    }
}

// Checks some names word for word and then that the remaining controls have a name at all, so a
// new control without one fails without being listed here.
TEST_F(FloatSettingsFormTest, EveryControlHasAnAccessibleName) {
    const struct {
        QWidget* control;
        QString name;
    } named[] = {
        {drawer->EditFieldMetaContent(), "Description"},
        {drawer->BevelEditContent(), "Description ..."},
        {drawer->EditFieldHead(), "<HEAD>"},
        {drawer->cvhtml(), "Background"},
        {drawer->PopColumns(), "Nombre de colonnes"},
        {drawer->EditImagePage(), "Limit the number of images per page"},
        {drawer->EditNomImages(), "Rename images"},
        {drawer->DimensionArrows(), "Thumbs size"},
        {drawer->BevelSaveSettings(), "Save the settings template"},
        {drawer->BevelSettings(0), "HTML…"},
        {drawer->PopupMenuDuration(), "Duration"},
        {drawer->PopupSettings(), "Settings template"},
    };
    // Several of these controls have no caption of their own, and the expected name is a text
    // shown elsewhere: PopColumns answers with the caption of StaticColumn. Changing such a label
    // changes the name too.
    for (const auto& n : named)
        EXPECT_EQ(testsupport::AccessibleName(n.control), n.name) << n.control->objectName().toStdString();
    for (QWidget* control : drawer->Controls().All()) {
        const QString name = drawer->Controls().NameOf(control).first;
        // Leaves out the 20 separator lines and the panel, so 196 of the 217 controls are checked.
        if (DesignerClass(control) == "Separator" || name == "TabPanelSection") continue;  // no content of their own
        // Empty for a name that is only its code name.
        EXPECT_FALSE(testsupport::AccessibleName(control).isEmpty())
            << name.toStdString() << ": named after what the user sees";
    }
}

// The state before the drawer is filled from any settings: what is disabled, the limits of the
// fields, the preset texts, the page and the size.
TEST_F(FloatSettingsFormTest, ControlsStartAsDesigned) {
    // Unlike EditTitle below, this field and the two template buttons start disabled.
    EXPECT_FALSE(drawer->EditImagePage()->isEnabled());
    EXPECT_FALSE(drawer->BevelSaveSettings()->isEnabled());
    EXPECT_FALSE(drawer->BevelRemoveSettings()->isEnabled());
    EXPECT_TRUE(drawer->EditTitle()->isEnabled());
    // Four characters, the length of the codes that open the rows of PopupMenuCreator, such as
    // "ogle" or "8BIM".
    EXPECT_EQ(drawer->EditCreator()->maxLength(), 4);
    // Tested with & because the alignment may also carry a vertical flag.
    EXPECT_TRUE(drawer->EditCreator()->alignment() & Qt::AlignHCenter);
    // The rename field's Open leaves room for the thumbnail affix.
    EXPECT_EQ(drawer->EditNomImages()->maxLength(), 254 - RizadiStrings::small.size());
    EXPECT_FALSE(drawer->CheckTitle()->isChecked());
    // The one preset among these fields; the sample expects the same "10".
    EXPECT_EQ(drawer->EditFramePerEffect()->text(), "10");
    EXPECT_TRUE(drawer->EditTitle()->text().isEmpty());
    // Must agree with the eight page buttons and with the pages counted above.
    EXPECT_EQ(drawer->TabPanelSection()->count(), 8);
    // PageShown() counts from 0, whereas PageOf() and the sample count pages from 1.
    EXPECT_EQ(drawer->PageShown(), 0) << "page 1 until the drawer is filled";
    EXPECT_EQ(drawer->Form()->size(), QSize(288, 646));
}

}  // namespace
