#include "controls/BevelButton.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace controls {

namespace {
constexpr int kSmallestCaptionPixels = 7;
constexpr int kNarrowestCaptionStretch = 75;  // percent of the font's own width
constexpr int kMargin = 2;

// What a screen reader meets: a button named by its caption, checkable when
// it keeps a state, whose action is a click. For a toggle or sticky button
// too: the reader's press does what the mouse's does (a sticky button is
// pressed, never released, and the window's handler of the click runs),
// where Qt's own tool button would only flip its state.
class BevelButtonAccessible : public QAccessibleWidget {
public:
    explicit BevelButtonAccessible(BevelButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        const BevelButton* b = Button();
        state.checkable = b->isCheckable();
        state.checked = b->isChecked();
        state.pressed = b->isDown();
        return state;
    }

    QString text(QAccessible::Text kind) const override {
        // The caption as drawn (an "&" marks no letter here).
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) return Button()->text();
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override {
        QStringList names;
        if (widget()->isEnabled()) names << (Button()->isCheckable() ? toggleAction() : pressAction());
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override {
        if (!widget()->isEnabled()) return;
        if (action == pressAction() || action == toggleAction())
            Button()->click();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    BevelButton* Button() const { return static_cast<BevelButton*>(widget()); }
};

QAccessibleInterface* BevelButtonAccessibleFor(const QString& key, QObject* object) {
    if (key == QLatin1String(BevelButton::staticMetaObject.className()))
        if (auto* button = qobject_cast<BevelButton*>(object)) return new BevelButtonAccessible(button);
    return nullptr;
}

}  // namespace

BevelButton::BevelButton(QWidget* parent) : QToolButton(parent) {
    static const bool accessible = (QAccessible::installFactory(&BevelButtonAccessibleFor), true);
    Q_UNUSED(accessible);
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
    // Measured as the ellipsis will be: to the fraction of a pixel.
    const auto tooWide = [&] { return QFontMetricsF(font).horizontalAdvance(caption) > width; };
    while (tooWide() && pixels > kSmallestCaptionPixels) {
        --pixels;
        font.setPixelSize(pixels);
    }
    // A wide font (where the family asked for is missing) can leave a short
    // word too wide even at the smallest size: its letters are drawn closer.
    for (int stretch = 95; tooWide() && stretch >= kNarrowestCaptionStretch; stretch -= 5) font.setStretch(stretch);
    return QFontMetrics(font).elidedText(caption, Qt::ElideRight, width);
}

QRect BevelButton::ContentArea() const {
    QRect area = rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    if (isDown() || isChecked()) {
        QStyleOptionToolButton option;
        initStyleOption(&option);
        area.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                       style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    }
    return area;
}

QString BevelButton::CaptionShown(QFont* font) const {
    QFont fitted = this->font();
    const QString shown = FittedCaption(text(), fitted, ContentArea().width());
    if (font) *font = fitted;
    return shown;
}

void BevelButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    const QIcon icon = option.icon;
    option.text.clear();
    option.icon = QIcon();
    option.toolButtonStyle = Qt::ToolButtonIconOnly;
    painter.drawComplexControl(QStyle::CC_ToolButton, option);

    const QRect area = ContentArea();
    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    QFont font;
    const QString shown = CaptionShown(&font);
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
