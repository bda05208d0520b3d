// The drawer's behaviour: what each control writes into its setting and how
// the fill shows the settings again, the marks a change leaves, the enabling
// rules, the colour chooser and text sheets, the tool buttons' requests, and
// the named settings templates.
#include "DrawerTestSupport.h"
#include "app/base/RizadiInterface.h"
#include "app/base/WindowPort.h"
#include "document/DocumentState.h"
#include "framework/AppleEvent.h"
#include "framework/Fonts.h"
#include "framework/Thread.h"
#include "jobs/JobLaunchers.h"
#include "document/OperationLayer.h"
#include "jobs/CopyrightStamp.h"
#include "settings/NamedSettings.h"
#include "settings/RizadiFichiersSettings.h"
#include "settings/RizadiHTMLSettings.h"
#include "settings/RizadiStrings.h"
#include "settings/SelectedFolder.h"
#include "settings/SettingsBlock.h"
#include "support/AccessibleCheck.h"
#include "support/TestSupport.h"
#include "texts/Constantes.h"
#include "windows/dialogs/Editor.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTemporaryDir>

namespace FloatSettingsValues {
// These helpers are declared here so the tests can call them directly. The signatures have to
// match the definitions, or the tests no longer link.
qint32 NumberFromText(const QString& text);
qint32 StepThumbSize(qint32 size, bool up);
qint32 StepResizeSize(qint32 size, bool up);
}  // namespace FloatSettingsValues

namespace {

// Joins every resource of the current settings into one byte string of name=data lines. Two calls
// can then be compared to show that no setting in the block changed, without listing the settings
// one by one.
QByteArray Block() {
    QByteArray all;
    for (const SettingsBlock::Resource& r : SettingsBlock::CurrentBlock()) all += r.name.toUtf8() + '=' + r.data + '\n';
    return all;
}

// Each test starts from the default settings, no picture folder and a freshly filled drawer. The
// settings and the drawer's hooks are static, so what a test changes has to be undone for the next
// one.
class DrawerBehaviour : public DrawerTest {
protected:
    void SetUp() override {
        // The settings come before the drawer is created and filled, so that the fill shows them.
        // The document's mark is cleared at the very end, so nothing done during the set-up counts
        // as a change made by the test.
        RizadiFichiers::SettingsParDefaut();
        RizadiFichiers::SelectedFolder = framework::FolderItem();
        RizadiStrings::SelectedSettingsNumber = 0;
        RizadiStrings::SelectedSettingsName = Constantes::TextDefaultSettings();
        RizadiStrings::PageTitle = QStringLiteral("Holidays");
        DrawerTest::SetUp();
        drawer->ShowSettings();
        RizadiStrings::DirtyDoc = false;
    }
    void TearDown() override {
        // The hooks and the event handler often hold references to a test's local variables, so
        // they are dropped here before anything else can call them.
        FloatSettings::ChooseColor = nullptr;
        FloatSettings::EditText = nullptr;
        framework::AppleEvent::SetHandler(nullptr);
        RizadiFichiers::SelectedFolder = framework::FolderItem();
        // Templates are real files. Any left behind would appear as extra rows in the next test's
        // list and shift the row numbers it expects.
        QDir(NamedSettings::SettingsFolderPath()).removeRecursively();
        // Goes last because it destroys the main window, and the drawer with it.
        DrawerTest::TearDown();
    }
public:
    // Public because the tables' lambdas reach these helpers through a DrawerBehaviour reference,
    // which protected access would not allow from the class of a test.
    QComboBox* Popup(const char* name) const { return drawer->Controls().As<QComboBox>(name); }
    QCheckBox* Box(const char* name) const { return drawer->Controls().As<QCheckBox>(name); }
    QLineEdit* Field(const char* name) const { return drawer->Controls().As<QLineEdit>(name); }
    QWidget* Control(const char* name) const { return drawer->Controls().Control(name); }
    // True when the "Custom" row is the chosen one and stands in its fixed place, just below the
    // default row.
    bool CustomShown() const {
        return drawer->PopupSettings()->currentText() == Constantes::TextCustomSettings() &&
               drawer->PopupSettings()->currentIndex() == 1;
    }
};

// ---------------------------------------------------------------- value mappings

TEST_F(DrawerBehaviour, PopupRowsBecomeTheirSettingsAndComeBackInTheFill) {
    // Each row is checked both ways, popup to setting and setting to popup. Quality moves in steps
    // of 256 (row 3 is 768), columns are the row plus one, transparency is ten times the row, and
    // the remaining popups keep the row number itself, even where the label reads "20" or "30".
    const struct {
        const char* popup;
        int row;
        qint32* global;
        qint32 stored;
    } cases[] = {
        {"PopupImageQuality", 0, &RizadiFichiers::ImageQuality, 0},
        {"PopupImageQuality", 2, &RizadiFichiers::ImageQuality, 512},
        {"PopupImageQuality", 4, &RizadiFichiers::ImageQuality, 1024},
        {"PopupImageQualityAll", 3, &RizadiFichiers::ImageQualityAll, 768},
        {"PopColumns", 0, &RizadiStrings::NumberColumns, 1},
        {"PopColumns", 9, &RizadiStrings::NumberColumns, 10},
        {"PopupHTMLSlideShowDelay", 10, &RizadiStrings::HTMLSlideShowDelay, 10},
        {"PopupHTMLSlideShowDelay", 11, &RizadiStrings::HTMLSlideShowDelay, 11},  // "20"
        {"PopupHTMLSlideShowDelay", 12, &RizadiStrings::HTMLSlideShowDelay, 12},  // "30"
        {"PopupCopyrightTransparency", 0, &RizadiFichiers::CopyrightTransparency, 0},
        {"PopupCopyrightTransparency", 3, &RizadiFichiers::CopyrightTransparency, 30},
        {"PopupCopyrightTransparency", 10, &RizadiFichiers::CopyrightTransparency, 100},
        {"PopTextSizeCopyright", 0, &RizadiFichiers::CopyrightTextSize, 0},
        {"PopTextSizeCopyright", 47, &RizadiFichiers::CopyrightTextSize, 47},
        {"PopupMenuDuration", 0, &RizadiStrings::QuicktimeDuration, 0},
        {"PopupMenuDuration", 19, &RizadiStrings::QuicktimeDuration, 19},
        {"PopTextSize", 0, &RizadiStrings::TextSize, 0},
        {"PopupRBIW", 5, &RizadiHTML::ImagesInHTML, 5},
        {"PopupThumbsSizeAll", 3, &RizadiStrings::Size4Pics, 3},
    };
    // Moving to no row makes the next choice a real change even if that row was already shown,
    // since a combo box emits nothing when its index stays the same. The blocker keeps the move
    // itself from writing a setting.
    const auto noRow = [this](const char* popup) {
        const QSignalBlocker quiet(Popup(popup));
        Popup(popup)->setCurrentIndex(-1);
    };
    for (const auto& c : cases) {
        noRow(c.popup);
        Popup(c.popup)->setCurrentIndex(c.row);
        EXPECT_EQ(*c.global, c.stored) << c.popup << " row " << c.row;
        // The other way: the fill shows the stored value on the same row.
        noRow(c.popup);
        // The popup is on no row at this point, so the row found afterwards can only come from the
        // fill.
        drawer->ShowSettings();
        EXPECT_EQ(Popup(c.popup)->currentIndex(), c.row) << c.popup << " filled from " << c.stored;
    }
}

TEST_F(DrawerBehaviour, TheCopyrightSizeRowsNameTheirPointSizes) {
    // The setting keeps the row and not the size. From row 2 on the sizes go up by two: row 20 is
    // 10 + 18 x 2 = 46 and row 47 is 10 + 45 x 2 = 100.
    const struct {
        int row;
        QString label;
        int points;
    } cases[] = {{0, "7", 7}, {1, "8", 8}, {2, "10", 10}, {20, "46", 46}, {47, "100", 100}};
    for (const auto& c : cases) {
        Popup("PopTextSizeCopyright")->setCurrentIndex(c.row);
        EXPECT_EQ(Popup("PopTextSizeCopyright")->currentText(), c.label);
        // The stamp converts the stored row by its own function, so this holds the popup's labels
        // and the stamp's sizes together.
        EXPECT_EQ(CopyrightStamp::PointSize(RizadiFichiers::CopyrightTextSize), c.points) << c.row;
    }
}

// Covers values with a row of their own and values without one. A duration of 25 and a font
// position of 100000 lie past the rows and show as row 0.
TEST_F(DrawerBehaviour, TheFillShowsStoredValuesOnTheirRows) {
    const struct {
        const char* popup;
        std::function<void()> set;
        int row;
    } cases[] = {
        {"PopupImageQuality", [] { RizadiFichiers::ImageQuality = 768; }, 3},
        {"PopupCopyrightTransparency", [] { RizadiFichiers::CopyrightTransparency = 30; }, 3},
        {"PopColumns", [] { RizadiStrings::NumberColumns = 4; }, 3},
        {"PopupMenuDuration", [] { RizadiStrings::QuicktimeDuration = 25; }, 0},  // beyond the rows
        {"PopPosInTable", [] { RizadiStrings::PosInTable = "bottom"; }, 2},
        {"PopFont", [] { RizadiStrings::police = 100000; }, 0},
    };
    for (const auto& c : cases) {
        c.set();
        drawer->ShowSettings();
        EXPECT_EQ(Popup(c.popup)->currentIndex(), c.row) << c.popup;
    }
    // Showing row 0 for a value without a row must not write 0 back, or opening the drawer would
    // silently change the document's settings.
    EXPECT_EQ(RizadiStrings::QuicktimeDuration, 25) << "the fill keeps the stored value";
    EXPECT_EQ(RizadiStrings::police, 100000);
    // A position that is none of the three words keeps the row shown.
    RizadiStrings::PosInTable = "left";
    drawer->ShowSettings();
    // Row 2 was left by the "bottom" case above, so the unknown word has neither moved the popup
    // nor been replaced.
    EXPECT_EQ(Popup("PopPosInTable")->currentIndex(), 2);
    EXPECT_EQ(RizadiStrings::PosInTable, "left");
    RizadiStrings::Taille = 120;
    drawer->ShowSettings();
    EXPECT_EQ(drawer->EditTaille()->text(), "120");
}

// The font popups list each installed family once, by the name a browser
// knows; the settings keep the family's position in the system's list,
// where a family found with several foundries is listed once per foundry,
// so a position stored for any of its foundries shows the family.
TEST_F(DrawerBehaviour, TheFontPopupsListEachFamilyOnceAndKeepItsPosition) {
    // Puts the real font list back when the test ends, whichever way it leaves the function.
    struct Fonts {
        Fonts() {
            // A family's stored number is its position in this list: C059 is 0 and 1, DejaVu Sans
            // 2, Nimbus Sans 3 and 4, Nimbus Sans Narrow 5. The popup has four rows for these six
            // positions, so row and stored number differ.
            framework::SetInstalledFontsForTesting(QStringList{"C059 [UKWN]", "C059 [urw]", "DejaVu Sans",
                                                               "Nimbus Sans [URW ]", "Nimbus Sans [urw]",
                                                               "Nimbus Sans Narrow"});
        }
        ~Fonts() { framework::SetInstalledFontsForTesting(std::nullopt); }
    } fonts;
    const QStringList families{"C059", "DejaVu Sans", "Nimbus Sans", "Nimbus Sans Narrow"};
    const struct {
        const char* popup;
        qint32* setting;
    } popups[] = {{"PopFont", &RizadiStrings::police}, {"PopFontCopyright", &RizadiFichiers::CopyrightPolice}};
    // Positions 1 and 4 belong to a second foundry and show the same family as the first.
    // Positions 6 and -1 lie outside the list and show the first family.
    const struct {
        qint32 stored;
        const char* shown;
    } shows[] = {{0, "C059"},        {1, "C059"},
                 {2, "DejaVu Sans"}, {3, "Nimbus Sans"},
                 {4, "Nimbus Sans"}, {5, "Nimbus Sans Narrow"},
                 {6, "C059"},        {-1, "C059"}};
    // Choosing a family stores its first position, so Nimbus Sans gives 3 and not 4.
    const struct {
        const char* chosen;
        qint32 stored;
    } choices[] = {{"DejaVu Sans", 2}, {"Nimbus Sans", 3}, {"C059", 0}, {"Nimbus Sans Narrow", 5}};
    for (const auto& p : popups) {
        for (const auto& s : shows) {
            *p.setting = s.stored;
            drawer->ShowSettings();
            QStringList rows;
            for (int row = 0; row < Popup(p.popup)->count(); ++row) rows << Popup(p.popup)->itemText(row);
            EXPECT_EQ(rows, families) << p.popup;
            EXPECT_EQ(Popup(p.popup)->currentText(), s.shown) << p.popup << " showing " << s.stored;
            // Position 4 must stay 4 although it shows the same row as 3: a fill may not tidy the
            // stored number.
            EXPECT_EQ(*p.setting, s.stored) << p.popup << ": showing the setting keeps it";
        }
        for (const auto& c : choices) {
            // The last fill left C059 shown, and each choice differs from the one before it, so
            // every step is a real change that reaches the setting.
            Popup(p.popup)->setCurrentIndex(Popup(p.popup)->findText(c.chosen));
            EXPECT_EQ(*p.setting, c.stored) << p.popup << " choosing " << c.chosen;
        }
    }
}

// Leading blanks are skipped, the fraction is dropped, an exponent is honoured ("1e3" is 1000),
// and a number too large stops at the largest qint32. The two fields below show the same reading
// at work while typing, where an emptied field stores 0.
TEST_F(DrawerBehaviour, NumbersAreReadFromTheStartOfTheText) {
    const struct {
        const char* text;
        qint32 number;
    } cases[] = {{"120", 120}, {"", 0}, {"abc", 0}, {" 12px", 12}, {"12.9", 12}, {"-3", -3},
                 {"99999999999", 2147483647}, {"1e3", 1000}};
    for (const auto& c : cases) EXPECT_EQ(FloatSettingsValues::NumberFromText(c.text), c.number) << c.text;
    Field("EditImagePage")->setText("35 pictures");
    EXPECT_EQ(RizadiStrings::NumberImagePage, 35);
    Field("EditTailleAll")->setText("");
    EXPECT_EQ(RizadiStrings::TailleAll, 0);
}

// Both steps move by one and do not go below 0, so -3 stepped up gives 0 and not -2. The thumbnail
// step is also held at 200, which brings 350 down to 200 in either direction, while the resize
// step goes on to 351.
TEST_F(DrawerBehaviour, SizeArrowsStepWithinTheirBounds) {
    const struct {
        qint32 from;
        bool up;
        qint32 thumbs;   // the thumbnail size: 0..200
        qint32 resize;   // the resize tool: from 0 up
    } cases[] = {{199, true, 200, 200},  {200, true, 200, 201}, {200, false, 199, 199}, {350, true, 200, 351},
                 {350, false, 200, 349}, {1, false, 0, 0},      {0, false, 0, 0},       {-3, true, 0, 0},
                 {-5, false, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(FloatSettingsValues::StepThumbSize(c.from, c.up), c.thumbs) << c.from << c.up;
        EXPECT_EQ(FloatSettingsValues::StepResizeSize(c.from, c.up), c.resize) << c.from << c.up;
    }
    RizadiStrings::Taille = 199;
    RizadiStrings::ThumbsAvailable = true;
    // The arrow's signal is sent directly, so the drawer's reaction is tested without depending on
    // where the arrow is drawn.
    emit drawer->DimensionArrows()->Up();
    EXPECT_EQ(RizadiStrings::Taille, 200);
    EXPECT_EQ(drawer->EditTaille()->text(), "200");
    // A new thumbnail size makes the existing thumbnails out of date, so the flag that says they
    // are available has to drop.
    EXPECT_FALSE(RizadiStrings::ThumbsAvailable);
    EXPECT_TRUE(RizadiStrings::DirtyDoc);
    RizadiStrings::TailleAll = 200;
    emit drawer->DimensionArrowsAll()->Up();
    // Starting from 200, the resize tool goes to 201, where the thumbnail arrows would have
    // stopped.
    EXPECT_EQ(drawer->EditTailleAll()->text(), "201");
    EXPECT_EQ(RizadiStrings::TailleAll, 201);
}

// ---------------------------------------------------------------- marks

TEST_F(DrawerBehaviour, AChangeMarksTheDocumentAsItsPageSays) {
    // Three marks are checked separately: the document is modified, the settings are no longer
    // those of the chosen template, and the thumbnails have to be made again. The page title sets
    // the first alone, and the slideshow delay sets none.
    const struct {
        const char* what;
        std::function<void(DrawerBehaviour&)> change;
        bool dirty;
        bool custom;
        bool thumbsOutOfDate;
    } cases[] = {
        {"file sizes", [](DrawerBehaviour& t) { t.Box("CheckPutFileSize")->toggle(); }, true, true, false},
        {"where links open", [](DrawerBehaviour& t) { t.Popup("PopWhereOpen")->setCurrentIndex(2); }, true, true, false},
        {"thumbnail quality", [](DrawerBehaviour& t) { t.Popup("PopupImageQuality")->setCurrentIndex(1); }, true, true, true},
        {"thumbnail size", [](DrawerBehaviour& t) { t.Field("EditTaille")->setText("77"); }, true, true, true},
        {"thumbnails folder", [](DrawerBehaviour& t) { t.Field("EditFieldMiniFolder")->setText("small"); }, true, true, true},
        {"slideshow delay", [](DrawerBehaviour& t) { t.Popup("PopupHTMLSlideShowDelay")->setCurrentIndex(7); }, false, false, false},
        {"page title", [](DrawerBehaviour& t) { t.Field("EditTitle")->setText("Trip"); }, true, false, false},
        {"thumbnail border", [](DrawerBehaviour& t) { t.Popup("PopBorder")->setCurrentIndex(3); }, true, true, false},
        {"movie frames", [](DrawerBehaviour& t) { t.Field("EditFramePerEffect")->setText("4"); }, true, true, false},
    };
    for (const auto& c : cases) {
        // The fill selects the remembered template again and so takes away the "Custom" row left
        // by the case before. The marks are reset after it, so that only the change below can set
        // them.
        drawer->ShowSettings();
        RizadiStrings::DirtyDoc = false;
        RizadiStrings::ThumbsAvailable = true;
        ASSERT_FALSE(CustomShown());
        c.change(*this);
        EXPECT_EQ(RizadiStrings::DirtyDoc, c.dirty) << c.what;
        EXPECT_EQ(CustomShown(), c.custom) << c.what;
        EXPECT_EQ(!RizadiStrings::ThumbsAvailable, c.thumbsOutOfDate) << c.what;
        // A flag left on after a change would make the drawer ignore the user's next one.
        EXPECT_FALSE(drawer->WarmingUp);
    }
    EXPECT_EQ(RizadiStrings::PageTitle, "Trip");
    EXPECT_EQ(RizadiStrings::minidir, "small");
    EXPECT_EQ(RizadiStrings::QuicktimeFramePerEffect, "4");
    // The last change left "Custom" chosen. Settings without a name can be saved, but there is no
    // template to remove.
    EXPECT_TRUE(drawer->BevelSaveSettings()->isEnabled());
    EXPECT_FALSE(drawer->BevelRemoveSettings()->isEnabled());
}

TEST_F(DrawerBehaviour, AFillFollowedByNoUserActionChangesNoSetting) {
    // Settings unlike the defaults on every page.
    RizadiStrings::FilesSizes = false;
    // The values are picked to tempt a fill into writing. A quality of 300 lies between the rows
    // for 256 and 512, a transparency of 5 between those for 0 and 10, a duration of 25 past the
    // last row, and the link has blanks around it that must survive.
    RizadiStrings::NumberColumns = 7;
    RizadiStrings::PosInTable = "bottom";
    RizadiFichiers::ImageQuality = 300;  // no row of its own
    RizadiFichiers::CopyrightTransparency = 5;
    RizadiHTML::LinksOnImages = 6;
    RizadiHTML::PersonnalizedLink = "  http://example.org/x  ";
    RizadiStrings::QuicktimeDuration = 25;
    RizadiFichiers::CadreName = "Gold";
    RizadiFichiers::CadreIndex = 3;
    const QString copyrights = NamedSettings::SharedResourcesPath() + "/copyrights";
    // The picture files have to exist, since a fill looks for the remembered one in this folder.
    // In name order logo.png is the second, which matches the index stored below.
    ASSERT_TRUE(QDir().mkpath(copyrights));
    for (const char* name : {"/badge.png", "/logo.png"})
        ASSERT_TRUE(testsupport::makePicture(copyrights + QLatin1String(name), 8, 8));
    RizadiFichiers::CopyrightPictureName = "logo.png";
    RizadiFichiers::CopyrightPictureIndex = 2;
    RizadiStrings::SelectedSettingsName = "Modern";
    RizadiStrings::SelectedSettingsNumber = 2;
    // Taken before the first fill, so a setting altered by either fill shows in the comparison.
    const QByteArray before = Block();
    RizadiStrings::DirtyDoc = false;
    drawer->ShowSettings();
    // The second fill starts from controls that already hold values, which could lead to other
    // change signals than the first.
    drawer->ShowSettings();
    EXPECT_EQ(Block(), before);
    EXPECT_FALSE(RizadiStrings::DirtyDoc);
    EXPECT_FALSE(drawer->WarmingUp);
    EXPECT_TRUE(CustomShown()) << "settings of no listed template show as Custom";
    QDir(copyrights).removeRecursively();
}

TEST_F(DrawerBehaviour, WhileWarmingUpControlsWriteNothingButTheirRulesRun) {
    RizadiStrings::CreaMin = true;
    RizadiStrings::ThumbsInTable = true;
    // Filled with the thumbnails on, so that unticking the box below is a real change and its rule
    // has something to switch off.
    drawer->ShowSettings();
    RizadiStrings::DirtyDoc = false;
    {
        // Stands in for a fill in progress. The rollback gives the flag its old value at the
        // closing brace, before the checks.
        const QScopedValueRollback<bool> warming(drawer->WarmingUp, true);
        Box("CheckThumbsInIndex")->setChecked(false);
        Popup("PopupRBIW")->setCurrentIndex(0);
        Box("Checkhtml")->setChecked(!Box("Checkhtml")->isChecked());
    }
    // The box was unticked on screen, yet its setting is still true: while warming up, a control's
    // write is suppressed but its enabling rule is not.
    EXPECT_TRUE(RizadiStrings::CreaMin);
    EXPECT_FALSE(RizadiStrings::DirtyDoc);
    EXPECT_FALSE(CustomShown());
    // Everything that depends on the thumbnails goes grey with that one box, including the table
    // controls, although the table setting itself is still on.
    for (const char* name : {"PopBorder", "PopWhereOpen", "PopupCadres", "CheckLimitImagePage", "EditImagePage",
                             "EditTaille", "DimensionArrows", "PopupThumbsSize", "PopupImageQuality",
                             "CheckThumbsTable", "PopColumns", "PopTableBorder", "PopPosInTable", "PopCellPadding",
                             "PopCellSpacing"})
        EXPECT_FALSE(Control(name)->isEnabled()) << name;
    EXPECT_TRUE(Control("CheckTitle")->isEnabled()) << "the caption boxes stay";
    // Row 0 of PopupRBIW switches this popup off, again through a rule that runs while warming up.
    EXPECT_FALSE(Control("PopupLinksInImageHTML")->isEnabled());
    EXPECT_EQ(Control("cvhtml")->isEnabled(), Box("Checkhtml")->isChecked());
}

// The fill has to run the enabling rules as well, since the user has touched nothing. The settings
// add up from case to case, so each case sets the ones its own rule depends on. PopColumns needs
// both CreaMin and ThumbsInTable, while EditImagePage is expected to follow LimitImagePage here
// even with CreaMin false.
TEST_F(DrawerBehaviour, EnablingRulesFollowTheControlsAfterEachFill) {
    const struct {
        std::function<void()> settings;
        const char* control;
        bool enabled;
    } cases[] = {
        {[] { RizadiStrings::PutColorLien = false; }, "CVLien", false},
        {[] { RizadiStrings::PutColorLien = true; }, "CVLien", true},
        {[] { RizadiStrings::CreaMin = true; RizadiStrings::LimitImagePage = false; }, "EditImagePage", false},
        {[] { RizadiStrings::CreaMin = false; RizadiStrings::LimitImagePage = true; }, "EditImagePage", true},
        {[] { RizadiStrings::CreaMin = true; RizadiStrings::ThumbsInTable = false; }, "PopColumns", false},
        {[] { RizadiStrings::CreaMin = false; RizadiStrings::ThumbsInTable = true; }, "PopColumns", false},
        {[] { RizadiHTML::ImagesInHTML = 1; }, "CheckBoxTitreImagesPages", true},
        {[] { RizadiHTML::ImagesInHTML = 4; }, "CheckBoxTitreImagesPages", false},
        {[] { RizadiHTML::LinksOnImages = 6; }, "BevelEditPersonnalizedLink", true},
        {[] { RizadiHTML::LinksOnImages = 3; }, "EditCustomLinkFromImage", false},
        {[] { RizadiFichiers::BackPlaneIndex = 0; }, "CheckBGFixed", false},
        {[] { RizadiStrings::TitleAsBanner = false; RizadiFichiers::HTMLBackAsBannerBack = true; }, "CheckHTMLBackAsBannerBack", false},
        {[] { RizadiStrings::TitleAsBanner = true; RizadiFichiers::HTMLBackAsBannerBack = false; RizadiFichiers::PutColorBackTitle = true; }, "CvTitleBackground", true},
        {[] { RizadiStrings::TitleAsBanner = true; RizadiFichiers::HTMLBackAsBannerBack = true; }, "CheckTitleBackGround", false},
        {[] { RizadiFichiers::CopyrightPictureIndex = 0; }, "EditCopyright", true},
    };
    int i = 0;
    for (const auto& c : cases) {
        c.settings();
        drawer->ShowSettings();
        // The case number is part of the message because several cases look at the same control.
        EXPECT_EQ(Control(c.control)->isEnabled(), c.enabled) << "case " << i++ << " " << c.control;
    }
}

// ---------------------------------------------------------------- swatches and editors

TEST_F(DrawerBehaviour, SwatchesAskTheColourChooserWithTheirCaption) {
    QString prompt;
    QColor offered;
    bool confirm = false;
    // Stands in for the colour dialog. The colour comes in by reference with the current value and
    // is changed in place, and the return value tells whether the user confirmed.
    FloatSettings::ChooseColor = [&](QColor& color, const QString& p, QWidget*) {
        prompt = p;
        offered = color;
        if (confirm) color = QColor(10, 20, 30);
        return confirm;
    };
    RizadiHTML::ColorLink = QColor(1, 2, 3);
    QTest::mouseClick(Control("CVLien"), Qt::LeftButton);
    EXPECT_EQ(prompt, Constantes::StaticUnVisited());
    EXPECT_EQ(offered, QColor(1, 2, 3));
    // A cancelled choice leaves the colour alone and sets neither of the marks.
    EXPECT_EQ(RizadiHTML::ColorLink, QColor(1, 2, 3)) << "cancelled";
    EXPECT_FALSE(RizadiStrings::DirtyDoc);
    EXPECT_FALSE(CustomShown());
    // The hook holds this variable by reference, so the next click is answered with OK without
    // installing a new hook.
    confirm = true;
    QTest::mouseClick(Control("CvCopyright"), Qt::LeftButton);
    EXPECT_EQ(prompt, Constantes::StaticColorCopyright());
    EXPECT_EQ(RizadiFichiers::CopyrightColor, QColor(10, 20, 30));
    EXPECT_TRUE(RizadiStrings::DirtyDoc);
    EXPECT_TRUE(CustomShown());
}

TEST_F(DrawerBehaviour, TextButtonsEditTheirSettingInASheet) {
    // Keeps what the last button asked for, so that the kind of sheet, the offered text, the title
    // and the remark can be checked after the click.
    struct Asked {
        bool oneLine;
        QString value, title, remark;
    } asked;
    QString answer;
    FloatSettings::EditText = [&](bool oneLine, const QString& value, const QString& title, const QString& remark,
                                  QWidget*) {
        asked = {oneLine, value, title, remark};
        // A null answer plays Cancel: like the real sheets, it hands back the text that was
        // offered. The caller cannot tell this from OK without a change.
        return answer.isNull() ? value : answer;
    };
    RizadiStrings::Keywords = "sea";
    answer = "sea, sand";
    QTest::mouseClick(drawer->BevelEditKeywords(), Qt::LeftButton);
    EXPECT_FALSE(asked.oneLine);
    EXPECT_EQ(asked.value, "sea");
    EXPECT_EQ(asked.title, "Keywords");
    EXPECT_EQ(asked.remark, "Keywords (Comma separated)");
    EXPECT_EQ(RizadiStrings::Keywords, "sea, sand");
    EXPECT_EQ(drawer->EditFieldMetaKeywords()->text(), "sea, sand");
    // The field may be too narrow for a long text, so the edited text has to reach the tooltip as
    // well as the field.
    EXPECT_EQ(drawer->EditFieldMetaKeywords()->toolTip(), "sea, sand");

    QTest::mouseClick(drawer->BevelEditHead(), Qt::LeftButton);
    EXPECT_EQ(asked.title, "<HEAD>");
    EXPECT_EQ(asked.remark, "<HEAD>");

    // Cancelled: the text stays, the document is marked all the same.
    drawer->ShowSettings();
    RizadiStrings::DirtyDoc = false;
    RizadiStrings::StringNext = "Next";
    answer = QString();
    QTest::mouseClick(drawer->BevelEditStringNext(), Qt::LeftButton);
    EXPECT_TRUE(asked.oneLine);
    EXPECT_EQ(RizadiStrings::StringNext, "Next");
    EXPECT_TRUE(RizadiStrings::DirtyDoc);
    EXPECT_TRUE(CustomShown());
}

TEST_F(DrawerBehaviour, TextButtonsOpenTheProgramsTextSheets) {
    // What the user sees and does in the next sheet.
    QString sheet, shown, selected;
    // Queues the answer to the next sheet, and has to be called before the click, which blocks
    // until the sheet closes. The typed text and the button are copied because these parameters
    // are gone when the timer fires. The result variables are shared by reference.
    const auto answer = [&](const QString& typed, bool ok) {
        QTimer::singleShot(0, [&, typed, ok] {
            auto* editor = qobject_cast<Editor*>(QApplication::activeModalWidget());
            ASSERT_NE(editor, nullptr);
            sheet = editor->objectName();
            shown = editor->FieldText();
            auto* line = qobject_cast<QLineEdit*>(editor->EditChamp());
            // The sheet of several lines has no QLineEdit, so the cast gives null and the
            // selection is recorded as empty.
            selected = line ? line->selectedText() : QString();
            // A null text leaves the field as it opened, whereas an empty one would clear it.
            if (!typed.isNull()) editor->SetFieldText(typed);
            editor->Controls().As<QPushButton>(ok ? QStringLiteral("PushOk") : QStringLiteral("PushCancel"))->click();
        });
    };
    RizadiStrings::Keywords = "sea";
    answer("sea, sand", true);
    // No EditText hook is installed in this test, so the click opens the program's real sheet and
    // the queued answer closes it.
    QTest::mouseClick(drawer->BevelEditKeywords(), Qt::LeftButton);
    EXPECT_EQ(sheet, "Editor");
    EXPECT_EQ(shown, "sea");
    EXPECT_EQ(RizadiStrings::Keywords, "sea, sand");

    RizadiStrings::StringNext = "Next";
    answer("Suivant", false);
    QTest::mouseClick(drawer->BevelEditStringNext(), Qt::LeftButton);
    EXPECT_EQ(sheet, "EditorLine");
    EXPECT_EQ(selected, "Next");
    EXPECT_EQ(RizadiStrings::StringNext, "Next");
}

// ---------------------------------------------------------------- requests

struct Sent {
    // The event identifier and the parameters, which are all that the comparison of requests
    // needs. The event class is checked as each one arrives.
    QString id;
    QMap<QString, QString> params;
};

// The same buttons are pressed twice: first with no folder chosen, when nothing may be sent, then
// with a folder, when each must send one request with exactly the listed parameters.
TEST_F(DrawerBehaviour, EachToolButtonSendsExactlyItsRequest) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QList<Sent> sent;
    // Catches the events in place of the program, so no job starts on the test's folder.
    framework::AppleEvent::SetHandler([&](const framework::AppleEvent& e, const QString& cls, const QString& id) {
        EXPECT_EQ(cls, "QuLa");
        sent.append({id, e.Params()});
        return true;
    });
    const struct {
        const char* button;
        const char* id;
        // The parameters besides the folder, which is common to all the requests and is added
        // under "----" before the comparison. Maps are compared whole, so an unexpected parameter
        // fails the test too.
        QMap<QString, QString> extra;
        bool marks;
    } cases[] = {
        {"PushRenommer", "RIMG", {{"NAME", "trip"}}, true},
        {"PushCreatorType", "CCRE", {{"CREA", "8BIM"}}, true},
        {"PushRemoveIcons", "ERIC", {}, true},
        {"PushAddIcons", "MKIC", {}, false},
        {"PushResizeAll", "RSZI", {}, true},
        {"PushRestoreAllImages", "RORG", {}, true},
        {"PushCopyright", "MKCP", {{"NAME", ""}}, false},
        {"PushButtonQuicktime1", "MKQT", {}, false},
    };
    // Without a picture folder nothing is sent and nothing marked.
    for (const auto& c : cases) drawer->Controls().As<QAbstractButton>(c.button)->click();
    // Gives requests that wait in the event queue the chance to arrive before the list is found
    // empty.
    QCoreApplication::processEvents();
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_FALSE(RizadiStrings::DirtyDoc);

    RizadiFichiers::SelectedFolder = framework::FolderItem(dir.path());
    drawer->ShowSettings();
    Field("EditNomImages")->setText("trip");
    Popup("PopupMenuCreator")->setCurrentIndex(3);
    // Choosing a suggestion copies its code into the field, and the popup then returns to no row,
    // so the same suggestion can be picked again.
    EXPECT_EQ(Field("EditCreator")->text(), "8BIM");
    EXPECT_EQ(Popup("PopupMenuCreator")->currentIndex(), -1) << "a list of suggestions";
    Field("EditCopyright")->setText("");
    for (const auto& c : cases) {
        drawer->ShowSettings();
        // The fill just above puts the folder's name into this field, so the text that the rename
        // request should carry has to be typed again in each round.
        Field("EditNomImages")->setText("trip");
        Field("EditCreator")->setText("8BIM");
        // Typing in the fields may have set the mark, so it is cleared right before the click
        // under test.
        RizadiStrings::DirtyDoc = false;
        sent.clear();
        drawer->Controls().As<QAbstractButton>(c.button)->click();
        QCoreApplication::processEvents();
        ASSERT_EQ(sent.size(), 1) << c.button;
        EXPECT_EQ(sent[0].id, c.id);
        QMap<QString, QString> params = c.extra;
        // The folder chosen above must go with the request as its direct parameter.
        params.insert("----", dir.path());
        EXPECT_EQ(sent[0].params, params) << c.button;
        EXPECT_EQ(RizadiStrings::DirtyDoc, c.marks) << c.button;
        // For these buttons the two marks go together: a request that modifies the document also
        // turns the settings into "Custom".
        EXPECT_EQ(CustomShown(), c.marks) << c.button;
    }
}

TEST_F(DrawerBehaviour, ToolFieldsMakeTheirButtonTheDefaultOne) {
    drawer->activateWindow();
    main->activateWindow();
    // Focus events reach a field only in an active window, and activation is up to the window
    // system, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get(), testsupport::kPatienceMs));
    // Opens the page that holds the tool fields, since a hidden field cannot take the focus.
    drawer->BevelSettings(5)->click();
    Field("EditTailleAll")->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(drawer->PushResizeAll()->isDefault());
    Field("EditNomImages")->setFocus();
    QCoreApplication::processEvents();
    // The default button has to move with the focus and not add up, or the Return key would still
    // start the resize while a name is being typed.
    EXPECT_FALSE(drawer->PushResizeAll()->isDefault());
    EXPECT_TRUE(drawer->PushRenommer()->isDefault());
}

// ---------------------------------------------------------------- templates

TEST_F(DrawerBehaviour, TemplatesAreSavedChosenAndRemoved) {
    // Follows one template through its whole life: saved, kept when bad names are tried, left for
    // the defaults, chosen again and removed. Each step relies on the state left by the one
    // before.
    const qint32 defaultColumns = RizadiStrings::NumberColumns;  // the fixture starts from the defaults
    QString name = "Trip";
    // The name is read through the reference at each click, so changing the variable is enough to
    // answer the next question differently.
    FloatSettings::EditText = [&](bool, const QString&, const QString& title, const QString&, QWidget*) {
        EXPECT_EQ(title, Constantes::TextNameSettings());
        return name;
    };
    // Row 6 is seven columns. If the default is already seven, row 5 is taken, so the index really
    // changes and the handler runs.
    Popup("PopColumns")->setCurrentIndex(defaultColumns == 7 ? 5 : 6);  // a change: "Custom"
    const qint32 saved = RizadiStrings::NumberColumns;
    ASSERT_TRUE(CustomShown());
    drawer->BevelSaveSettings()->click();
    const QString file = NamedSettings::SettingsFolderPath() + "/Trip.qls";
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(drawer->PopupSettings()->currentText(), "Trip");
    EXPECT_EQ(RizadiStrings::SelectedSettingsName, "Trip");
    // The stored number must be the row in the list and has to agree with the stored name after
    // the list is rebuilt.
    EXPECT_EQ(RizadiStrings::SelectedSettingsNumber, drawer->PopupSettings()->currentIndex());
    // Right after a save there is nothing left to save, but there is now a template that can be
    // removed.
    EXPECT_FALSE(drawer->BevelSaveSettings()->isEnabled());
    EXPECT_TRUE(drawer->BevelRemoveSettings()->isEnabled());

    // Names that are not one plain file name are refused.
    for (const char* bad : {"../escape", "a/b", "..", ".hidden"}) {
        name = bad;
        drawer->BevelSaveSettings()->click();
        EXPECT_EQ(RizadiStrings::SelectedSettingsName, "Trip") << bad;
    }
    // Hidden files are listed too, so a file made for the name ".hidden" would be caught.
    EXPECT_EQ(QDir(NamedSettings::SettingsFolderPath()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"Trip.qls"});
    // The name "../escape" would have landed one folder above the templates, so that place is
    // looked at as well.
    EXPECT_FALSE(QFile::exists(NamedSettings::SharedResourcesPath() + "/escape.qls"));

    // "Default" gives the defaults and takes "Custom" out.
    Popup("PopCellSpacing")->setCurrentIndex(9);
    ASSERT_TRUE(CustomShown());
    drawer->PopupSettings()->setCurrentIndex(0);
    EXPECT_EQ(RizadiStrings::NumberColumns, defaultColumns);
    EXPECT_EQ(RizadiStrings::SelectedSettingsNumber, 0);
    // The "Custom" row exists while the settings belong to no template, so choosing one has to
    // take the row out and not just leave it.
    EXPECT_EQ(drawer->PopupSettings()->findText(Constantes::TextCustomSettings()), -1);
    EXPECT_EQ(Popup("PopColumns")->currentIndex(), defaultColumns - 1) << "the drawer shows what it read";

    // The template gives its settings back.
    drawer->PopupSettings()->setCurrentIndex(drawer->PopupSettings()->findText("Trip"));
    EXPECT_EQ(RizadiStrings::NumberColumns, saved);
    // Columns start at 1 and rows at 0, so the popup has to stand one below the saved number.
    EXPECT_EQ(Popup("PopColumns")->currentIndex(), saved - 1);
    EXPECT_TRUE(drawer->BevelRemoveSettings()->isEnabled());

    // Removing it keeps the settings, under "Custom".
    drawer->BevelRemoveSettings()->click();
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(RizadiStrings::NumberColumns, saved);
    EXPECT_TRUE(CustomShown());
    EXPECT_EQ(drawer->PopupSettings()->findText("Trip"), -1);
    // Row 1 is where "Custom" stands, now that the template's row is gone.
    EXPECT_EQ(RizadiStrings::SelectedSettingsNumber, 1);
    EXPECT_TRUE(drawer->BevelSaveSettings()->isEnabled());
    EXPECT_FALSE(drawer->BevelRemoveSettings()->isEnabled());
}

// The questions the drawer asks, kept.
class QuestionsPort : public RizadiInterface::WindowPort {
public:
    // Installs itself for as long as it lives, so a test that returns early still leaves no
    // pointer to a dead port behind.
    QuestionsPort() { RizadiInterface::SetWindowPort(this); }
    ~QuestionsPort() override { RizadiInterface::SetWindowPort(nullptr); }
    int askUser(const QString& message, const QString& explanation, const QString&, const QString&, const QString&,
                QObject* parent, bool sheet) override {
        // Message and explanation are joined into one string, so a single list comparison checks
        // the wording, the number and the order of the questions.
        asked << message + " | " + explanation;
        // Checked at each question: it has to be attached to the drawer and shown as a sheet, not
        // as a window of its own.
        EXPECT_EQ(parent, FloatSettings::Existing()) << "a sheet on the drawer's window";
        EXPECT_TRUE(sheet);
        return 1;
    }
    QStringList asked;
};

// Each refused name must give one message with its own reason, write no file, and leave the
// settings as "Custom" with no new row in the list.
TEST_F(DrawerBehaviour, ARefusedTemplateNameSaysWhy) {
    QuestionsPort port;
    QString name;
    FloatSettings::EditText = [&](bool, const QString&, const QString&, const QString&, QWidget*) { return name; };
    Popup("PopColumns")->setCurrentIndex(RizadiStrings::NumberColumns == 7 ? 5 : 6);  // a change: "Custom"
    // Length is counted in bytes with the extension. 126 letters of two bytes make 252, and 256
    // with ".qls", which is refused, while the 251 one-byte letters accepted further down make
    // 255. Direction marks such as U+202E count as control characters, since they would make the
    // list show a name in another order than it is stored.
    const struct {
        QString name;
        QString why;
    } cases[] = {
        {"../escape", Constantes::TemplateNameSlash()},
        {"a/b", Constantes::TemplateNameSlash()},
        {"..", Constantes::TemplateNameDots()},
        {".", Constantes::TemplateNameDots()},
        {".hidden", Constantes::TemplateNameHidden()},
        {QString(300, QLatin1Char('x')), Constantes::TemplateNameTooLong()},
        {QString(126, QChar(0x00E9)), Constantes::TemplateNameTooLong()},  // fits in 1-byte letters, not in 2-byte ones
        {"tab\there", Constantes::TemplateNameControl()},
        {"line\nend", Constantes::TemplateNameControl()},
        {QString(QChar(0x202E)) + "gpj.exe", Constantes::TemplateNameControl()},
        {"left" + QString(QChar(0x2066)) + "to", Constantes::TemplateNameControl()},
        {"nul" + QString(QChar(0)) + "x", Constantes::TemplateNameControl()},
        // The names of the list's own rows, compared as the list shows
        // them: without regard to case, to blanks around the name and to
        // characters drawn as nothing.
        {"Default", Constantes::TemplateNameReserved()},
        {"DEFAULT", Constantes::TemplateNameReserved()},
        {"custom", Constantes::TemplateNameReserved()},
        {" Default ", Constantes::TemplateNameReserved()},
        {QString(QChar(0x00A0)) + "Custom" + QChar(0x3000), Constantes::TemplateNameReserved()},
        {"Def" + QString(QChar(0x200B)) + "ault", Constantes::TemplateNameReserved()},
        {QString(QChar(0xFEFF)) + "default", Constantes::TemplateNameReserved()},
    };
    for (const auto& c : cases) {
        name = c.name;
        // The port lives through all the cases, so its list is emptied to leave just the message
        // of this one.
        port.asked.clear();
        drawer->BevelSaveSettings()->click();
        EXPECT_EQ(port.asked, QStringList{Constantes::TemplateNameRefused() + " | " + c.why}) << c.name.toStdString();
        // Hidden files are included, so a refused name cannot have left a file that a plain
        // listing would miss.
        EXPECT_TRUE(QDir(NamedSettings::SettingsFolderPath()).entryList(QDir::Files | QDir::Hidden).isEmpty())
            << c.name.toStdString();
        EXPECT_TRUE(CustomShown()) << "the settings stay the user's own";
        QStringList rows;
        for (int row = 0; row < drawer->PopupSettings()->count(); ++row)
            rows << drawer->PopupSettings()->itemText(row);
        // A reserved name already reads as one row of the list, either the default or "Custom", so
        // exactly one match is expected. For the other refused names any match would be a row
        // added by mistake.
        EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                                [&](const QString& row) { return NamedSettings::SameTemplateName(row, c.name); }),
                  c.why == Constantes::TemplateNameReserved() ? 1 : 0)
            << "rows: " << rows.join(", ").toStdString();
    }
    // Nothing typed says nothing; a name of letters of any script is taken.
    name.clear();
    // An empty answer is also what a cancelled sheet gives for an empty field, so it must end
    // quietly and not with a complaint.
    port.asked.clear();
    drawer->BevelSaveSettings()->click();
    EXPECT_TRUE(port.asked.isEmpty());
    int columns = 2;
    for (const QString& fine : {QStringLiteral("Été à Zürich"), QString(251, QLatin1Char('x'))}) {
        // Saving switches the save button off until a setting changes, so each name needs a new
        // column count first.
        Popup("PopColumns")->setCurrentIndex(columns++);  // a change to save
        name = fine;
        drawer->BevelSaveSettings()->click();
        EXPECT_TRUE(port.asked.isEmpty()) << fine.toStdString();
        EXPECT_TRUE(QFile::exists(NamedSettings::SettingsFolderPath() + "/" + fine + ".qls")) << fine.toStdString();
    }
}

TEST_F(DrawerBehaviour, ATemplateThatCannotBeWrittenIsSaidSoAndNothingChanges) {
    // Every question and report, answered yes.
    struct AllQuestions : RizadiInterface::WindowPort {
        // Installs and removes itself with its lifetime, so the port is detached even if an
        // assertion ends the test early.
        AllQuestions() { RizadiInterface::SetWindowPort(this); }
        ~AllQuestions() override { RizadiInterface::SetWindowPort(nullptr); }
        int askUser(const QString& message, const QString& explanation, const QString&, const QString&,
                    const QString&, QObject*, bool) override {
            asked << message + " | " + explanation;
            // This answer accepts the overwrite question, so the save goes on to the write that
            // has to fail.
            return 1;
        }
        QStringList asked;
    } port;
    FloatSettings::EditText = [](bool, const QString&, const QString&, const QString&, QWidget*) {
        return QStringLiteral("Trip");
    };
    // A file of the template's name that is no settings file.
    ASSERT_TRUE(QDir().mkpath(NamedSettings::SettingsFolderPath()));
    const QString file = NamedSettings::SettingsFolderPath() + "/Trip.qls";
    // The file bears the template's name but does not hold settings. Even after the user has
    // agreed to replace it, the save must refuse to destroy it.
    const QByteArray notATemplate("holiday notes, not settings\n");
    testsupport::writeFile(file, notATemplate);
    const QString selected = RizadiStrings::SelectedSettingsName;
    Popup("PopColumns")->setCurrentIndex(RizadiStrings::NumberColumns == 7 ? 5 : 6);  // a change: "Custom"
    ASSERT_TRUE(CustomShown());
    drawer->BevelSaveSettings()->click();
    // Fatal on purpose, because the lines below read the first and the second message by index.
    ASSERT_EQ(port.asked.size(), 2) << port.asked.join("\n").toStdString();
    EXPECT_TRUE(port.asked[0].endsWith(Constantes::TextSettingsFileAlreadyExist())) << "the overwrite question first";
    EXPECT_TRUE(port.asked[1].startsWith("An error has occured (SVSETT) | ")) << port.asked[1].toStdString();
    // The report has to name the file, so that the user can find what stands in the way.
    EXPECT_TRUE(port.asked[1].contains(file)) << port.asked[1].toStdString();
    EXPECT_EQ(testsupport::readFile(file), notATemplate) << "the file is left as it was";
    // The failed save may not leave the new name selected, or the program would go on as if the
    // template existed.
    EXPECT_EQ(RizadiStrings::SelectedSettingsName, selected);
    EXPECT_TRUE(CustomShown()) << "the settings stay the user's own";
    // The button stays on, so the user can try again under another name.
    EXPECT_TRUE(drawer->BevelSaveSettings()->isEnabled());
}

// Two names that look alike in the list must mean one template, whatever their case, surrounding
// blanks, invisible characters or way of writing accents. This is tested for saving, for replacing
// and for listing files that are already there.
TEST_F(DrawerBehaviour, ATemplateNameIsTakenAndComparedAsTheListShowsIt) {
    QuestionsPort port;
    QString name;
    FloatSettings::EditText = [&](bool, const QString&, const QString&, const QString&, QWidget*) { return name; };
    const QString folder = NamedSettings::SettingsFolderPath();
    // Reads the whole list afresh at each call, since saving and filling rebuild it.
    const auto rows = [&] {
        QStringList out;
        for (int row = 0; row < drawer->PopupSettings()->count(); ++row) out << drawer->PopupSettings()->itemText(row);
        return out;
    };
    const QString replace = QStringLiteral("Attention | ") + Constantes::TextSettingsFileAlreadyExist();
    // Each save is preceded by another column count, because the save button works only after a
    // change.
    int columns = 2;

    // Typed with blanks around it, the name is saved as the list shows it.
    Popup("PopColumns")->setCurrentIndex(columns++);
    name = QString(QChar(0x00A0)) + " Holiday ";
    drawer->BevelSaveSettings()->click();
    EXPECT_TRUE(port.asked.isEmpty()) << port.asked.join("\n").toStdString();
    // The no-break space and the plain blanks are gone from the file name itself and not just from
    // the row shown.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"Holiday.qls"});
    EXPECT_EQ(drawer->PopupSettings()->currentText(), "Holiday");
    EXPECT_EQ(RizadiStrings::SelectedSettingsName, "Holiday");

    // A name that reads as the template's is that template: the user is
    // asked whether to replace it, and it is saved over, never beside it.
    const QString decomposed = QStringLiteral("E\u0301te\u0301");  // as a Mac writes "Été"
    Popup("PopColumns")->setCurrentIndex(columns++);
    name = QStringLiteral("\u00c9t\u00e9");
    drawer->BevelSaveSettings()->click();
    // Renamed on disk to the form with separate accents, as if the file came from a system that
    // stores names that way. The names typed below use single accented letters and still have to
    // find it.
    ASSERT_TRUE(QFile::rename(folder + "/" + name + ".qls", folder + "/" + decomposed + ".qls"));
    for (const QString& same : {QStringLiteral("holiday"), QStringLiteral("HOLI\u00ADDAY "),
                                QStringLiteral(" \u00e9t\u00e9"), QStringLiteral("\u00c9T\u00c9")}) {
        port.asked.clear();
        // The remainder keeps the index within the popup's ten rows, and neighbouring values
        // differ, so each round really changes the setting.
        Popup("PopColumns")->setCurrentIndex(columns++ % 9);
        const qint32 saved = RizadiStrings::NumberColumns;
        name = same;
        drawer->BevelSaveSettings()->click();
        // Exactly one question, and it is the one about replacing. No question would mean that the
        // old template was overwritten unasked or that a second one was made.
        EXPECT_EQ(port.asked, QStringList{replace}) << same.toStdString();
        // Still two files, each under its old spelling: the template is saved over in place and
        // not renamed to what was typed.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                  (QStringList{decomposed + ".qls", "Holiday.qls"}))
            << same.toStdString();
        // The "Custom" row is gone after the save, and no row was added for the new spelling.
        EXPECT_EQ(rows(), (QStringList{Constantes::TextDefaultSettings(), decomposed, "Holiday"})) << same.toStdString();
        EXPECT_TRUE(NamedSettings::SameTemplateName(drawer->PopupSettings()->currentText(), same));
        EXPECT_EQ(RizadiStrings::NumberColumns, saved);
    }

    // Files that read as a row listed already, made by hand or by an older
    // version, get no second row; one that reads as no other keeps its row,
    // and its settings.
    for (const char* file : {" Default .qls", "custom.qls", " Holiday .qls", "holiday.qls", "Trip .qls"})
        ASSERT_TRUE(QFile::copy(folder + "/Holiday.qls", folder + "/" + file)) << file;
    drawer->ShowSettings();
    // Of the five copies only "Trip " gets a row, with its trailing blank kept, because that is
    // the exact name needed to open its file again.
    EXPECT_EQ(rows(), (QStringList{Constantes::TextDefaultSettings(), decomposed, "Holiday", "Trip "}));
    drawer->PopupSettings()->setCurrentIndex(2);
    const qint32 holiday = RizadiStrings::NumberColumns;
    drawer->PopupSettings()->setCurrentIndex(1);
    // The two templates must hold different column counts, otherwise the last check would pass
    // whichever file had been read.
    ASSERT_NE(RizadiStrings::NumberColumns, holiday);
    drawer->PopupSettings()->setCurrentIndex(3);
    EXPECT_EQ(RizadiStrings::SelectedSettingsName, "Trip ");
    // The file was copied from Holiday, so choosing it has to bring Holiday's columns back after
    // the other template's.
    EXPECT_EQ(RizadiStrings::NumberColumns, holiday) << "the settings of the file it lists";
}

// A fill may correct the row number and the name shown, but it must not load a template over the
// settings in use. The three parts cover a template that moved, "Custom" chosen again and a
// template that is gone.
TEST_F(DrawerBehaviour, ShowingTheDrawerOrChoosingCustomNeverResetsTheSettings) {
    FloatSettings::EditText = [](bool, const QString&, const QString&, const QString&, QWidget*) { return "Blue"; };
    Popup("PopColumns")->setCurrentIndex(2);
    drawer->BevelSaveSettings()->click();
    ASSERT_EQ(RizadiStrings::SelectedSettingsNumber, 1);
    // A template sorted in ahead of it moves it to row 2.
    ASSERT_TRUE(QFile::copy(NamedSettings::SettingsFolderPath() + "/Blue.qls",
                            NamedSettings::SettingsFolderPath() + "/Amber.qls"));
    // Blue was saved with three columns, from row 2. Nine is a value set outside the drawer, and
    // it would be lost if the fill read the template again.
    RizadiStrings::NumberColumns = 9;
    drawer->ShowSettings();
    EXPECT_EQ(RizadiStrings::NumberColumns, 9);
    EXPECT_EQ(drawer->PopupSettings()->currentText(), "Blue") << "found again by its name";
    // Amber now takes row 1, so the number follows the name to row 2. Trusting the old number
    // would have pointed at the wrong template.
    EXPECT_EQ(RizadiStrings::SelectedSettingsNumber, 2);

    // The user's own settings, under "Custom", chosen again.
    Popup("PopColumns")->setCurrentIndex(4);
    ASSERT_TRUE(CustomShown());
    {
        // Moves off "Custom" unnoticed, so that choosing row 1 next is a real change and runs the
        // handler without the defaults having been loaded in between.
        const QSignalBlocker quiet(drawer->PopupSettings());
        drawer->PopupSettings()->setCurrentIndex(0);
    }
    drawer->PopupSettings()->setCurrentIndex(1);
    // Five columns is what row 4 stored, so choosing "Custom" has loaded nothing.
    EXPECT_EQ(RizadiStrings::NumberColumns, 5);
    EXPECT_TRUE(CustomShown());
    EXPECT_FALSE(drawer->WarmingUp);

    // A remembered template that is gone: the settings stay, as "Custom".
    RizadiStrings::SelectedSettingsName = "Gone";
    RizadiStrings::SelectedSettingsNumber = 3;
    RizadiStrings::DirtyDoc = false;
    // No template of that name exists, so the fill shows "Custom" and ignores the remembered
    // number. This is a matter of display, which is why the document must stay unmarked.
    drawer->ShowSettings();
    EXPECT_EQ(RizadiStrings::NumberColumns, 5);
    EXPECT_TRUE(CustomShown());
    EXPECT_FALSE(RizadiStrings::DirtyDoc);
}

// ---------------------------------------------------------------- decoration lists

TEST_F(DrawerBehaviour, TheFillShowsTheCopyrightPictureTheJobStamps) {
    // Index, name, loaded picture and shown row have to agree after each fill. The name decides
    // which picture is meant, since the index shifts whenever a file is added to the folder.
    const QString folder = NamedSettings::SharedResourcesPath() + "/copyrights";
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(testsupport::makePicture(folder + "/blue.png", 40, 20));
    ASSERT_TRUE(testsupport::makePicture(folder + "/wood.png", 30, 30));
    // The job stamps RizadiFichiers::CopyrightPicture when the index is not
    // 0, else the text: after a fill that is what the popup shows.
    const auto expectShownIsStamped = [this](int row, QSize picture, const std::string& what) {
        // Checks all of these together. Row 0 stands for the text, so it goes with an empty name,
        // no picture and an enabled text field.
        QComboBox* popup = Popup("PopupCopyrightPicture");
        EXPECT_EQ(popup->currentIndex(), row) << what;
        EXPECT_EQ(RizadiFichiers::CopyrightPictureIndex, row) << what;
        EXPECT_EQ(RizadiFichiers::CopyrightPictureName, row == 0 ? QString() : popup->currentText()) << what;
        EXPECT_EQ(RizadiFichiers::CopyrightPicture.size(), picture) << what;
        EXPECT_EQ(Control("EditCopyright")->isEnabled(), row == 0) << what;
        EXPECT_FALSE(RizadiStrings::DirtyDoc) << what << ": a fill marks nothing";
    };

    // The user chooses blue; then a picture sorted ahead of it is added.
    drawer->ShowSettings();
    Popup("PopupCopyrightPicture")->setCurrentIndex(1);
    ASSERT_EQ(RizadiFichiers::CopyrightPictureName, "blue.png");
    // In name order amber.png comes first and pushes blue.png from row 1 to row 2, while the
    // stored index still says 1.
    ASSERT_TRUE(testsupport::makePicture(folder + "/amber.png", 10, 10));
    RizadiStrings::DirtyDoc = false;
    drawer->ShowSettings();
    expectShownIsStamped(2, QSize(40, 20), "blue moved to row 2");

    // A name is found again even with a wrong index or in another case. Index 0 means the text
    // even if a name is still stored, and a file that is gone also falls back to the text.
    const struct {
        qint32 index;
        QString name;
        int row;
        QSize picture;
    } cases[] = {
        {3, "wood.png", 3, QSize(30, 30)},  // where it was
        {1, "wood.png", 3, QSize(30, 30)},  // moved: found by its name
        {9, "Wood.png", 3, QSize(30, 30)},  // an index past the list
        {2, "gone.png", 0, QSize(0, 0)},    // no longer in the folder: the text
        {0, "blue.png", 0, QSize(0, 0)},    // the text chosen
    };
    for (const auto& c : cases) {
        RizadiFichiers::CopyrightPictureIndex = c.index;
        RizadiFichiers::CopyrightPictureName = c.name;
        // The stale picture has a size that none of the files has, so a fill that fails to reload
        // or clear it is noticed.
        RizadiFichiers::CopyrightPicture = QImage(5, 5, QImage::Format_ARGB32);  // what an earlier fill loaded
        RizadiStrings::DirtyDoc = false;
        drawer->ShowSettings();
        expectShownIsStamped(c.row, c.picture, std::to_string(c.index) + " " + c.name.toStdString());
    }
    Popup("PopupCopyrightPicture")->setCurrentIndex(1);
    EXPECT_EQ(RizadiFichiers::CopyrightPictureName, "amber.png");
    EXPECT_EQ(RizadiFichiers::CopyrightPictureIndex, 1);
    EXPECT_EQ(RizadiFichiers::CopyrightPicture.size(), QSize(10, 10));
    Popup("PopupCopyrightPicture")->setCurrentIndex(0);
    // Choosing the text by hand has to clear the name and the picture as well, just as the fill
    // does.
    EXPECT_TRUE(RizadiFichiers::CopyrightPictureName.isEmpty());
    EXPECT_TRUE(RizadiFichiers::CopyrightPicture.isNull());
    // TearDown removes the templates folder and not this one, so the test clears its own pictures.
    QDir(NamedSettings::SharedResourcesPath() + "/copyrights").removeRecursively();
}

TEST_F(DrawerBehaviour, TheFolderButtonNamesTheFolderAndItsCount) {
    QTemporaryDir dir;
    RizadiFichiers::SelectedFolder = framework::FolderItem(dir.path() + "/Trip");
    QDir().mkpath(dir.path() + "/Trip");
    // The global holds the index of the last picture, so 11 stands for twelve pictures and -1,
    // used further down, for none.
    RizadiFichiers::n = 11;
    drawer->ShowSettings();
    EXPECT_EQ(drawer->BevelReveal()->text(), "Folder : Trip (12)");
    EXPECT_EQ(testsupport::AccessibleName(drawer->BevelReveal()), "Folder : Trip (12)") << "the name follows";
    EXPECT_EQ(drawer->BevelReveal()->toolTip(), dir.path() + "/Trip (12)");
    // The title field is expected to show the folder's name while the stored title is still the
    // one from before, so the two are checked separately.
    EXPECT_EQ(drawer->EditTitle()->text(), "Trip");
    EXPECT_EQ(RizadiStrings::PageTitle, "Holidays");
    EXPECT_EQ(Field("EditNomImages")->text(), "Trip");
    RizadiFichiers::n = -1;
    RizadiFichiers::SelectedFolder = framework::FolderItem();
    RizadiStrings::PageTitle.clear();
    drawer->ShowSettings();
    EXPECT_EQ(drawer->BevelReveal()->text(), "Folder : ");
    // The accessible name comes without the blank that ends the button's text.
    EXPECT_EQ(testsupport::AccessibleName(drawer->BevelReveal()), "Folder :");
    // An empty title is filled in with a placeholder when no folder is there to name the page.
    EXPECT_EQ(RizadiStrings::PageTitle, "Page title");
    EXPECT_TRUE(Field("EditNomImages")->text().isEmpty());
}

}  // namespace

namespace {

TEST_F(DrawerBehaviour, AFailureNeverLeavesTheDrawerWarmingUp) {
    FloatSettings::EditText = [](bool, const QString&, const QString&, const QString&, QWidget*) -> QString {
        // Plays a sheet that fails in the middle of a save. The error has to be caught on the way,
        // or the click below would throw out of the test.
        throw std::runtime_error("the sheet could not be shown");
    };
    Popup("PopBorder")->setCurrentIndex(4);  // "Custom": the save button is on
    ASSERT_TRUE(drawer->BevelSaveSettings()->isEnabled());
    drawer->BevelSaveSettings()->click();
    // If the flag stayed on, each later change would be taken for part of a fill and its setting
    // would not be written.
    EXPECT_FALSE(drawer->WarmingUp);
    // The handlers still work.
    Popup("PopBorder")->setCurrentIndex(6);
    // The change after the failure still reaches its setting, which shows more than the flag
    // alone.
    EXPECT_EQ(RizadiStrings::ThumbsBorder, 6);
}

}  // namespace

namespace {

// A window port that counts what the drawer asks of the windows.
class CountingPort : public RizadiInterface::WindowPort {
public:
    // Requests to rebuild the preview are counted, so a test can reset the number before each
    // change.
    int previews = 0;
    bool modified = false;
    void refreshHtmlPreview() override { ++previews; }
    void setModified(bool m) override { modified = m; }
};

TEST_F(DrawerBehaviour, TheHTMLPreviewIsRebuiltWhereItShowsTheSetting) {
    CountingPort port;
    RizadiInterface::SetWindowPort(&port);
    const bool shown = RizadiStrings::ShowPreviewWindow;
    // The preview is switched on for the test, and its earlier state is put back at the end, since
    // the flag is a static setting.
    RizadiStrings::ShowPreviewWindow = true;
    // A change asks for a rebuild when it shows on the previewed page. Keywords, thumbnail
    // quality, link targets and the tools' own options leave the page looking the same and must
    // not cost a rebuild.
    const struct {
        const char* what;
        std::function<void(DrawerBehaviour&)> change;
        bool rebuilt;
    } cases[] = {
        {"background", [](DrawerBehaviour& t) { t.Box("Checkhtml")->toggle(); }, true},
        {"footer", [](DrawerBehaviour& t) { t.Field("EditFieldPiedPage")->setText("bye"); }, true},
        {"keywords", [](DrawerBehaviour& t) { t.Field("EditFieldMetaKeywords")->setText("sea"); }, false},
        {"home link", [](DrawerBehaviour& t) { t.Field("EditFieldStringHome")->setText("up"); }, false},
        {"columns", [](DrawerBehaviour& t) { t.Popup("PopColumns")->setCurrentIndex(2); }, true},
        {"thumb quality", [](DrawerBehaviour& t) { t.Popup("PopupImageQuality")->setCurrentIndex(3); }, false},
        {"where links open", [](DrawerBehaviour& t) { t.Popup("PopWhereOpen")->setCurrentIndex(1); }, false},
        {"picture-page title", [](DrawerBehaviour& t) { t.Box("CheckBoxTitreImagesPages")->toggle(); }, false},
        {"make slideshow", [](DrawerBehaviour& t) { t.Box("CheckBoxMakeSlideshow")->toggle(); }, true},
        {"text links", [](DrawerBehaviour& t) { t.Box("CheckInsertTextWhenNoImage")->toggle(); }, false},
        {"title", [](DrawerBehaviour& t) { t.Field("EditTitle")->setText("Sea"); }, true},
        {"same header on pictures", [](DrawerBehaviour& t) { t.Box("CheckImagesAsIndex")->toggle(); }, true},
        {"resize while making", [](DrawerBehaviour& t) { t.Box("CheckBoxResizeImagesWhileAll")->toggle(); }, false},
        {"copyright text", [](DrawerBehaviour& t) { t.Field("EditCopyright")->setText("(c) me"); }, false},
        {"backup folder", [](DrawerBehaviour& t) { t.Field("EditFieldBackupFolder")->setText("keep"); }, false},
    };
    for (const auto& c : cases) {
        port.previews = 0;
        c.change(*this);
        // One change may ask more than once, so the check is whether any request came and not how
        // many.
        EXPECT_EQ(port.previews > 0, c.rebuilt) << c.what;
    }
    // A fill rebuilds nothing.
    port.previews = 0;
    // A fill touches many controls at once, and without this rule each of them could set off a
    // rebuild.
    drawer->ShowSettings();
    EXPECT_EQ(port.previews, 0);
    RizadiStrings::ShowPreviewWindow = shown;
    // The port is a local variable, so it has to be detached before the test returns.
    RizadiInterface::SetWindowPort(nullptr);
}

TEST_F(DrawerBehaviour, TheCopyrightPreviewShowsAPictureWholeAndCentred) {
    // A small picture keeps its size: 100 x 50 starts at (268 - 100) / 2 = 84 and (230 - 50) / 2 =
    // 90. One that is too large is scaled to fit: 536 x 240 is halved to 268 x 120 and starts at
    // (230 - 120) / 2 = 55.
    const struct {
        QSize picture;
        QRect drawn;  // on the 268 x 230 canvas
    } cases[] = {
        {{100, 50}, {84, 90, 100, 50}},
        {{536, 240}, {0, 55, 268, 120}},
        {{268, 230}, {0, 0, 268, 230}},
    };
    const QImage savedPicture = RizadiFichiers::CopyrightPicture;
    // Fatal because the rectangles in the table were worked out for this canvas size.
    ASSERT_EQ(drawer->CanvasPreviewCopyright()->size(), QSize(268, 230));
    for (const auto& c : cases) {
        QImage red(c.picture, QImage::Format_ARGB32);
        red.fill(QColor(255, 0, 0));
        RizadiFichiers::CopyrightPicture = red;
        const QImage shown = drawer->CanvasPreviewCopyright()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Two pixels in from each side, so neither the outline nor pixels blended at the edge are
        // sampled. Both corners are tested, which shows that the whole picture is there.
        const QRect inner = c.drawn.adjusted(2, 2, -2, -2);  // inside the picture's own black outline
        EXPECT_EQ(shown.pixelColor(inner.center()), QColor(255, 0, 0)) << c.picture.width();
        EXPECT_EQ(shown.pixelColor(inner.topLeft()), QColor(255, 0, 0)) << c.picture.width();
        EXPECT_EQ(shown.pixelColor(inner.bottomRight()), QColor(255, 0, 0)) << c.picture.width();
        // Tested just outside the picture, and only where a margin exists: a picture as wide as
        // the canvas has no pixel to its left.
        if (c.drawn.left() > 1) { EXPECT_NE(shown.pixelColor(c.drawn.left() - 2, c.drawn.center().y()), QColor(255, 0, 0)); }
        if (c.drawn.top() > 1) { EXPECT_NE(shown.pixelColor(c.drawn.center().x(), c.drawn.top() - 2), QColor(255, 0, 0)); }
    }
    // No picture: the text as the stamp draws it; fully transparent text shows nothing.
    RizadiFichiers::CopyrightPicture = QImage();
    RizadiFichiers::CopyrightString = "(c) Tervane";
    RizadiFichiers::CopyrightColor = QColor(0, 0, 255);
    RizadiFichiers::CopyrightTransparency = 0;
    // Counts pixels that are clearly blue, with some tolerance because the edges of letters are
    // blended with the background. An exact colour would miss most thin strokes.
    const auto bluePixels = [this] {
        const QImage shown = drawer->CanvasPreviewCopyright()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int count = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixelColor(x, y).blue() > 200 && shown.pixelColor(x, y).red() < 60) ++count;
        return count;
    };
    // A low bound is enough to show that text was drawn without depending on the font. At full
    // transparency the count has to be exactly zero.
    EXPECT_GT(bluePixels(), 20);
    RizadiFichiers::CopyrightTransparency = 100;
    EXPECT_EQ(bluePixels(), 0);
    RizadiFichiers::CopyrightPicture = savedPicture;
}

}  // namespace

namespace {

// The whole way: a box unticked in the drawer, the site made again, the
// index page without the file sizes.
TEST_F(DrawerBehaviour, UntickingFileSizesReachesTheMadeSite) {
    // Uses real pictures and the real page job, so it covers the path from the checkbox through
    // the setting to the written file, which the other tests check in parts.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    RizadiFichiers::PrefsParDefaut();  // the picture kinds taken, the thumbnail affix
    ASSERT_TRUE(testsupport::makePicture(dir.path() + "/dune.jpg", 64, 48));
    ASSERT_TRUE(testsupport::makePicture(dir.path() + "/sea.jpg", 48, 64));
    RizadiFichiers::SelectedFolder = framework::FolderItem(dir.path());
    RizadiInterface::LoadOrigin();
    // Loading and page making run in threads of their own, so each step has to wait until none is
    // active before its result is read. The wait gives up after a time and returns false.
    const auto jobsDone = [] { return testsupport::waitUntil([] { return framework::Thread::ActiveCount() == 0; }); };
    ASSERT_TRUE(jobsDone());
    drawer->ShowSettings();
    // Both boxes are ticked first, so that the first site shows sizes and the later absence means
    // something.
    Box("CheckThumbsInIndex")->setChecked(true);
    Box("CheckPutFileSize")->setChecked(true);
    ASSERT_TRUE(RizadiStrings::FilesSizes);
    const QString index = dir.path() + "/" + RizadiFichiers::IndexName;
    // The old index is deleted first, so an index found after the job is one that this run has
    // made.
    const auto makeSite = [&] {
        QFile::remove(index);
        RizadiInterface::MakePages(RizadiFichiers::SelectedFolder, false);
        return jobsDone() && QFile::exists(index);
    };
    ASSERT_TRUE(makeSite());
    // The index of the last picture, so 1 stands for two.
    ASSERT_EQ(RizadiFichiers::n, 1) << "both pictures read";
    // Matches a size as the page writes it, such as "(12 K)".
    static const QRegularExpression size(QStringLiteral("\\(\\d+ K\\)"));
    EXPECT_TRUE(QString::fromLatin1(testsupport::readFile(index)).contains(size));

    Box("CheckPutFileSize")->setChecked(false);
    EXPECT_FALSE(RizadiStrings::FilesSizes);
    ASSERT_TRUE(makeSite());
    const QString page = QString::fromLatin1(testsupport::readFile(index));
    EXPECT_FALSE(page.contains(size));
    // A page without any pictures would have no sizes either, so this keeps the check above from
    // passing for the wrong reason.
    EXPECT_TRUE(page.contains("dune")) << "the pictures are still there";
}

}  // namespace
