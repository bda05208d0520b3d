/*
 * Builds the docked settings drawer from a table of rows and governs when it is shown, hidden and
 * destroyed. The constructor sets up the scrolled form, registers the array classes and binds the
 * handlers before it makes the controls, whose events go through Dispatch to whichever handler is
 * bound by name at that moment. Toggle and Refresh fill the drawer before showing it and keep the
 * View menu's tick in step. Hiding keeps the object for the next use, while closing deletes it.
 */
#include "windows/drawer/FloatSettings.h"

#include "app/base/Menu.h"
#include "framework/Failure.h"
#include "settings/RizadiFichiersSettings.h"
#include "settings/RizadiHTMLSettings.h"
#include "settings/RizadiStrings.h"
#include "texts/Constantes.h"
#include "windows/drawer/FloatSettingsForm.h"

#include <QCloseEvent>
#include <QEvent>
#include <QMainWindow>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

#include <vector>

namespace {

// A plain pointer, which the destructor has to clear; otherwise Instance() would hand out a
// deleted drawer.
FloatSettings* g_instance = nullptr;

// The members of the two control arrays are made as classes of their own.
class BevelSettingsButton : public controls::BevelButton {
public:
    using controls::BevelButton::BevelButton;
};

class SeparatorSettingsLine : public QFrame {
public:
    explicit SeparatorSettingsLine(QWidget* parent) : QFrame(parent) {
        setFrameShape(QFrame::HLine);
        setFrameShadow(QFrame::Sunken);
    }
};

// The static's initializer runs once per process, so a drawer made after an earlier one was closed
// does not register the kinds again.
void RegisterArrayClasses() {
    static const bool registered = [] {
        controls::RegisterControlKind(QStringLiteral("FloatSettings.BevelSettings"),
                                      [](QWidget* parent) { return new BevelSettingsButton(parent); });
        controls::RegisterControlKind(QStringLiteral("FloatSettings.SeparatorSettings"),
                                      [](QWidget* parent) { return new SeparatorSettingsLine(parent); });
        return true;
    }();
    (void)registered;
}

}  // namespace

FloatSettings& FloatSettings::Instance() {
    // The pointer is set only after the constructor has finished: until then Existing() returns
    // nullptr, and if the constructor throws, the next call tries again.
    if (!g_instance) g_instance = new FloatSettings();
    return *g_instance;
}

FloatSettings* FloatSettings::Existing() { return g_instance; }

FloatSettings::FloatSettings() {
    setObjectName(QStringLiteral("FloatSettings"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Closable alone: without the movable and floatable features the user can neither drag the
    // drawer elsewhere nor detach it.
    setFeatures(QDockWidget::DockWidgetClosable);
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    setWindowTitle(Constantes::TextFloatSettings());

    form_ = new QWidget();
    form_->setObjectName(QStringLiteral("FloatSettingsForm"));
    controls::ApplyWindowProperties(form_, FloatSettingsForm::WindowList());
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The form keeps its own size instead of being stretched to the viewport; FitWidth relies on
    // this when it compares the two heights.
    scroll_->setWidgetResizable(false);
    scroll_->setWidget(form_);
    scroll_->setAccessibleName(Constantes::TextFloatSettings());
    // scroll_ and form_ are both set by now, as FitWidth needs them as soon as a resize is
    // reported.
    scroll_->viewport()->installEventFilter(this);
    setWidget(scroll_);

    RegisterArrayClasses();
    BindOwnHandlers();
    BindSettingHandlers();
    BindShellHandlers();
    // Every event the controls report goes through the handlers bound by name.
    controls::ControlHandlers dispatch;
    // Each control gets a forwarder holding only the handler's name, not the handler itself. A
    // later Bind therefore takes effect without making the controls again.
    for (const QString& name : HandlerNames())
        dispatch.Add(name, [this, name](const controls::ControlEvent& event) { Dispatch(name, event); });
    std::vector<controls::ControlRow> rows;
    rows.reserve(FloatSettingsForm::Rows().size());
    for (const controls::ControlRow& row : FloatSettingsForm::Rows()) {
        QString error;
        rows.push_back(FloatSettingsForm::FactoryRow(row, &error));
        // A row that cannot be converted stops the construction, with the control's name in the
        // message, rather than leaving a drawer that lacks a control.
        if (!error.isEmpty()) throw framework::NilObjectException(QStringLiteral("%1: %2").arg(row.name, error));
    }
    controls::CreateControls(form_, rows, dispatch, controls_);
    BindReturnKeys();
    FitWidth();
}

FloatSettings::~FloatSettings() {
    // Clears the pointer only if it still refers to this drawer, so that destroying one never
    // hides another from Instance().
    if (g_instance == this) g_instance = nullptr;
}

// ---------------------------------------------------------------- accessors

// (The classes are the drawer's own names for them, so they follow the
// parameters.)
#define QP_DRAWER_ACCESSOR(name, Class) \
    auto FloatSettings::name() const->Class* { return controls_.As<Class>(QStringLiteral(#name)); }
#define QP_DRAWER_ARRAY_ACCESSOR(name, Class) \
    auto FloatSettings::name(qint32 index) const->Class* { return controls_.As<Class>(QStringLiteral(#name), index); }
// The same list of names declares the accessors in the header and defines them here, so the two
// cannot drift apart.
QP_DRAWER_CONTROL_NAMES(QP_DRAWER_ACCESSOR, QP_DRAWER_ARRAY_ACCESSOR)
#undef QP_DRAWER_ACCESSOR
#undef QP_DRAWER_ARRAY_ACCESSOR

// ---------------------------------------------------------------- handlers

QStringList FloatSettings::HandlerNames() {
    QStringList names;
    for (const controls::ControlRow& row : FloatSettingsForm::Rows())
        for (const QString& event : row.events) {
            const QString name = row.name + QLatin1Char('_') + event;
            // Members of a control array share one name, so the page buttons would each yield
            // "BevelSettings_Action"; it is listed once and the handler tells them apart by the
            // event's index.
            if (!names.contains(name)) names << name;
        }
    return names;
}

void FloatSettings::Bind(const QString& handlerName, controls::ControlHandler handler) {
    static const QStringList known = HandlerNames();
    // Dispatch passes over unbound names silently, so a misspelled name would go unnoticed if it
    // were not refused here.
    if (!known.contains(handlerName))
        throw framework::NilObjectException(QStringLiteral("the drawer has no event %1").arg(handlerName));
    handlers_.insert(handlerName, std::move(handler));
}

void FloatSettings::Dispatch(const QString& handlerName, const controls::ControlEvent& event) const {
    const auto it = handlers_.constFind(handlerName);
    if (it != handlers_.constEnd()) it.value()(event);
}

void FloatSettings::BindOwnHandlers() {
    // A page button shows its page, releases the others and is remembered.
    Bind(QStringLiteral("BevelSettings_Action"), [this](const controls::ControlEvent& e) {
        ShowPage(e.index);
        RizadiStrings::SettingsPrefTab = e.index;
    });
}

// ---------------------------------------------------------------- pages

int FloatSettings::PageShown() const { return TabPanelSection()->currentIndex(); }

// `page` counts from 0 and must be below kPageCount, since the button found for it is used without
// a check.
void FloatSettings::ShowPage(int page) {
    for (int i = 0; i < FloatSettingsForm::kPageCount; ++i)
        if (i != page) BevelSettings(i)->setChecked(false);
    BevelSettings(page)->setChecked(true);
    TabPanelSection()->setCurrentIndex(page);
}

// ---------------------------------------------------------------- showing

void FloatSettings::ShowWithin(QMainWindow* parent, int edge) {
    (void)edge;
    // Docked only when not yet a child of this main window; addDockWidget makes it one, so later
    // calls just show and raise it.
    if (parent && parentWidget() != parent) parent->addDockWidget(Qt::RightDockWidgetArea, this);
    show();
    raise();
}

void FloatSettings::Hide() { hide(); }

namespace {
// The View menu's item for the drawer; nullptr when the program shows no menus.
framework::MenuItem* ViewMenuItem() { return framework::ApplicationMenuBar() ? Menu::WindowFloatSettings() : nullptr; }
}  // namespace

void FloatSettings::Toggle(QMainWindow* main) {
    framework::MenuItem* item = ViewMenuItem();
    // The menu's tick decides when there is a menu; without one, the drawer's own visibility does.
    const bool shown = item ? item->Checked() : (g_instance && g_instance->isVisible());
    if (shown) {
        // Uses the pointer rather than Instance(), so that hiding never builds a drawer just to
        // hide it.
        if (g_instance) g_instance->Hide();
        if (item) item->SetChecked(false);
        RizadiStrings::ShowSettingsWindow = false;
        return;
    }
    FloatSettings& drawer = Instance();
    // Filled before it is shown, so the controls already hold the present settings when they
    // appear.
    drawer.ShowSettings();
    drawer.ShowWithin(main);
    if (item) item->SetChecked(true);
    RizadiStrings::ShowSettingsWindow = true;
}

// Unlike Toggle, this leaves RizadiStrings::ShowSettingsWindow as it is.
void FloatSettings::Refresh(QMainWindow* main) {
    FloatSettings& drawer = Instance();
    drawer.ShowSettings();
    drawer.ShowWithin(main);
    if (framework::MenuItem* item = ViewMenuItem()) item->SetChecked(true);
}

void FloatSettings::closeEvent(QCloseEvent* event) {
    // While quitting the preference stays, so the drawer comes back at the
    // next start.
    if (!RizadiStrings::Quitting) {
        Hide();
        if (framework::MenuItem* item = ViewMenuItem()) item->SetChecked(false);
        RizadiStrings::ShowSettingsWindow = false;
    }
    QDockWidget::closeEvent(event);
    // Accepted last, so the close goes through whatever the base class decided, and
    // WA_DeleteOnClose then deletes the drawer.
    event->accept();
}

// The drawer is as wide as its form, and a scroll bar wider while the main
// window is too short to show the form whole.
void FloatSettings::FitWidth() {
    // With a form 288 wide and 646 high, a viewport 500 high needs the bar: if the style's bar is
    // 16 wide, the drawer becomes 304 wide. From 646 upward it is 288 with no bar.
    const bool scrolls = scroll_->viewport()->height() < form_->height();
    const int bar = scrolls ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_) : 0;
    scroll_->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // Changing the width resizes the viewport and so brings another call here. Its height stays
    // the same, because the horizontal bar is always off, so the second call reaches the same
    // result and the sequence ends.
    scroll_->setFixedWidth(form_->width() + bar);
}

bool FloatSettings::eventFilter(QObject* watched, QEvent* event) {
    // The viewport's own resize: by then it has its new height.
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize) FitWidth();
    // The event is only observed: the base class's answer is returned, so the viewport still
    // handles its own resize.
    return QDockWidget::eventFilter(watched, event);
}
