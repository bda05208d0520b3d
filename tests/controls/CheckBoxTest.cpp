// Check boxes whose caption is wider than the box: wrapped, drawn smaller to
// fit the box's height, cut short as a last resort.
#include "ControlsTestSupport.h"
#include "controls/CheckBox.h"

#include <QFontMetrics>

namespace {

using controls::CheckBox;

const QString kLong = "Insert text links (previous, next, index) only when no image is selected";

QString Words(const QStringList& lines) { return lines.join(' ').simplified(); }

TEST(CheckBox, ACaptionThatFitsStaysOnOneLine) {
    TestWindow form(300, 60);
    auto* box = form.add<CheckBox>("CheckText", QRect(10, 10, 150, 18));
    box->setText("Text");
    EXPECT_EQ(box->CaptionLines(), QStringList{"Text"});
}

TEST(CheckBox, ALongCaptionWrapsInsideTheBox) {
    const struct {
        QRect rect;
        int pixels;
        bool smaller;  // drawn smaller than the box's font
    } cases[] = {
        {{10, 10, 268, 48}, 11, false},  // room for two lines and more
        {{10, 10, 268, 24}, 11, true},   // two lines only at a smaller size
    };
    for (const auto& c : cases) {
        TestWindow form(300, 80);
        auto* box = form.add<CheckBox>("CheckInsertTextWhenNoImage", c.rect);
        QFont font = box->font();
        font.setPixelSize(c.pixels);
        box->setFont(font);
        box->setText(kLong);
        QFont drawn;
        const QStringList lines = box->CaptionLines(&drawn);
        EXPECT_GE(lines.size(), 2) << c.rect.height();
        EXPECT_EQ(Words(lines), kLong) << "every word, in order";
        EXPECT_LE(lines.size() * QFontMetrics(drawn).height(), c.rect.height());
        EXPECT_EQ(drawn.pixelSize() < c.pixels, c.smaller) << c.rect.height();
        for (const QString& line : lines) EXPECT_LE(QFontMetrics(drawn).horizontalAdvance(line), c.rect.width());
    }
}

TEST(CheckBox, WhatCannotFitIsCutShortOnTheLastLine) {
    TestWindow form(300, 80);
    auto* box = form.add<CheckBox>("CheckTiny", QRect(10, 10, 90, 16));
    box->setText(kLong);
    QFont drawn;
    const QStringList lines = box->CaptionLines(&drawn);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(drawn.pixelSize(), 8) << "as small as it goes";
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << lines.last().toStdString();
    EXPECT_LE(lines.size() * QFontMetrics(drawn).height(), 16);
}

}  // namespace
