#include "windows/QuestionBox.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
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

// The message box, whose explanation goes into a scrolling text area when
// the box would not fit on its screen with it.
class AlertBox : public QMessageBox {
    Q_OBJECT
public:
    AlertBox(const QString& title, const QString& message, const QString& explanation, QWidget* parent)
        : QMessageBox(QMessageBox::Warning, title, message, QMessageBox::NoButton, parent), explanation_(explanation) {
        setTextFormat(Qt::PlainText);
        setInformativeText(explanation);
        // The box gives its explanation the automatic format, which would
        // take a text with a tag for markup: it is plain text too.
        if (auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
            label->setTextFormat(Qt::PlainText);
    }

    const QString& Explanation() const { return explanation_; }

protected:
    void showEvent(QShowEvent* event) override {
        // The box stands on its screen now; the message box sizes itself in
        // its own showEvent, and the dialog then places it.
        if (!scrolling_ && !explanation_.isEmpty() && !FitsWithLabel()) ScrollExplanation();
        if (scrolling_) FitScrolling();
        QMessageBox::showEvent(event);
    }

    void changeEvent(QEvent* event) override {
        // A change of style lays the message box out anew, without the text
        // area: it is put back and the box sized again.
        QMessageBox::changeEvent(event);
        if (scrolling_ && PlaceScrolling() && isVisible()) setText(text());
    }

private:
    QScreen* Screen() const {
        QScreen* shownOn = parentWidget() ? parentWidget()->screen() : screen();
        return shownOn ? shownOn : QGuiApplication::primaryScreen();
    }
    // The height the window manager's frame adds: the parent's when it has
    // one, else a title bar's.
    int FrameHeight() const {
        if (const QWidget* parent = parentWidget() ? parentWidget()->window() : nullptr) {
            const int frame = parent->frameGeometry().height() - parent->height();
            if (frame > 0) return frame;
        }
        return style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this) +
               2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    }
    // The most the box itself may take of its screen's height.
    int MostHeight() const {
        const QScreen* screen = Screen();
        return (screen ? screen->availableGeometry().height() : 768) * kMostHeightPercent / 100 - FrameHeight();
    }

    bool FitsWithLabel() {
        const int most = MostHeight();
        // Far more lines than that height holds, even on a line as wide as
        // a box gets: no need to lay them out to know.
        const QFontMetrics metrics = fontMetrics();
        const qsizetype lines = explanation_.count(QLatin1Char('\n')) +
                                explanation_.size() * metrics.averageCharWidth() / (2 * kWidestLine);
        if (lines * metrics.lineSpacing() > most) return false;
        setText(text());  // sizes the box for its texts
        return height() <= most;
    }

    // The explanation leaves its label for a read-only text area in its place.
    void ScrollExplanation() {
        // The box is laid out and sized without the label, which goes at
        // once: a screen reader never meets it hidden.
        auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
        setInformativeText(QString());
        delete label;
        withoutExplanation_ = height();
        scrolling_ = new QPlainTextEdit(this);
        scrolling_->setObjectName(QLatin1String(kScrollingExplanation));
        scrolling_->setReadOnly(true);
        scrolling_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        scrolling_->setTabChangesFocus(true);
        scrolling_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        scrolling_->setPlainText(explanation_);
        // Named by the message line it explains.
        scrolling_->setAccessibleName(text().isEmpty() ? windowTitle() : text());
        PlaceScrolling();
        scrolling_->show();
    }

    // Puts the text area under the message line, where the explanation's
    // label stands; answers whether it had to.
    bool PlaceScrolling() {
        auto* grid = qobject_cast<QGridLayout*>(layout());
        const auto* message = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (!grid || !message || grid->indexOf(scrolling_) >= 0) return false;
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(grid->indexOf(message), &row, &column, &rows, &columns);
        grid->addWidget(scrolling_, row + rows, column);
        return true;
    }

    // The text area's size: as wide as its longest line within the widths a
    // message box takes on its screen, as tall as its text within what
    // leaves the box its share of the screen.
    void FitScrolling() {
        const QScreen* screen = Screen();
        const QSize available = screen ? screen->availableGeometry().size() : QSize(1024, 768);
        const QFontMetrics metrics = scrolling_->fontMetrics();
        const int chrome = 2 * scrolling_->frameWidth() + 2 * qCeil(scrolling_->document()->documentMargin()) +
                           style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scrolling_);
        int longest = 0;
        for (const QStringView line : QStringView(explanation_).split(QLatin1Char('\n')))
            longest = std::max(longest, metrics.horizontalAdvance(line.toString()));
        // The message box's own limits on its width, less its icon and margins.
        const int narrowest = std::min(500, available.width() / 2);
        const int hardest = available.width() <= 1024 ? available.width() : std::min(available.width() - 480, 1000);
        const int widest = std::max(narrowest, hardest - 150);
        const int width = std::clamp(longest + chrome, narrowest, widest);
        scrolling_->setMinimumWidth(width);

        const auto* grid = qobject_cast<const QGridLayout*>(layout());
        const int spacing = grid ? std::max(0, grid->verticalSpacing()) : 0;
        const int room = MostHeight() - withoutExplanation_ - spacing;
        // A text of more lines than the room holds (counted without laying
        // it out) takes all of it.
        const qsizetype lines = explanation_.count(QLatin1Char('\n')) + 1 +
                                explanation_.size() * metrics.averageCharWidth() / std::max(1, 2 * (width - chrome));
        const int text =
            lines * metrics.lineSpacing() + chrome > room
                ? room
                : metrics.boundingRect(QRect(0, 0, width - chrome, 1 << 28), Qt::TextWordWrap, explanation_).height() +
                      chrome;
        scrolling_->setFixedHeight(std::max(std::min(text, room), kFewestLines * metrics.lineSpacing() + chrome));
    }

    QString explanation_;
    QPlainTextEdit* scrolling_ = nullptr;
    int withoutExplanation_ = 0;  // the box's height without its explanation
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
