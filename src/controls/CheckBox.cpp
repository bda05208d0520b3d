/*
 * Fits a check box's caption into the room beside its indicator and paints it. CaptionLines
 * settles both lines and font: one line if it fits, else wrapped, then smaller, then cut short.
 * paintEvent asks it first and leaves the work to QCheckBox when the whole caption stands on one
 * line; otherwise it draws indicator, lines and focus frame itself.
 */
#include "controls/CheckBox.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextLayout>

namespace controls {

namespace {

constexpr int kSmallestCaptionPixels = 8;

// The caption's lines in `font` at `width`: all of them, however many.
QStringList Wrapped(const QString& caption, const QFont& font, int width) {
    QStringList lines;
    QTextLayout layout(caption, font);
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(wrap);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width must be set before the line's start and length are read, since it decides
        // where the line breaks. Trimming drops the blank left at a break.
        line.setLineWidth(width);
        lines << caption.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

}  // namespace

QRect CheckBox::CaptionRect() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
}

// A font sized in points reports no pixel size, so the size to shrink from is then taken from
// QFontInfo.
QStringList CheckBox::CaptionLines(QFont* drawn) const {
    const QString caption = text();
    const QRect area = CaptionRect();
    QFont font = this->font();
    if (drawn) *drawn = font;
    if (caption.isEmpty() || QFontMetrics(font).horizontalAdvance(caption) <= area.width()) return {caption};
    // Wrapped; drawn smaller when the lines would not fit the box's height.
    int pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    QStringList lines = Wrapped(caption, font, area.width());
    // Wrapped anew at each size, because smaller letters may need fewer lines. Three lines of 16
    // pixels in a height of 30 need 48, so the font shrinks.
    while (lines.size() * QFontMetrics(font).height() > area.height() && pixels > kSmallestCaptionPixels) {
        font.setPixelSize(--pixels);
        lines = Wrapped(caption, font, area.width());
    }
    // At least one line is kept, even in a box lower than the font. With room for two of five
    // lines, the first stays and the other four are joined and elided.
    const int most = qMax(1, area.height() / qMax(1, QFontMetrics(font).height()));
    if (lines.size() > most) {
        // The last line that fits takes the rest, cut short.
        const QString rest = lines.mid(most - 1).join(QLatin1Char(' '));
        lines = lines.mid(0, most - 1);
        lines << QFontMetrics(font).elidedText(rest, Qt::ElideRight, area.width());
    }
    if (drawn) *drawn = font;
    return lines;
}

void CheckBox::paintEvent(QPaintEvent* event) {
    QFont font;
    const QStringList lines = CaptionLines(&font);
    // A single line that was cut short differs from the text, so it is drawn below.
    if (lines.size() <= 1 && lines.value(0) == text()) {
        QCheckBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    // The box alone, then the lines beside it.
    QStyleOptionButton indicator = option;
    indicator.rect = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, indicator);
    const QRect area = CaptionRect();
    const int lineHeight = QFontMetrics(font).height();
    const int top = area.top() + (area.height() - lineHeight * int(lines.size())) / 2;
    painter.setFont(font);
    for (int i = 0; i < lines.size(); ++i)
        style()->drawItemText(&painter, QRect(area.left(), top + i * lineHeight, area.width(), lineHeight),
                              int(Qt::AlignLeft | Qt::AlignVCenter), palette(), isEnabled(), lines[i],
                              QPalette::WindowText);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = QRect(area.left(), top, area.width(), lineHeight * int(lines.size()));
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

}  // namespace controls
