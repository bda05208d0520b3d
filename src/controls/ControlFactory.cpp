/*
 * Builds a window's controls from rows that give each one's kind, parent, place, texts, properties
 * and events. CreateControls makes every widget through the maker registered for its kind, fills
 * it, hands its rectangle to a Placement, which follows the form's resizing, and binds its events
 * to handlers found by name. A row's parent must already be in the set when the row's turn comes.
 * Labels, tab order and the collected Open handlers wait until all rows are made. An unknown kind,
 * parent, label, handler or event raises NilObjectException.
 */
#include "controls/ControlFactory.h"
#include "framework/Commands.h"

#include "controls/BevelButton.h"
#include "controls/Canvas.h"
#include "controls/CheckBox.h"
#include "controls/CvDblClk.h"
#include "controls/EditFieldChiifres.h"
#include "controls/FilesBox.h"
#include "controls/FormControls.h"
#include "controls/SmartSplitter.h"
#include "controls/UpDownArrows.h"
#include "framework/Failure.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDropEvent>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMetaMethod>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QSlider>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <map>

namespace controls {

namespace {

// ---------------------------------------------------------------- kinds

QHash<QString, ControlMaker>& Makers() {
    // Built on the first call, so a kind can be registered even while other static objects are
    // still being set up. The table is returned by reference, which is how RegisterControlKind
    // adds to it.
    static QHash<QString, ControlMaker> makers = [] {
        QHash<QString, ControlMaker> m;
        auto line = [](QWidget* parent) {
            auto* frame = new QFrame(parent);
            frame->setFrameShape(QFrame::HLine);
            frame->setFrameShadow(QFrame::Sunken);
            return frame;
        };
        auto box = [](QWidget* parent) {
            auto* frame = new QFrame(parent);
            frame->setFrameShape(QFrame::StyledPanel);
            return frame;
        };
        auto list = [](QWidget* parent) {
            // A tree without expanders and header serves as a flat list; SetRows adds its rows as
            // top-level items.
            auto* tree = new QTreeWidget(parent);
            tree->setRootIsDecorated(false);
            tree->setHeaderHidden(true);
            return tree;
        };
        // A label shows its text as it is written: "<HEAD>" is no markup.
        auto label = [](QWidget* parent) {
            auto* text = new QLabel(parent);
            text->setTextFormat(Qt::PlainText);
            return text;
        };
        m.insert(QStringLiteral("StaticText"), label);
        m.insert(QStringLiteral("Label"), label);
        m.insert(QStringLiteral("TextField"), [](QWidget* p) { return new QLineEdit(p); });
        m.insert(QStringLiteral("EditField"), [](QWidget* p) { return new QLineEdit(p); });
        m.insert(QStringLiteral("TextArea"), [](QWidget* p) { return new QPlainTextEdit(p); });
        m.insert(QStringLiteral("EditFieldChiifres"), [](QWidget* p) { return new EditFieldChiifres(p); });
        m.insert(QStringLiteral("CheckBox"), [](QWidget* p) { return new CheckBox(p); });
        m.insert(QStringLiteral("RadioButton"), [](QWidget* p) { return new QRadioButton(p); });
        m.insert(QStringLiteral("PopupMenu"), [](QWidget* p) { return new QComboBox(p); });
        m.insert(QStringLiteral("PushButton"), [](QWidget* p) { return new QPushButton(p); });
        m.insert(QStringLiteral("BevelButton"), [](QWidget* p) { return new BevelButton(p); });
        m.insert(QStringLiteral("UpDownArrows"), [](QWidget* p) { return new UpDownArrows(p); });
        m.insert(QStringLiteral("Canvas"), [](QWidget* p) { return new Canvas(p); });
        m.insert(QStringLiteral("CvDblClk"), [](QWidget* p) { return new CvDblClk(p); });
        m.insert(QStringLiteral("SmartSplitter"), [](QWidget* p) { return new SmartSplitter(p); });
        m.insert(QStringLiteral("FilesBox"), [](QWidget* p) { return new FilesBox(p); });
        m.insert(QStringLiteral("Listbox"), list);
        m.insert(QStringLiteral("ListBox"), list);
        m.insert(QStringLiteral("GroupBox"), [](QWidget* p) { return new QGroupBox(p); });
        // Tab and page panels start without pages. PanelCount, TabDefinition (tabs only) and
        // ParentFor each add the pages they need.
        m.insert(QStringLiteral("TabPanel"), [](QWidget* p) { return new QTabWidget(p); });
        m.insert(QStringLiteral("PagePanel"), [](QWidget* p) { return new QStackedWidget(p); });
        m.insert(QStringLiteral("ProgressBar"), [](QWidget* p) { return new QProgressBar(p); });
        m.insert(QStringLiteral("Slider"), [](QWidget* p) { return new QSlider(Qt::Horizontal, p); });
        m.insert(QStringLiteral("Separator"), line);
        m.insert(QStringLiteral("Rectangle"), box);
        m.insert(QStringLiteral("Placard"), box);
        return m;
    }();
    return makers;
}

// Kinds that their Qt class does not tell (FormControls reads the mark).
const QStringList kDeclaredKinds{QStringLiteral("TextField"), QStringLiteral("TextArea"), QStringLiteral("Placard"),
                                 QStringLiteral("Rectangle")};

// ---------------------------------------------------------------- texts and properties

// The pixel size of a text of the designer's size. The designer's point is
// a pixel of the old 72-dpi screen; the desktop's fonts read a little
// smaller at the same pixel size, so they are drawn one tenth larger.
int DesignerTextPixels(double points) { return qMax(1, qRound(points * 1.1)); }

QString RowsText(const QVariant& value) { return value.toString(); }

// The first matching class decides what the text becomes: a caption, a title or, for fields, the
// content. A control of any other class ignores it.
void SetCaption(QWidget* control, const QString& text) {
    if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(control))
        group->setTitle(text);
    else if (auto* line = qobject_cast<QLineEdit*>(control))
        line->setText(text);
    else if (auto* area = qobject_cast<QPlainTextEdit*>(control))
        area->setPlainText(text);
}

// Popups and lists are emptied and filled again. Tabs are only renamed, and added where rows
// outnumber them: three rows on two tabs rename both and add a third, while one row leaves the
// second tab as it was. The pages hold controls, so they must survive this.
void SetRows(QWidget* control, const QStringList& rows) {
    if (auto* popup = qobject_cast<QComboBox*>(control)) {
        popup->clear();
        popup->addItems(rows);
    } else if (auto* list = qobject_cast<QTreeWidget*>(control)) {
        list->clear();
        for (const QString& row : rows) new QTreeWidgetItem(list, QStringList{row});
    } else if (auto* tabs = qobject_cast<QTabWidget*>(control)) {
        for (int i = 0; i < rows.size(); ++i) {
            if (i >= tabs->count()) tabs->addTab(new QWidget(), QString());
            tabs->setTabText(i, rows[i]);
        }
    }
}

// Starts from the control's current font, so that Bold, Italic and the text size set earlier add
// up instead of replacing one another. An empty family, "System" and "SmallSystem" keep the family
// the control already has.
void SetFont(QWidget* control, const Property& property) {
    QFont font = control->font();
    if (property.name == QLatin1String("TextFont")) {
        const QString family = property.value.toString();
        if (!family.isEmpty() && family != QLatin1String("System") && family != QLatin1String("SmallSystem"))
            font.setFamily(family);
    } else if (property.name == QLatin1String("Bold")) {
        font.setBold(property.value.toBool());
    } else if (property.name == QLatin1String("Italic")) {
        font.setItalic(property.value.toBool());
    } else if (property.name == QLatin1String("Underline")) {
        font.setUnderline(property.value.toBool());
    }
    control->setFont(font);
}

// Any value other than 2 or 3 ends up on the left, since Qt::AlignLeading is the same flag as
// Qt::AlignLeft.
Qt::Alignment AlignmentOf(qint32 value) {
    switch (value) {
    case 1:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case 2:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case 3:
        return Qt::AlignRight | Qt::AlignVCenter;
    default:
        return Qt::AlignLeading | Qt::AlignVCenter;
    }
}

// Applies one property, chosen by name. Names that suit only some classes are tried by cast and do
// nothing on the others, and a name not listed here is still stored on the widget at the end.
// CreateControls calls this in the order of the list, so a property can build on those before it.
void ApplyProperty(QWidget* control, const Property& property) {
    const QString& name = property.name;
    const QVariant& value = property.value;
    if (name == QLatin1String("Enabled")) {
        control->setEnabled(value.toBool());
    } else if (name == QLatin1String("Visible")) {
        SetVisible(control, value.toBool());
    } else if (name == QLatin1String("HelpTag")) {
        control->setToolTip(value.toString());
    } else if (name == QLatin1String("TabStop")) {
        // False takes the focus away altogether, for clicks as well as for the Tab key, and so
        // drops the control from the tab order. True leaves the policy that the class came with.
        if (!value.toBool()) control->setFocusPolicy(Qt::NoFocus);
    } else if (name == QLatin1String("AcceptFocus")) {
        if (!value.toBool()) control->setFocusPolicy(Qt::NoFocus);
    } else if (name == QLatin1String("Caption") || name == QLatin1String("Text")) {
        SetCaption(control, value.toString());
    } else if (name == QLatin1String("InitialValue")) {
        const QString text = RowsText(value);
        // Rows are separated by carriage returns. Empty text must give no rows at all, because
        // splitting an empty string would yield one empty row.
        if (qobject_cast<QComboBox*>(control) || qobject_cast<QTreeWidget*>(control))
            SetRows(control, text.isEmpty() ? QStringList() : text.split(QLatin1Char('\r')));
        else
            SetCaption(control, text);
    } else if (name == QLatin1String("TabDefinition")) {
        SetRows(control, value.toString().split(QLatin1Char('\r')));
    } else if (name == QLatin1String("ListIndex")) {
        if (auto* popup = qobject_cast<QComboBox*>(control)) popup->setCurrentIndex(value.toInt());
    } else if (name == QLatin1String("Value")) {
        // A button that cannot be checked falls through this chain; its Value is only stored
        // below. ButtonType relies on that stored value when it makes a bevel button checkable
        // afterwards.
        if (auto* check = qobject_cast<QAbstractButton*>(control); check && check->isCheckable())
            check->setChecked(value.toBool());
        else if (auto* slider = qobject_cast<QSlider*>(control))
            slider->setValue(value.toInt());
        else if (auto* bar = qobject_cast<QProgressBar*>(control))
            bar->setValue(value.toInt());
        else if (auto* tabs = qobject_cast<QTabWidget*>(control))
            tabs->setCurrentIndex(value.toInt());
        else if (auto* stack = qobject_cast<QStackedWidget*>(control))
            stack->setCurrentIndex(value.toInt());
        else if (auto* button = qobject_cast<QToolButton*>(control); button && button->isCheckable())
            button->setChecked(value.toBool());
    } else if (name == QLatin1String("ButtonType")) {
        if (auto* bevel = qobject_cast<BevelButton*>(control)) {
            bevel->SetButtonType(value.toInt());
            // A Value listed before the type takes effect now.
            if (bevel->isCheckable()) bevel->setChecked(bevel->property("Value").toBool());
        }
    } else if (name == QLatin1String("CaptionAlign")) {
        if (auto* bevel = qobject_cast<BevelButton*>(control)) bevel->SetCaptionAlign(value.toInt());
    } else if (name == QLatin1String("CaptionPlacement")) {
        if (auto* bevel = qobject_cast<BevelButton*>(control)) bevel->SetCaptionPlacement(value.toInt());
    } else if (name == QLatin1String("PanelCount")) {
        // The count is capped, so a wild number in a list cannot create pages without end. Pages
        // are only added: a smaller, zero or negative count leaves the existing ones, which may
        // already hold controls.
        const int count = std::min(value.toInt(), kMaxPropertyCount);
        if (auto* stack = qobject_cast<QStackedWidget*>(control))
            while (stack->count() < count) stack->addWidget(new QWidget());
        if (auto* tabs = qobject_cast<QTabWidget*>(control))
            while (tabs->count() < count) tabs->addTab(new QWidget(), QString());
    } else if (name == QLatin1String("State")) {
        if (auto* check = qobject_cast<QCheckBox*>(control)) {
            // Only state 2 makes the box tristate; with 0 or 1 the user toggles between two
            // states. Any value other than 1 and 2 leaves the box unchecked.
            check->setTristate(value.toInt() == 2);
            check->setCheckState(value.toInt() == 2 ? Qt::PartiallyChecked
                                                    : (value.toInt() == 1 ? Qt::Checked : Qt::Unchecked));
        }
    } else if (name == QLatin1String("Minimum")) {
        if (auto* slider = qobject_cast<QSlider*>(control)) slider->setMinimum(value.toInt());
        if (auto* bar = qobject_cast<QProgressBar*>(control)) bar->setMinimum(value.toInt());
    } else if (name == QLatin1String("Maximum")) {
        if (auto* slider = qobject_cast<QSlider*>(control)) slider->setMaximum(value.toInt());
        if (auto* bar = qobject_cast<QProgressBar*>(control)) bar->setMaximum(value.toInt());
    } else if (name == QLatin1String("Password")) {
        if (auto* line = qobject_cast<QLineEdit*>(control))
            line->setEchoMode(value.toBool() ? QLineEdit::Password : QLineEdit::Normal);
    } else if (name == QLatin1String("ReadOnly")) {
        if (auto* line = qobject_cast<QLineEdit*>(control)) line->setReadOnly(value.toBool());
        if (auto* area = qobject_cast<QPlainTextEdit*>(control)) area->setReadOnly(value.toBool());
    } else if (name == QLatin1String("LimitText")) {
        // Zero or a negative number sets no limit and leaves the field's own maximum in place.
        if (auto* line = qobject_cast<QLineEdit*>(control); line && value.toInt() > 0)
            line->setMaxLength(value.toInt());
    } else if (name == QLatin1String("CueText")) {
        if (auto* line = qobject_cast<QLineEdit*>(control)) line->setPlaceholderText(value.toString());
    } else if (name == QLatin1String("Multiline")) {
        if (auto* label = qobject_cast<QLabel*>(control)) label->setWordWrap(value.toBool());
    } else if (name == QLatin1String("Default")) {
        if (auto* push = qobject_cast<QPushButton*>(control)) push->setDefault(value.toBool());
    } else if (name == QLatin1String("TextAlign") || name == QLatin1String("Alignment")) {
        if (auto* label = qobject_cast<QLabel*>(control)) label->setAlignment(AlignmentOf(value.toInt()));
        if (auto* line = qobject_cast<QLineEdit*>(control)) line->setAlignment(AlignmentOf(value.toInt()));
    } else if (name == QLatin1String("TextFont") || name == QLatin1String("Bold") || name == QLatin1String("Italic") ||
               name == QLatin1String("Underline")) {
        SetFont(control, property);
    } else if (name == QLatin1String("TextColor")) {
        // The designer's black is its default: the desktop's own text
        // colour stands for it, so a dark theme keeps its text legible.
        const QColor color = value.value<QColor>();
        if (color == QColor(Qt::black)) {
            control->setProperty(name.toLatin1().constData(), value);
            return;
        }
        // Labels draw with WindowText, fields and lists with Text, and buttons with ButtonText, so
        // all three are set without asking which class this is.
        QPalette palette = control->palette();
        palette.setColor(QPalette::WindowText, value.value<QColor>());
        palette.setColor(QPalette::Text, value.value<QColor>());
        palette.setColor(QPalette::ButtonText, value.value<QColor>());
        control->setPalette(palette);
    }
    // Every property is also kept on the widget under its own name, so the
    // window's code and FormControls (the locks) can read it.
    control->setProperty(name.toLatin1().constData(), value);
}

// ---------------------------------------------------------------- placing

// Lays out a panel now, so that its pages stand where they will be shown.
void LayOutPanel(QWidget* panel) {
    // QTabWidget arranges its inner stack in its resize handler, so a resize event with the size
    // unchanged makes it do that at once, even before the window is shown. It is sent directly,
    // not queued, because callers read positions straight afterwards. Then the stack's layout is
    // activated to give the pages their rectangles.
    if (auto* tabs = qobject_cast<QTabWidget*>(panel)) {
        QResizeEvent resize(tabs->size(), tabs->size());
        QCoreApplication::sendEvent(tabs, &resize);
        if (auto* stack = tabs->findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (stack->layout()) stack->layout()->activate();
    } else if (auto* stack = qobject_cast<QStackedWidget*>(panel)) {
        if (stack->layout()) stack->layout()->activate();
    }
}

// The tab or page panel whose page holds `control`; nullptr for none.
QWidget* PanelHolding(const QWidget* control) {
    // A tab widget keeps its pages in an inner stacked widget, so the chain is control, page,
    // stack and perhaps tab widget. Only the control's direct parent counts as the page: for a
    // control in a group box on a page the answer is nullptr.
    const QWidget* page = control->parentWidget();
    QWidget* stack = page ? page->parentWidget() : nullptr;
    if (!qobject_cast<QStackedWidget*>(stack)) return nullptr;
    if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) return tabs;
    return stack;
}

// The widget a control of `row` goes in.
QWidget* ParentFor(QWidget* form, const ControlRow& row, const ControlSet& set) {
    if (row.parent.isEmpty()) return form;
    QWidget* holder = set.Control(row.parent);
    if (!holder) throw framework::NilObjectException(QStringLiteral("%1: no control %2").arg(row.name, row.parent));
    // Page numbers count from 1, and 0 or less means the holder itself. Page 3 of a panel with one
    // page adds two pages and takes the widget at index 2. A holder that is no panel ignores the
    // number.
    if (row.page <= 0) return holder;
    // Checked before the loops below, which would otherwise add pages up to any number given.
    // PanelCount caps its number, but here a control would land on the wrong page, so this is an
    // error.
    if (row.page > kMaxPropertyCount)
        throw framework::NilObjectException(
            QStringLiteral("%1: page %2 is beyond %3").arg(row.name).arg(row.page).arg(kMaxPropertyCount));
    QWidget* page = nullptr;
    if (auto* tabs = qobject_cast<QTabWidget*>(holder)) {
        while (tabs->count() < row.page) tabs->addTab(new QWidget(), QString());
        page = tabs->widget(row.page - 1);
    } else if (auto* stack = qobject_cast<QStackedWidget*>(holder)) {
        while (stack->count() < row.page) stack->addWidget(new QWidget());
        page = stack->widget(row.page - 1);
    } else {
        return holder;
    }
    // A page just added has no final place yet, and the control's window coordinates are about to
    // be turned into a position on it.
    LayOutPanel(holder);
    return page;
}

// Keeps the controls' places: each control's rectangle in window
// coordinates is placed again once the window is first shown (when the
// panels have their final layout), and the locked edges follow the window's
// resizing. A form that was given its size (the window's design size) when
// its first control is placed is followed from that size, so a resize made
// before the window is first shown moves the locked edges too (Qt tells that
// first resize without the size it had before).
class Placement : public QObject {
public:
    explicit Placement(QWidget* form) : QObject(form), form_(form) {
        // WA_Resized tells a size that was set from the default that Qt gives a new widget.
        // Without it size_ stays invalid, and the first resize event supplies the starting size.
        if (form->testAttribute(Qt::WA_Resized)) size_ = form->size();
        form->installEventFilter(this);
    }

    void Add(QWidget* control, const QRect& rect) {
        placed_.append({control, rect});
        Place(control, rect);
    }

    static Placement* Of(QWidget* form) {
        if (auto* placement = form->findChild<Placement*>(QString(), Qt::FindDirectChildrenOnly)) return placement;
        return new Placement(form);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Always answers false, so the form still handles its own events.
        if (watched != form_) return false;
        if (event->type() == QEvent::Show && !shown_) {
            shown_ = true;
            // The rectangles include the resizes made before the first show, because Follow writes
            // its results back. Later shows must not repeat this, or they would undo moves made by
            // the window's code since then.
            for (const auto& [control, rect] : placed_)
                if (control) Place(control, rect);
        } else if (event->type() == QEvent::Resize) {
            const auto* resize = static_cast<QResizeEvent*>(event);
            // The known size goes before the event's old size, which is invalid in a first resize.
            // From a design size of 400 by 300, a resize to 500 by 350 gives a delta of 100 by 50.
            // With neither size known, the new one is only remembered.
            const QSize from = size_.isValid() ? size_ : resize->oldSize();
            if (from.isValid() && from != resize->size()) Follow(resize->size() - from);
            size_ = resize->size();
        }
        return false;
    }

private:
    static void Place(QWidget* control, const QRect& rect) {
        // The panel goes first, since a rectangle in window coordinates can be converted only when
        // the page stands where it will be.
        if (QWidget* panel = PanelHolding(control)) LayOutPanel(panel);
        SetFormRect(control, rect);
        // A separator is made as a horizontal line because its kind alone does not tell the
        // direction. One that is 2 wide and 100 high becomes vertical here.
        if (auto* frame = qobject_cast<QFrame*>(control);
            frame && frame->frameShape() == QFrame::HLine && rect.height() > rect.width())
            frame->setFrameShape(QFrame::VLine);
    }

    // The window grew by `delta`: edges locked to the right or bottom move
    // with it; a control locked to both sides stretches.
    void Follow(const QSize& delta) {
        for (auto& [control, rect] : placed_) {
            if (!control) continue;
            // Read from the control, not from the stored rectangle, so a move made by the window's
            // code is kept. With a delta of 100, a control at x 300 and 80 wide goes to x 400 when
            // locked on the right alone, grows to 180 when locked on both sides, and otherwise
            // stays.
            QRect now = FormRect(control);
            const bool left = LockLeft(control), right = LockRight(control);
            const bool top = LockTop(control), bottom = LockBottom(control);
            if (right && left)
                now.setWidth(now.width() + delta.width());
            else if (right)
                now.translate(delta.width(), 0);
            if (bottom && top)
                now.setHeight(now.height() + delta.height());
            else if (bottom)
                now.translate(0, delta.height());
            SetFormRect(control, now);
            rect = now;
        }
    }

    QWidget* form_;
    // The size the controls' rectangles stand for; invalid until known.
    QSize size_;
    bool shown_ = false;
    // QPointer turns null when a control is deleted before its window, and the loops skip such
    // entries.
    QList<QPair<QPointer<QWidget>, QRect>> placed_;
};

QWidget* FormFor(QWidget* window) {
    auto* main = qobject_cast<QMainWindow*>(window);
    QWidget* form = window;
    if (main) {
        // A main window lays out its own bars around a central widget, so the controls go into
        // that widget, made here if there is none. Any other window is its own form.
        if (!main->centralWidget()) main->setCentralWidget(new QWidget(main));
        form = main->centralWidget();
    }
    form->setProperty(kControlFormProperty, true);
    return form;
}

// The text a control shows: a label's text, a button's caption.
QString CaptionOf(const QWidget* control) {
    // A control of another class answers its accessible name, which may be empty.
    if (auto* label = qobject_cast<const QLabel*>(control)) return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
    if (auto* group = qobject_cast<const QGroupBox*>(control)) return group->title();
    return control->accessibleName();
}

// Whether the screen reader's name of the control is its caption while it
// has no name of its own: Qt's buttons, labels and group boxes read theirs.
bool NamedByItsCaption(const QWidget* control) {
    return qobject_cast<const QAbstractButton*>(control) || qobject_cast<const QLabel*>(control) ||
           qobject_cast<const QGroupBox*>(control);
}

// The control's accessible name: its own, else its caption where that names it.
QString NameOf(const QWidget* control) {
    if (!control->accessibleName().isEmpty() || !NamedByItsCaption(control)) return control->accessibleName();
    return CaptionOf(control);
}

// Whether a text has a letter or a digit ("..." has none).
bool HasWords(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

// ---------------------------------------------------------------- events

// Calls a handler when a signal without arguments (or whose arguments the
// handler does not need) is raised.
class Relay : public QObject {
    Q_OBJECT
public:
    // An object with a real slot is needed because a signal found by name is connected as a
    // QMetaMethod, which takes no lambda. Q_OBJECT gives Fire its meta-object entry, and the moc
    // file included at the end supplies the code.
    Relay(QObject* parent, std::function<void()> fire) : QObject(parent), fire_(std::move(fire)) {}
public slots:
    void Fire() { fire_(); }

private:
    std::function<void()> fire_;
};

// Paints through the handler in place of the widget's own painting.
class PaintThrough : public QObject {
public:
    PaintThrough(QWidget* control, std::function<void(QPainter*)> paint) : QObject(control), paint_(std::move(paint)) {
        control->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint) return false;
        // The painter lives only for this call, so the handler must not keep the pointer.
        // Answering true keeps the widget's own paintEvent from running and painting over the
        // result.
        QPainter painter(static_cast<QWidget*>(watched));
        paint_(&painter);
        return true;
    }

private:
    std::function<void(QPainter*)> paint_;
};

// Hands chosen events of a widget to a function; answers whether the event
// was consumed.
class EventTap : public QObject {
public:
    // The tap is a child of the control and goes with it. Qt asks the filter installed last first,
    // so when several events of a control are tapped, a tap that answers true also hides the event
    // from those bound earlier.
    EventTap(QWidget* control, std::function<bool(QEvent*)> tap) : QObject(control), tap_(std::move(tap)) {
        control->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override { return tap_(event); }

private:
    std::function<bool(QEvent*)> tap_;
};

// What a drop carries: its text and the local paths of the files dropped.
QVariantList DropArguments(const QDropEvent* drop) {
    // The handler gets three arguments in fixed order: the text (empty if there is none), the list
    // of local paths, and the drop action as a number. Web addresses are left out of the list but
    // may still arrive as the text.
    const QMimeData* data = drop->mimeData();
    QStringList files;
    if (data->hasUrls())
        for (const QUrl& url : data->urls())
            if (url.isLocalFile()) files << url.toLocalFile();
    return {data->hasText() ? data->text() : QString(), files, int(drop->dropAction())};
}

void Bind(QWidget* control, const ControlRow& row, const QString& event, const ControlHandler& handler,
          QList<std::function<void()>>& opens) {
    // Each branch below either makes its connection and returns, or falls through when the
    // control's class does not suit it. What falls through reaches the search for a signal of that
    // name at the end. The handler is copied into every closure, and the control is the context of
    // every connection, so the connection ends with the control.
    const qint32 index = row.index;
    // What the user does with a control is a command (framework/Commands.h).
    auto plain = [control, index, handler] {
        framework::RunCommand(control, [control, index, handler] { handler({control, index, nullptr, {}}); });
    };
    auto with = [control, index, handler](QVariantList arguments) {
        framework::RunCommand(control, [control, index, handler, arguments = std::move(arguments)] {
            handler({control, index, nullptr, arguments});
        });
    };
    if (event == QLatin1String("Open")) {
        // Part of making the window, never later.
        auto open = [control, index, handler] { handler({control, index, nullptr, {}}); };
        // A splitter bar raises its Open itself, while it sets itself up, so
        // that the handler may attach controls and set its flags then.
        if (auto* splitter = qobject_cast<SmartSplitter*>(control))
            QObject::connect(splitter, &SmartSplitter::Open, control, open);
        else
            opens.append(open);
        return;
    }
    if (event == QLatin1String("Action")) {
        if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            // A checkable button reports each change of state, also one made by code, and a radio
            // button reports being switched off as well. Other buttons and all tool buttons report
            // clicks only. Whether the button is checkable is read here once, which works because
            // CreateControls has already applied ButtonType.
            if (button->isCheckable() && !qobject_cast<QToolButton*>(control))
                QObject::connect(button, &QAbstractButton::toggled, control, plain);
            else
                QObject::connect(button, &QAbstractButton::clicked, control, plain);
            return;
        }
    } else if (event == QLatin1String("Change")) {
        // These signals come for changes made by code as well as by the user. Since binding
        // follows the row's texts and properties, the row's own ListIndex or Value does not raise
        // Change.
        if (auto* popup = qobject_cast<QComboBox*>(control)) {
            QObject::connect(popup, &QComboBox::currentIndexChanged, control, plain);
            return;
        }
        if (auto* slider = qobject_cast<QSlider*>(control)) {
            QObject::connect(slider, &QSlider::valueChanged, control, plain);
            return;
        }
        if (auto* tabs = qobject_cast<QTabWidget*>(control)) {
            QObject::connect(tabs, &QTabWidget::currentChanged, control, plain);
            return;
        }
        if (auto* stack = qobject_cast<QStackedWidget*>(control)) {
            QObject::connect(stack, &QStackedWidget::currentChanged, control, plain);
            return;
        }
        if (auto* list = qobject_cast<QTreeWidget*>(control)) {
            QObject::connect(list, &QTreeWidget::itemSelectionChanged, control, plain);
            return;
        }
    } else if (event == QLatin1String("TextChange")) {
        if (auto* line = qobject_cast<QLineEdit*>(control)) {
            QObject::connect(line, &QLineEdit::textChanged, control, plain);
            return;
        }
        if (auto* area = qobject_cast<QPlainTextEdit*>(control)) {
            QObject::connect(area, &QPlainTextEdit::textChanged, control, plain);
            return;
        }
    } else if (event == QLatin1String("Paint")) {
        // Called directly, not as a command, since painting is Qt's request and no act of the
        // user. The painter is valid only during the call.
        auto paint = [control, index, handler](QPainter* g) { handler({control, index, g, {}}); };
        if (auto* canvas = qobject_cast<Canvas*>(control))
            QObject::connect(canvas, &Canvas::Paint, control, paint);
        else
            new PaintThrough(control, paint);
        return;
    } else if (event == QLatin1String("DoubleClick")) {
        if (auto* canvas = qobject_cast<CvDblClk*>(control)) {
            QObject::connect(canvas, &CvDblClk::DoubleClik, control, plain);
            return;
        }
        if (auto* list = qobject_cast<QTreeWidget*>(control)) {
            QObject::connect(list, &QTreeWidget::itemDoubleClicked, control, plain);
            return;
        }
    } else if (event == QLatin1String("MouseDown")) {
        // The handler answers whether it takes the press; the control eats
        // the press either way.
        new EventTap(control, [control, index, handler](QEvent* e) {
            // Qt sends the second press of a double click as MouseButtonDblClick in place of a
            // press, so both types count. The handler gets the position within the control, and a
            // pointer for its answer that is valid only during the call.
            if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonDblClick) return false;
            const QPoint at = static_cast<QMouseEvent*>(e)->position().toPoint();
            bool taken = false;
            handler({control, index, nullptr, {at.x(), at.y()}, &taken});
            return true;
        });
        return;
    } else if (event == QLatin1String("GotFocus") || event == QLatin1String("LostFocus")) {
        // The type is settled once, when binding. The tap answers false, so the control still
        // handles the focus change and can show its cursor or frame.
        const QEvent::Type type = event == QLatin1String("GotFocus") ? QEvent::FocusIn : QEvent::FocusOut;
        new EventTap(control, [type, plain](QEvent* e) {
            if (e->type() == type) plain();
            return false;
        });
        return;
    } else if (event == QLatin1String("DropObject")) {
        // Text and files dropped go to the handler, which decides what the
        // control makes of them; the control does not take them itself.
        new EventTap(control, [control, with](QEvent* e) {
            // A drop arrives only if the drag was accepted on entering and while moving, so both
            // are answered here. The enter and move events derive from QDropEvent, which makes the
            // one cast valid for both. A drag without text or addresses, or over a control that
            // accepts no drops, is left to the control.
            if (e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove) {
                auto* drag = static_cast<QDropEvent*>(e);
                if (!control->acceptDrops() || !(drag->mimeData()->hasText() || drag->mimeData()->hasUrls()))
                    return false;
                drag->acceptProposedAction();
                return true;
            }
            if (e->type() != QEvent::Drop) return false;
            auto* drop = static_cast<QDropEvent*>(e);
            // Accepted before the handler runs, so the drop counts as taken whatever the handler
            // does with it. DropArguments reads the action after this call and therefore reports
            // the accepted one.
            drop->acceptProposedAction();
            with(DropArguments(drop));
            return true;
        });
        return;
    } else if (auto* splitter = qobject_cast<SmartSplitter*>(control); splitter && event == QLatin1String("Moved")) {
        // The handler's only argument is the distance from the signal.
        QObject::connect(splitter, &SmartSplitter::Moved, control, [with](qint32 distance) { with({distance}); });
        return;
    } else if (auto* box = qobject_cast<FilesBox*>(control); box && event == QLatin1String("FileChosen")) {
        QObject::connect(box, &FilesBox::FileChosen, control, [with](const framework::FolderItem& item, bool isFile) {
            with({item.AbsolutePath(), isFile});
        });
        return;
    }
    // Any other event: a signal of the control's class by that name.
    const QMetaObject* meta = control->metaObject();
    // The search includes inherited signals, and the first one with the name wins, whatever its
    // parameters. Its arguments are dropped, since Fire takes none.
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Signal || method.name() != event.toLatin1()) continue;
        auto* relay = new Relay(control, plain);
        QObject::connect(control, method, relay,
                         relay->metaObject()->method(relay->metaObject()->indexOfSlot("Fire()")));
        return;
    }
    // A misspelt event thus stops the making of the window instead of leaving a control that
    // silently does nothing.
    throw framework::NilObjectException(QStringLiteral("%1: %2 has no event %3").arg(row.name, row.kind, event));
}

}  // namespace

// ---------------------------------------------------------------- rows

ControlRow ControlRow::FromPropertyList(const QString& kind, const QByteArray& list, QString* error) {
    ControlRow row;
    row.kind = kind;
    QRect rect;
    // The names that describe the control's place in the window fill fields of the row. All others
    // are kept in their order for ApplyProperty, where the order can matter. An error is reported
    // through the pointer by ReadPropertyList; the row made from what was read is returned all the
    // same.
    for (const Property& property : ReadPropertyList(list, kind, error)) {
        const QString& name = property.name;
        if (name == QLatin1String("Name"))
            row.name = property.value.toString();
        else if (name == QLatin1String("Index"))
            row.index = property.value.toInt();
        else if (name == QLatin1String("Left"))
            rect.moveLeft(property.value.toInt());
        else if (name == QLatin1String("Top"))
            rect.moveTop(property.value.toInt());
        else if (name == QLatin1String("Width"))
            rect.setWidth(property.value.toInt());
        else if (name == QLatin1String("Height"))
            rect.setHeight(property.value.toInt());
        else if (name == QLatin1String("TabPanelIndex"))
            row.page = property.value.toInt();
        else if (name == QLatin1String("TabIndex"))
            row.tabIndex = property.value.toInt();
        else if (name == QLatin1String("InitialParent"))
            row.parent = property.value.toString();
        else
            row.properties.append(property);
    }
    row.geometry = rect;
    return row;
}

// ---------------------------------------------------------------- sets

const ControlHandler* ControlHandlers::Find(const QString& name) const {
    // The pointer leads into the table, so it is good only until the table changes. CreateControls
    // uses it at once, and Bind keeps copies.
    const auto it = handlers_.constFind(name);
    return it == handlers_.constEnd() ? nullptr : &it.value();
}

void ControlSet::Add(const QString& name, qint32 index, QWidget* control) {
    // Duplicates are not refused. Control searches from the front, so the first control added
    // under a name and index is the one found.
    controls_.append({{name, index}, control});
}

QWidget* ControlSet::Control(const QString& name, qint32 index) const {
    // Name and index must both match, so one member of a group that shares a name is not found
    // without its index.
    for (const auto& [key, control] : controls_)
        if (key.second == index && key.first == name) return control;
    return nullptr;
}

QList<QWidget*> ControlSet::All() const {
    QList<QWidget*> all;
    for (const auto& entry : controls_)
        if (entry.second) all << entry.second;
    return all;
}

QPair<QString, qint32> ControlSet::NameOf(const QWidget* control) const {
    // The reverse of Control. For a widget that is not in the set, the answer is an empty name
    // with kNoIndex.
    for (const auto& [key, widget] : controls_)
        if (widget == control) return key;
    return {QString(), kNoIndex};
}

// Registering a kind again replaces its maker, for controls created from then on; existing ones
// stay as they are.
void RegisterControlKind(const QString& kind, ControlMaker maker) { Makers().insert(kind, std::move(maker)); }

bool IsControlKind(const QString& kind) { return Makers().contains(kind); }

QString AccessibleNameOf(const QString& caption, const QString& helpTag, const QString& name) {
    // Blank texts count as missing, but the chosen text is returned untrimmed. A caption of two
    // spaces with the help tag "Stop" gives "Stop"; with both blank, the control's own name is
    // used.
    if (!caption.trimmed().isEmpty()) return caption;
    if (!helpTag.trimmed().isEmpty()) return helpTag;
    return name;
}

// ---------------------------------------------------------------- creating

void CreateControls(QWidget* window, std::span<const ControlRow> rows, const ControlHandlers& handlers,
                    ControlSet& set) {
    QWidget* form = FormFor(window);
    Placement* placement = Placement::Of(form);
    QList<std::function<void()>> opens;
    // Tab indexes are compared only among controls with the same parent widget, so each page or
    // group gets its own order.
    std::map<QWidget*, QList<QPair<qint32, QWidget*>>> focusOrder;

    for (const ControlRow& row : rows) {
        const auto maker = Makers().constFind(row.kind);
        if (maker == Makers().constEnd())
            throw framework::NilObjectException(QStringLiteral("%1: no control class %2").arg(row.name, row.kind));
        QWidget* parent = ParentFor(form, row, set);
        QWidget* control = (*maker)(parent);
        control->setObjectName(row.name);
        // The Index property is set only for a member of a group, so its absence tells a single
        // control.
        if (row.index != kNoIndex) control->setProperty("Index", row.index);
        if (kDeclaredKinds.contains(row.kind)) control->setProperty(kControlKindProperty, row.kind);
        // Added before the next row is read, so that row can name this control as its parent.
        set.Add(row.name, row.index, control);

        // The texts the window's code sets, looked up now.
        const QString caption = row.caption ? row.caption() : QString();
        const QString helpTag = row.helpTag ? row.helpTag() : QString();
        // The row's own texts go in before the listed properties. A Caption among those is applied
        // later and replaces what is shown.
        if (row.caption) SetCaption(control, caption);
        if (row.helpTag) control->setToolTip(helpTag);
        if (!row.rows.isEmpty()) {
            QStringList texts;
            // A missing text source gives an empty row instead of being skipped, so that the rows
            // after it keep their numbers.
            for (TextSource text : row.rows) texts << (text ? text() : QString());
            SetRows(control, texts);
        }
        if (row.icon)
            if (auto* button = qobject_cast<QAbstractButton*>(control)) {
                const QImage picture = row.icon();
                if (!picture.isNull()) {
                    button->setIcon(QIcon(QPixmap::fromImage(picture)));
                    // Without this the button would scale the picture down to the style's icon
                    // size.
                    button->setIconSize(picture.size());
                }
            }
        if (row.textSize > 0) {
            QFont font = control->font();
            // Ten points become 11 pixels, and twelve become 13 (13.2 rounded). The size is set
            // before the properties, because SetFont changes the font it finds and so keeps this
            // size. A textSize of 0 leaves the desktop's own.
            font.setPixelSize(DesignerTextPixels(row.textSize));
            control->setFont(font);
        }
        // Needs the rows set above: a ListIndex can only select an entry that already exists.
        for (const Property& property : row.properties) ApplyProperty(control, property);
        control->setProperty("TabIndex", row.tabIndex);

        // A listed Text is a label's caption, but a field's content.
        const QVariant listedCaption = ValueOf(row.properties, QStringLiteral("Caption")).isValid()
                                           ? ValueOf(row.properties, QStringLiteral("Caption"))
                                       : qobject_cast<QLabel*>(control)
                                           ? ValueOf(row.properties, QStringLiteral("Text"))
                                           : QVariant();
        // A control that shows its caption is named by it whatever it comes
        // to read ("Folder : pics (8)", "Finish"); only another name is set.
        const QString accessible = AccessibleNameOf(row.caption ? caption : listedCaption.toString(),
                                                    row.helpTag ? helpTag : control->toolTip(), row.name);
        // A field or list does not read out a caption, so it always gets a name set. A button
        // whose caption is "Finish" gets none, and is then read by whatever its caption becomes.
        if (!NamedByItsCaption(control) || accessible != CaptionOf(control)) control->setAccessibleName(accessible);
        placement->Add(control, row.geometry);
        // Read after the properties, because TabStop or AcceptFocus may have taken the focus away;
        // such a control stays out of the tab order.
        if (control->focusPolicy() != Qt::NoFocus) focusOrder[parent].append({row.tabIndex, control});

        for (const QString& event : row.events) {
            // The key joins control and event: a row "Save" with the event "Action" looks for
            // "Save_Action". Controls that share a name share the handler, which tells them apart
            // by the index it is given.
            const ControlHandler* handler = handlers.Find(row.name + QLatin1Char('_') + event);
            if (!handler) throw framework::NilObjectException(QStringLiteral("no handler %1_%2").arg(row.name, event));
            Bind(control, row, event, *handler, opens);
        }
    }

    // Controls named by a label beside them, now that the labels are made.
    for (const ControlRow& row : rows) {
        // A second pass, because a label may be listed after the control it names.
        if (row.label.isEmpty()) continue;
        QWidget* control = set.Control(row.name, row.index);
        QWidget* label = set.Control(row.label);
        if (!control || !label)
            throw framework::NilObjectException(QStringLiteral("%1: no label %2").arg(row.name, row.label));
        const QString labelText = CaptionOf(label);
        // The label's mnemonic goes to the first control it names that takes the focus.
        if (auto* text = qobject_cast<QLabel*>(label); text && !text->buddy() && control->focusPolicy() != Qt::NoFocus)
            text->setBuddy(control);
        const QString name = NameOf(control);
        // A name equal to the row's own means that neither caption nor help tag gave one, so the
        // label's text takes its place. A name without letters or digits is kept behind the
        // label's text, and a name with words stays unchanged.
        if (name == row.name)
            control->setAccessibleName(labelText);
        else if (!HasWords(name))
            control->setAccessibleName(labelText + QLatin1Char(' ') + name);  // "Keywords ..."
    }

    for (auto& [parent, controls] : focusOrder) {
        // A stable sort keeps the rows' order among equal indexes: A with 3, B with 1 and C with 1
        // become B, C, A. The links are then set from front to back, B to C and C to A, since
        // setTabOrder places the second widget after the first. A lone control needs no link.
        std::stable_sort(controls.begin(), controls.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (int i = 1; i < controls.size(); ++i) QWidget::setTabOrder(controls[i - 1].second, controls[i].second);
    }
    // Run last and in row order, so each of these handlers finds all controls made, named and
    // placed, including those of later rows.
    for (const auto& open : opens) open();
}

void ApplyWindowProperties(QWidget* window, const PropertyList& properties) {
    // Starts from the present size, so a list that gives only the Width keeps the height. Size and
    // resizeability are only collected in the loop and applied at its end, which makes their order
    // in the list irrelevant.
    QSize size = window->size();
    bool resizeable = true;
    for (const Property& property : properties) {
        const QString& name = property.name;
        const int number = property.value.toInt();
        if (name == QLatin1String("Title"))
            window->setWindowTitle(property.value.toString());
        else if (name == QLatin1String("Width"))
            size.setWidth(number);
        else if (name == QLatin1String("Height"))
            size.setHeight(number);
        else if (name == QLatin1String("MinWidth"))
            window->setMinimumWidth(number);
        else if (name == QLatin1String("MinHeight"))
            window->setMinimumHeight(number);
        else if (name == QLatin1String("MaxWidth") && number > 0)
            window->setMaximumWidth(number);
        else if (name == QLatin1String("MaxHeight") && number > 0)
            window->setMaximumHeight(number);
        else if (name == QLatin1String("Resizeable"))
            resizeable = property.value.toBool();
        // Kept under its own name as well, also when nothing above used it, so the window's code
        // can read it back.
        window->setProperty(name.toLatin1().constData(), property.value);
    }
    // setFixedSize sets both minimum and maximum to this size and so overrides any limits listed,
    // while resize stays within them. When the window is its own form, calling this before
    // CreateControls gives Placement the design size from which it follows later resizes.
    if (resizeable)
        window->resize(size);
    else
        window->setFixedSize(size);
}

}  // namespace controls

#include "ControlFactory.moc"
