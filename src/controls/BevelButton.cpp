#include "controls/BevelButton.h"

#include <QFontMetrics>
#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace controls {

namespace {
constexpr int kSmallestCaptionPixels = 7;
constexpr int kMargin = 2;
}  // namespace

BevelButton::BevelButton(QWidget* parent) : QToolButton(parent) {
    setAutoRaise(false);
    UpdateStyle();
}

void BevelButton::SetCaptionAlign(int align) {
    captionAlign_ = align;
    update();
}

void BevelButton::SetCaptionPlacement(int placement) {
    captionPlacement_ = placement;
    UpdateStyle();
}

void BevelButton::SetButtonType(int type) {
    buttonType_ = type;
    setCheckable(type != 0);
}

void BevelButton::UpdateStyle() {
    setToolButtonStyle(captionPlacement_ == 4 || captionPlacement_ == 5 ? Qt::ToolButtonTextUnderIcon
                                                                        : Qt::ToolButtonTextBesideIcon);
    update();
}

void BevelButton::nextCheckState() {
    if (buttonType_ == 2)
        setChecked(true);  // sticky: only the program releases it
    else
        QToolButton::nextCheckState();
}

QString BevelButton::FittedCaption(const QString& caption, QFont& font, int width) {
    if (width <= 0) return QString();
    int pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    while (QFontMetrics(font).horizontalAdvance(caption) > width && pixels > kSmallestCaptionPixels) {
        --pixels;
        font.setPixelSize(pixels);
    }
    return QFontMetrics(font).elidedText(caption, Qt::ElideRight, width);
}

void BevelButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    const QIcon icon = option.icon;
    option.text.clear();
    option.icon = QIcon();
    option.toolButtonStyle = Qt::ToolButtonIconOnly;
    painter.drawComplexControl(QStyle::CC_ToolButton, option);

    QRect area = rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    if (isDown() || isChecked())
        area.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                       style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    QFont font = this->font();
    const QString shown = FittedCaption(caption, font, area.width());
    const int textHeight = shown.isEmpty() ? 0 : QFontMetrics(font).height();

    QRect textArea = area;
    if (!icon.isNull()) {
        const QSize size = iconSize().boundedTo(area.size() - QSize(0, textHeight));
        QRect iconArea = area;
        if (textHeight > 0 && (captionPlacement_ == 4 || captionPlacement_ == 5)) {
            const int gap = qMax(0, (area.height() - size.height() - textHeight) / 3);
            const int iconTop = captionPlacement_ == 4 ? area.top() + gap : area.bottom() - gap - size.height() + 1;
            iconArea = QRect(area.left(), iconTop, area.width(), size.height());
            textArea = captionPlacement_ == 4
                           ? QRect(area.left(), iconArea.bottom() + 1 + gap, area.width(), textHeight)
                           : QRect(area.left(), iconArea.top() - gap - textHeight, area.width(), textHeight);
        } else if (textHeight > 0) {
            iconArea = QRect(area.left(), area.top(), size.width(), area.height());
            textArea = area.adjusted(size.width() + kMargin, 0, 0, 0);
        }
        icon.paint(&painter, iconArea, Qt::AlignCenter, mode);
    }
    if (shown.isEmpty()) return;
    Qt::Alignment horizontal = Qt::AlignHCenter;
    if (captionAlign_ == 0)
        horizontal = Qt::AlignLeading;
    else if (captionAlign_ == 1)
        horizontal = Qt::AlignLeft;
    else if (captionAlign_ == 2)
        horizontal = Qt::AlignRight;
    painter.setFont(font);
    style()->drawItemText(&painter, textArea, int(horizontal | Qt::AlignVCenter), palette(), isEnabled(), shown,
                          QPalette::ButtonText);
}

}  // namespace controls
