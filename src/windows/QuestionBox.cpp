#include "windows/QuestionBox.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHideEvent>
#include <QLabel>
#include <QList>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>
#include <QtMath>

#include <algorithm>

namespace {

// A button caption as it stands: "&" is no mnemonic.
QString Caption(const QString& text) {
    QString caption = text;
    return caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The share of its screen's height a box may take, its frame included,
// before its explanation scrolls.
constexpr int kMostHeightPercent = 75;
// The fewest lines a scrolling explanation shows, however small the screen.
constexpr int kFewestLines = 3;
// The widest a message box lays out a line of its explanation, in pixels.
constexpr int kWidestLine = 1024;
// The space a message box leaves above and below the label of its
// explanation, in pixels.
constexpr int kLabelSpace = 7;
// The flags of a text that can be selected and copied, by mouse and keyboard.
constexpr Qt::TextInteractionFlags kSelectable = Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard;

// The height of `text` in `font`, laid out in lines `width` pixels wide as a
// plain text area lays it out: wrapped at the end of a word, or within a
// word (a long file name, a path) that is wider than the line.
int WrappedHeight(const QString& text, const QFont& font, int width) {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    qreal height = 0;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(width);
            height += line.height();
            if (line.leading() < 0) height += qCeil(line.leading());
        }
        layout.endLayout();
    }
    return qCeil(height);
}

// The text area of an explanation, with room above and below its text.
class ExplanationText : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;
    void SetSpace(int space) { setViewportMargins(0, space, 0, space); }
};

// The message box, whose explanation stands in a read-only text area under
// its message line: laid out as a label when the box fits on its screen with
// the whole of it, else with a frame and a scroll bar within the box's share
// of the screen. Either way a line wraps where it must, within a word wider
// than the box too, and the text can be selected and copied.
class AlertBox : public QMessageBox {
    Q_OBJECT
public:
    AlertBox(const QString& title, const QString& message, const QString& explanation, QWidget* parent)
        : QMessageBox(QMessageBox::Warning, title, message, QMessageBox::NoButton, parent), explanation_(explanation) {
        setTextFormat(Qt::PlainText);
        SelectableMessage();
        if (explanation_.isEmpty()) return;
        text_ = new ExplanationText(this);
        text_->setObjectName(QLatin1String(kExplanation));
        text_->setReadOnly(true);
        text_->setTextInteractionFlags(kSelectable);
        text_->setTabChangesFocus(true);
        text_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        text_->setPlainText(explanation_);
        // Named by the message line it explains.
        text_->setAccessibleName(text().isEmpty() ? windowTitle() : text());
        PlaceExplanation();
    }
    ~AlertBox() override { Cascade().removeOne(this); }

    const QString& Explanation() const { return explanation_; }

protected:
    void showEvent(QShowEvent* event) override {
        // The box stands on its screen now; the message box sizes itself in
        // its own showEvent, and the dialog then places it.
        if (text_) FitExplanation();
        QMessageBox::showEvent(event);
        WithinScreen();
        if (!event->spontaneous()) StepAside();
    }

    bool event(QEvent* event) override {
        // The message box sizes itself anew at each request of its layout.
        const bool handled = QMessageBox::event(event);
        if (event->type() == QEvent::LayoutRequest && isVisible()) WithinScreen();
        return handled;
    }

    void hideEvent(QHideEvent* event) override {
        if (!event->spontaneous()) Cascade().removeOne(this);
        QMessageBox::hideEvent(event);
    }

    void changeEvent(QEvent* event) override {
        // A change of style lays the message box out anew, without the text
        // area, and makes its message line a label of links again: the text
        // area is put back, the line made selectable and the box sized again.
        QMessageBox::changeEvent(event);
        if (event->type() != QEvent::StyleChange) return;
        SelectableMessage();
        if (text_ && PlaceExplanation() && isVisible()) {
            setText(text());
            WithinScreen();
        }
    }

private:
    // The boxes shown, in the order they came; each stands a step aside
    // from the one before it.
    static QList<AlertBox*>& Cascade() {
        static QList<AlertBox*> shown;
        return shown;
    }

    void SelectableMessage() {
        if (auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            label->setTextInteractionFlags(kSelectable);
    }

    QScreen* Screen() const {
        QScreen* shownOn = parentWidget() ? parentWidget()->screen() : screen();
        return shownOn ? shownOn : QGuiApplication::primaryScreen();
    }
    // What the window manager's frame adds to the box's size, once known;
    // before, what it adds to the parent's when it has one, else a title bar
    // and a border.
    QSize FrameSize() const {
        const QSize own = frameGeometry().size() - size();
        if (own.height() > 0) return own;
        if (const QWidget* parent = parentWidget() ? parentWidget()->window() : nullptr) {
            const QSize frame = parent->frameGeometry().size() - parent->size();
            if (frame.height() > 0) return frame;
        }
        const int border = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
        return {2 * border, style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this) + 2 * border};
    }
    int FrameHeight() const { return FrameSize().height(); }
    // The most the box itself may take of its screen's height.
    int MostHeight() const {
        const QScreen* screen = Screen();
        return (screen ? screen->availableGeometry().height() : 768) * kMostHeightPercent / 100 - FrameHeight();
    }

    // Puts the text area under the message line; answers whether it had to.
    bool PlaceExplanation() {
        auto* grid = qobject_cast<QGridLayout*>(layout());
        const auto* message = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (!grid || !message || grid->indexOf(text_) >= 0) return false;
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(grid->indexOf(message), &row, &column, &rows, &columns);
        grid->addWidget(text_, row + rows, column);
        return true;
    }

    // The text area's look and size: as tall as its whole text, laid out as
    // a label, when the box then fits its share of the screen, as wide as
    // its longest line within the widths a message box takes on its screen,
    // else within its screen's width (a long path); otherwise framed, within
    // a message box's widths, as tall as leaves the box that share, and
    // scrolling.
    void FitExplanation() {
        const QScreen* screen = Screen();
        const QSize available = screen ? screen->availableGeometry().size() : QSize(1024, 768);
        const QFontMetrics metrics = text_->fontMetrics();
        int longest = 0;
        for (const QStringView line : QStringView(explanation_).split(QLatin1Char('\n')))
            longest = std::max(longest, metrics.horizontalAdvance(line.toString()));
        // The message box's own limits on its width, less its icon and margins.
        const int narrowest = std::min(500, available.width() / 2);
        const int hardest = available.width() <= 1024 ? available.width() : std::min(available.width() - 480, 1000);
        const int widest = std::max(narrowest, hardest - 150);

        // The box without its explanation: the room it leaves, and what the
        // box takes beside the column of its texts.
        text_->hide();
        setText(text());
        const auto* grid = qobject_cast<const QGridLayout*>(layout());
        const int room = MostHeight() - height() - (grid ? std::max(0, grid->verticalSpacing()) : 0);
        const auto* message = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        const int beside = message ? width() - message->width() : 150;
        const int broadest = std::max(widest, available.width() - FrameSize().width() - beside);
        text_->show();

        // As a label: no frame, no margin, no scroll bar, the box's own
        // background, and the space a message box leaves above and below
        // its explanation. Far more lines than the room holds, even on lines
        // as wide as a box gets, need not be laid out to be known.
        const qsizetype estimate = explanation_.count(QLatin1Char('\n')) +
                                   explanation_.size() * metrics.averageCharWidth() / (2 * kWidestLine);
        for (const int most : {widest, broadest}) {
            const int width = std::clamp(longest, 1, most);
            // The text area shows its last line whole with a pixel to spare.
            const int whole = estimate * metrics.lineSpacing() > room
                                  ? room + 1
                                  : WrappedHeight(explanation_, text_->font(), width) + 1 + 2 * kLabelSpace;
            if (whole <= room) {
                text_->setFrameShape(QFrame::NoFrame);
                text_->document()->setDocumentMargin(0);
                text_->viewport()->setAutoFillBackground(false);
                text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                text_->SetSpace(kLabelSpace);
                text_->setFixedSize(width, whole);
                return;
            }
            if (longest <= most) break;  // no wider box would hold it
        }
        // Framed and scrolling, opened at its first lines.
        text_->setFrameShape(QFrame::StyledPanel);
        text_->SetSpace(0);
        text_->document()->setDocumentMargin(4);
        text_->viewport()->setAutoFillBackground(true);
        text_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        const int margin = qCeil(text_->document()->documentMargin());
        const int chrome = 2 * text_->frameWidth() + 2 * margin +
                           style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, text_);
        const int framed = std::clamp(longest + chrome, narrowest, widest);
        const qsizetype lines = explanation_.count(QLatin1Char('\n')) + 1 +
                                explanation_.size() * metrics.averageCharWidth() / std::max(1, 2 * (framed - chrome));
        const int text = lines * metrics.lineSpacing() + chrome > room
                             ? room
                             : WrappedHeight(explanation_, text_->font(), framed - chrome) + chrome;
        text_->setFixedSize(framed, std::max(std::min(text, room), kFewestLines * metrics.lineSpacing() + chrome));
    }

    // The box as wide as its texts need, within its screen with its frame:
    // the message box caps its width at what it deems right for the screen,
    // which is narrower than a text laid out over the screen's width needs,
    // and is the screen's whole width when that is 1024 pixels or less,
    // which leaves its frame past the screen's edges. Kept where it was
    // placed, within the screen.
    void WithinScreen() {
        const QRect area = Screen() ? Screen()->availableGeometry() : QRect(0, 0, 1024, 768);
        const QSize frame = FrameSize();
        const int needed = std::max(width(), layout()->totalMinimumSize().width());
        const int fitted = std::min(needed, area.width() - frame.width());
        if (fitted == width()) return;
        const int left = std::clamp(x(), area.left(), area.right() + 1 - fitted - frame.width());
        setFixedSize(fitted, layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(fitted)
                                                           : layout()->totalMinimumSize().height());
        // As the message box does once sized: the request this posts would
        // size it again.
        QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
        move(left, y());
    }

    // A box shown while others are stands a title bar's height lower and to
    // the right of the last of them, as a desktop cascades its windows, so
    // that each can be seen; within its screen.
    void StepAside() {
        QList<AlertBox*>& shown = Cascade();
        shown.removeOne(this);
        const AlertBox* last = nullptr;
        for (const AlertBox* box : shown)
            if (box->isVisible() && box->screen() == screen()) last = box;
        shown.append(this);
        if (!last) return;
        const int step = FrameHeight();
        const QRect area = Screen() ? Screen()->availableGeometry() : QRect(0, 0, 1024, 768);
        // The frame of a box not yet shown is not known to the window
        // manager's placing of it: the boxes' own areas are placed.
        const QSize frame = FrameSize();
        const int border = frame.width() / 2;
        QPoint place = last->geometry().topLeft() + QPoint(step, step);
        // Back to the top left of the screen when the step would pass its edge.
        if (place.x() + width() + border > area.right() + 1) place.setX(area.left() + border);
        if (place.y() + height() + border > area.bottom() + 1) place.setY(area.top() + frame.height() - border);
        setGeometry(QRect(place, size()));
    }

    QString explanation_;
    ExplanationText* text_ = nullptr;
};

// What a screen reader meets: an alert in the modal state while it is
// modal, named by its title (else its message line), whose value is its
// message line and whose description the whole explanation, however long.
class AlertAccessible : public QAccessibleWidget {
public:
    explicit AlertAccessible(AlertBox* box) : QAccessibleWidget(box, QAccessible::AlertMessage) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.modal = widget()->isModal();
        return state;
    }

    QString text(QAccessible::Text kind) const override {
        switch (kind) {
        case QAccessible::Name: {
            const QString name = QAccessibleWidget::text(kind);
            return name.isEmpty() ? Box()->text() : name;
        }
        case QAccessible::Value:
            return Box()->text();
        case QAccessible::Description:
        case QAccessible::Help:
            return Box()->Explanation();
        default:
            return QAccessibleWidget::text(kind);
        }
    }

private:
    const AlertBox* Box() const { return static_cast<const AlertBox*>(widget()); }
};

QAccessibleInterface* AlertAccessibleFor(const QString& key, QObject* object) {
    if (key == QLatin1String(AlertBox::staticMetaObject.className()))
        if (auto* box = qobject_cast<AlertBox*>(object)) return new AlertAccessible(box);
    return nullptr;
}

}  // namespace

QuestionBox MakeQuestionBox(const QString& title, const QString& message, const QString& explanation,
                            const QString& action, const QString& alternate, const QString& cancel, QWidget* parent) {
    static const bool accessible = (QAccessible::installFactory(&AlertAccessibleFor), true);
    Q_UNUSED(accessible);
    QuestionBox question;
    question.box = std::make_unique<AlertBox>(title, message, explanation, parent);
    QMessageBox* box = question.box.get();
    question.action = box->addButton(Caption(action), QMessageBox::AcceptRole);
    if (!alternate.isEmpty()) question.alternate = box->addButton(Caption(alternate), QMessageBox::DestructiveRole);
    if (!cancel.isEmpty()) question.cancel = box->addButton(Caption(cancel), QMessageBox::RejectRole);
    box->setDefaultButton(question.action);
    if (question.cancel) box->setEscapeButton(question.cancel);
    return question;
}

#include "QuestionBox.moc"
