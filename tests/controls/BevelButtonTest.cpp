// Bevel buttons: the three button types, captions fitted to the button, and
// the caption's alignment.
#include "ControlsTestSupport.h"
#include "controls/BevelButton.h"

#include <QFontMetrics>
#include <QImage>

namespace {

using controls::BevelButton;

TEST(BevelButton, EachTypeAnswersClicksItsOwnWay) {
    // Each row gives a button type, whether it can stay pressed at all, and its state after the
    // first and the second click.
    const struct {
        int type;
        bool checkable;
        bool afterOne, afterTwo;
    } cases[] = {
        {0, false, false, false},  // a push button
        {1, true, true, false},    // toggles
        {2, true, true, true},     // sticky: a second click keeps it pressed
    };
    for (const auto& c : cases) {
        // A new window and button for each type, so no pressed state carries over from the type
        // before.
        TestWindow form(100, 100);
        auto* button = form.add<BevelButton>("Bevel", QRect(0, 0, 36, 48));
        button->SetButtonType(c.type);
        form.show();
        EXPECT_EQ(button->isCheckable(), c.checkable) << c.type;
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(button->isChecked(), c.afterOne) << c.type;
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(button->isChecked(), c.afterTwo) << c.type;
    }
    // The program releases a sticky button.
    TestWindow form(100, 100);
    auto* sticky = form.add<BevelButton>("Bevel", QRect(0, 0, 36, 48));
    sticky->SetButtonType(2);
    sticky->setChecked(true);
    // A click leaves a sticky button pressed, but setChecked(false) must still release it, or the
    // program could not clear it.
    sticky->setChecked(false);
    EXPECT_FALSE(sticky->isChecked());
}

TEST(BevelButton, ACaptionIsDrawnSmallerThenCutShortToFit) {
    QFont font;
    font.setPixelSize(12);
    // FittedCaption changes the font it is given, so every call that starts from 12 pixels works
    // on its own copy.
    QFont kept = font;
    EXPECT_EQ(BevelButton::FittedCaption("Index", kept, 200), "Index");
    EXPECT_EQ(kept.pixelSize(), 12) << "a caption that fits keeps its size";

    QFont smaller = font;
    const int wide = QFontMetrics(font).horizontalAdvance("Copyright");
    // Six pixels too few can be won by a smaller size alone, so the whole word must come back, in
    // a font between 7 and 11 pixels.
    const QString fitted = BevelButton::FittedCaption("Copyright", smaller, wide - 6);
    EXPECT_EQ(fitted, "Copyright");
    EXPECT_LT(smaller.pixelSize(), 12);
    EXPECT_GE(smaller.pixelSize(), 7);
    EXPECT_LE(QFontMetrics(smaller).horizontalAdvance(fitted), wide - 6);

    QFont smallest = font;
    // Even at 7 pixels this path is far wider than 60, so both steps show: the size stops at 7,
    // then the text is cut and ends in an ellipsis.
    const QString cut = BevelButton::FittedCaption("Folder : /home/someone/Pictures/Holidays 2009", smallest, 60);
    EXPECT_EQ(smallest.pixelSize(), 7);
    EXPECT_TRUE(cut.endsWith(QChar(0x2026))) << cut.toStdString();
    EXPECT_LE(QFontMetrics(smallest).horizontalAdvance(cut), 60);
    // With no room at all the result is empty, not a lone ellipsis.
    EXPECT_EQ(BevelButton::FittedCaption("Index", smallest, 0), "");
}

TEST(BevelButton, AWordTooWideAtTheSmallestSizeIsDrawnNarrowerBeforeItIsCut) {
    QFont smallest;
    smallest.setPixelSize(7);
    struct Case {
        const char* caption;
        int tenthsShort;  // how much narrower than the caption at the smallest size, in tenths
        bool whole;
    } cases[] = {
        {"Copyright", 1, true},
        {"Quicktime", 2, true},
        {"HTML\u2026", 1, true},
        {"Folder : /home/someone/Pictures/Holidays 2009", 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        const QString caption = QString::fromUtf8(c.caption);
        const int natural = QFontMetrics(smallest).horizontalAdvance(caption);
        // The division drops the remainder: a caption 47 pixels wide and 2 tenths short gets 47 -
        // 9 = 38 pixels.
        const int width = natural - natural * c.tenthsShort / 10;
        QFont font;
        // Starting above the smallest size shows that the font shrinks to 7 before its letters are
        // narrowed.
        font.setPixelSize(11);
        const QString shown = BevelButton::FittedCaption(caption, font, width);
        EXPECT_EQ(font.pixelSize(), 7);
        EXPECT_LE(QFontMetrics(font).horizontalAdvance(shown), width);
        if (c.whole) {
            EXPECT_EQ(shown, caption);
            // A stretch of 100 is the normal width and 75 the narrowest allowed. A caption one or
            // two tenths too wide fits within that range; one that is half too wide does not and
            // is cut.
            EXPECT_LT(font.stretch(), 100);
            EXPECT_GE(font.stretch(), 75);
        } else {
            EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
        }
    }
}

// The leftmost column where the caption leaves ink.
int LeftmostInk(QWidget* button) {
    // Scans column by column from the left, so the first dark pixel found gives the answer. Four
    // pixels on each side are skipped to keep the button's edge from counting as ink.
    const QImage image = button->grab().toImage();
    // The face colour is read near the top edge, away from the caption. Ink must be more than 80
    // grey levels darker: on a face of 240, only pixels below 160 count.
    const QColor face = image.pixelColor(image.width() / 2, 2);
    for (int x = 4; x < image.width() - 4; ++x)
        for (int y = 4; y < image.height() - 4; ++y)
            if (qGray(image.pixel(x, y)) < qGray(face.rgb()) - 80) return x;
    // No ink gives -1, which callers must rule out before they compare columns.
    return -1;
}

TEST(BevelButton, TheCaptionStandsWhereItsAlignmentSays) {
    TestWindow form(300, 40);
    auto* left = form.add<BevelButton>("Left", QRect(0, 0, 288, 16));
    auto* centred = form.add<BevelButton>("Centred", QRect(0, 20, 288, 16));
    for (BevelButton* button : {left, centred}) button->setText("Folder : ");
    left->SetCaptionAlign(0);
    centred->SetCaptionAlign(3);
    form.show();
    const int leftInk = LeftmostInk(left), centredInk = LeftmostInk(centred);
    // Without this check, a caption that was never drawn would give -1 and pass the "less than 12"
    // test below.
    ASSERT_GE(leftInk, 0);
    EXPECT_LT(leftInk, 12);
    // On a button 288 wide, a centred caption starts beyond column 100 as long as it is narrower
    // than 88 pixels.
    EXPECT_GT(centredInk, 100);
}

}  // namespace
