/*
 * The wizard's controls come from one table of rows, built from fixed entries and a list of page
 * pictures, and the constructor binds their events to handlers by name. Next and Previous move the
 * current index of a stacked widget and keep the button texts and states in step with it; past the
 * last page, Next closes the window. The check box is loaded from the preference when the window
 * is built and writes it back at each change. Closing deletes the window, which clears the pointer
 * that Get() and Existing() share.
 */
#include "windows/wizard/Assistant.h"

#include "windows/Backdrop.h"
#include "windows/WindowProxyIcon.h"

#include "app/App.h"
#include "app/InterfacePictures.h"
#include "settings/RizadiInterfacePrefs.h"
#include "texts/Constantes.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>

#include <vector>

namespace {

// Becomes null when the wizard is deleted, whether by closing or along with its parent window, so
// the next Get() builds a new one.
QPointer<Assistant> g_instance;

using controls::ControlRow;
using controls::PictureSource;
namespace P = InterfacePictures;

// The placard and the logo canvas span this same size, so a change here resizes them with the
// window; the other controls have fixed places and would stay.
constexpr int kWidth = 600;
constexpr int kHeight = 400;

// The window's areas: the artwork down the left side (the picture
// "wizardwindow", 180 pixels wide, drawn at its own size), and right of it,
// on the window's white, the heading, the framed panel of the pages, the
// do-not-show box under the panel and the buttons at the bottom. Nothing of
// the right side lies over the artwork.
constexpr int kArtworkWidth = 180;

// The system's delete icon, as the toolbar's delete item shows it, drawn on
// a white square.
QImage DeleteIcon() {
    // Kept for the run once it has been obtained. A null image is not taken as final: the next
    // call asks for the icon again. The size of 32 matches the page canvases.
    static QImage icon;
    if (icon.isNull())
        icon = DeclareLib::IconRefToPicture(
            DeclareLib::GetIconRefFromCreatorAndType(QStringLiteral("macs"), QStringLiteral("tdel")), 32);
    return icon;
}

// The page pictures: each canvas, its place, page, picture and the name of
// the toolbar item it shows (what a screen reader says of it).
struct PagePicture {
    // Names the canvas and, with "_Paint" added, its handler. The table and the constructor both
    // derive from this field, so the two cannot drift apart.
    const char* name;
    // Pages count from 1 here, while the stacked widget's index counts from 0: page 2 is index 1.
    // The places are in window coordinates, and the size is a fixed 32 x 32.
    int page, left, top;
    PictureSource picture;
    controls::TextSource caption;
};
// A null picture marks the entry that uses the system's icon; it alone gets an Open event. On page
// 2 the icons of a row stand 31 pixels apart, from 264 to 512 in the upper one, so neighbouring
// canvases of 32 pixels share one column.
const PagePicture kPictures[] = {
    {"CanvasStep1", 2, 512, 79, P::_x_step1::step1, Constantes::CaptionSelect},
    {"CanvasRotate90", 2, 295, 178, P::_x_rotate90::rotate90, Constantes::CaptionRotate90},
    {"CanvasRotate270", 2, 326, 178, P::_x_rotate270::rotate270, Constantes::CaptionRotate270},
    {"CanvasFlipVertical", 2, 357, 178, P::_x_vertical::vertical, Constantes::CaptionVertical},
    {"CanvasFlipHorizontal", 2, 388, 178, P::_x_horizontal::horizontal, Constantes::CaptionHorizontal},
    {"CanvasCrop", 2, 264, 178, P::_x_crop::crop, Constantes::CaptionCrop},
    {"CanvasResize", 2, 419, 178, P::_x_resize::resize, Constantes::CaptionResize},
    {"CanvasResizeCanvas", 2, 450, 178, P::_x_resizecanvas::resizecanvas, Constantes::CaptionCanvas},
    {"Canvasbw", 2, 481, 178, P::_x_bw::bw, Constantes::CaptionBW},
    {"CanvasSepia", 2, 512, 178, P::_x_sepia::sepia, Constantes::CaptionSepia},
    {"CanvasDelete", 2, 357, 264, nullptr, Constantes::HelpBevelRemove},
    {"CanvasCheckAll", 2, 388, 264, P::_x_checkall::checkall, Constantes::CaptionCheckAll},
    {"CanvasUncheckAll", 2, 419, 264, P::_x_uncheckall::uncheckall, Constantes::CaptionUncheckAll},
    {"CanvasRestore", 2, 450, 264, P::_x_restore::restore, Constantes::CaptionRestore},
    {"CanvasSave", 2, 481, 264, P::_x_save::save, Constantes::CaptionSave},
    {"CanvasCancel", 2, 512, 264, P::_x_cancel::cancel, Constantes::CaptionCancel},
    {"CanvasStep2", 3, 515, 121, P::_x_step2::step2, Constantes::CaptionCreate},
    {"CanvasSettings", 3, 516, 191, P::_x_settings::settings, Constantes::CaptionDrawer},
    {"CanvasStep3", 4, 503, 96, P::_x_step3::step3, Constantes::CaptionView},
};

// A page's text: left-aligned black Geneva 12, wrapping unless `oneLine`.
ControlRow PageText(const char* name, int page, QRect geometry, controls::TextSource text, bool oneLine = false) {
    // `oneLine` is stored inverted, as Multiline. The parent is fixed, so a text made here can
    // only stand on one of the wizard's pages.
    return {.kind = QStringLiteral("Label"), .name = QString::fromLatin1(name),
            .parent = QStringLiteral("PagePanelAssistant"), .page = page, .geometry = geometry, .caption = text,
            .textSize = 12,
            .properties = {{QStringLiteral("TextFont"), QStringLiteral("Geneva")},
                           {QStringLiteral("TextAlign"), 1},
                           {QStringLiteral("Multiline"), !oneLine}}};
}

// Built once and kept for the run. Each row stands after the row it names as parent, and a new one
// should keep that order. Geometry is in window coordinates even for nested controls: the heading
// and the page texts both start at 206.
const std::vector<ControlRow>& Rows() {
    static const std::vector<ControlRow> rows = [] {
        const QString placard = QStringLiteral("PlacardTop");
        std::vector<ControlRow> r;
        r.push_back({.kind = QStringLiteral("Placard"), .name = placard, .geometry = {0, 0, kWidth, kHeight},
                     .caption = Constantes::TextStartupWindowTitle});
        // Covers the whole window although the artwork fills only its left side. It comes before
        // the other children of the placard, since Qt stacks siblings in the order they are
        // created and a later canvas of this size would cover them.
        r.push_back({.kind = QStringLiteral("Canvas"), .name = QStringLiteral("CanvasLogo"), .parent = placard,
                     .geometry = {0, 0, kWidth, kHeight}, .caption = Constantes::TextStartupWindowTitle,
                     .events = {QStringLiteral("Paint")}, .properties = {{QStringLiteral("AcceptFocus"), false}}});
        // The caption is only the starting one: PushButtonNext_Action() and
        // PushButtonPrevious_Action() change it. The tab order runs from the check box (0) over
        // Previous (1) to this button (2).
        r.push_back({.kind = QStringLiteral("PushButton"), .name = QStringLiteral("PushButtonNext"), .parent = placard,
                     .geometry = {470, 363, 110, 22}, .caption = Constantes::TextNext, .textSize = 12, .tabIndex = 2,
                     .events = {QStringLiteral("Action")}, .properties = {{QStringLiteral("Default"), true}}});
        // Under the panel, in line with the pages.
        r.push_back({.kind = QStringLiteral("CheckBox"),
                     .name = QStringLiteral("CheckBoxShowThisAssistant"),
                     .parent = placard,
                     .geometry = {kArtworkWidth + 12, 330, 281, 20},
                     .caption = Constantes::TextDoNotShowAgainAssistant,
                     .textSize = 12,
                     .tabIndex = 0,
                     .events = {QStringLiteral("Action")},
                     .properties = {{QStringLiteral("TextFont"), QStringLiteral("Geneva")}}});
        // The heading, in line with the pages' texts: black on white.
        r.push_back({.kind = QStringLiteral("Label"),
                     .name = QStringLiteral("StaticTextHeading"),
                     .parent = placard,
                     .geometry = {206, 14, 280, 26},
                     .textSize = 14,
                     .properties = {{QStringLiteral("TextFont"), QStringLiteral("Geneva")},
                                    {QStringLiteral("Bold"), true},
                                    {QStringLiteral("TextAlign"), 1},
                                    {QStringLiteral("Multiline"), false}}});
        // Starts disabled because the wizard opens on the first page; the first step forward
        // enables it.
        r.push_back({.kind = QStringLiteral("PushButton"), .name = QStringLiteral("PushButtonPrevious"),
                     .parent = placard, .geometry = {338, 363, 110, 22}, .caption = Constantes::TextPrevious,
                     .textSize = 12, .tabIndex = 1, .events = {QStringLiteral("Action")},
                     .properties = {{QStringLiteral("Enabled"), false}}});
        // The pages' white panel, from the artwork's edge; the do-not-show
        // box has its row under it.
        r.push_back({.kind = QStringLiteral("Canvas"),
                     .name = QStringLiteral("Canvas2"),
                     .parent = placard,
                     .geometry = {kArtworkWidth, 40, 405, 280},
                     .caption = Constantes::TextStartupWindowTitle,
                     .events = {QStringLiteral("Paint")},
                     .properties = {{QStringLiteral("AcceptFocus"), false}}});
        // PanelCount must agree with numberOfSteps_ in Event_Open(), and Value 0 selects the first
        // page. The panel lies inside the outline that Canvas2 paints: its last row is 53 + 265 -
        // 1 = 317, and the outline's lower line is at 40 + 278 = 318. A taller panel would cover
        // that line.
        r.push_back({.kind = QStringLiteral("PagePanel"),
                     .name = QStringLiteral("PagePanelAssistant"),
                     .parent = QStringLiteral("Canvas2"),
                     .geometry = {192, 53, 381, 265},
                     .caption = Constantes::TextStartupWindowTitle,
                     .properties = {{QStringLiteral("PanelCount"), 4}, {QStringLiteral("Value"), 0}}});
        r.push_back(PageText("StaticTextExplication", 1, {206, 117, 358, 36}, Constantes::TextStartup01));
        r.push_back(PageText("QuestionText", 1, {206, 66, 360, 31}, Constantes::TextStartup00, true));
        r.push_back(PageText("StaticText1", 2, {206, 136, 330, 48}, Constantes::TextStartup11));
        r.push_back(PageText("StaticText2", 2, {206, 66, 274, 49}, Constantes::TextStartup10));
        r.push_back(PageText("StaticText3", 3, {206, 121, 210, 126}, Constantes::TextStartup21));
        r.push_back(PageText("StaticText4", 3, {206, 66, 358, 49}, Constantes::TextStartup20));
        r.push_back(PageText("StaticText5", 4, {206, 109, 210, 63}, Constantes::TextStartup31));
        r.push_back(PageText("StaticText6", 4, {206, 66, 322, 26}, Constantes::TextStartup30));
        r.push_back(PageText("StaticText9", 4, {206, 189, 322, 86}, Constantes::TextStartup32));
        // The page argument, not the place in this list, decides where a text appears: this one
        // belongs to page 2.
        r.push_back(PageText("StaticText7", 2, {206, 222, 330, 53}, Constantes::TextStartup12));
        for (const PagePicture& p : kPictures) {
            ControlRow row{.kind = QStringLiteral("Canvas"), .name = QString::fromLatin1(p.name),
                           .parent = QStringLiteral("PagePanelAssistant"), .page = p.page,
                           .geometry = {p.left, p.top, 32, 32}, .caption = p.caption,
                           .events = {QStringLiteral("Paint")},
                           .properties = {{QStringLiteral("AcceptFocus"), false}}};
            // The Open event is what loads the icon before painting. Without it the delete canvas
            // would paint an empty image.
            if (!p.picture) row.events << QStringLiteral("Open");
            r.push_back(row);
        }
        return r;
    }();
    return rows;
}

}  // namespace

// Unlike the about box, the new window is not shown here. The pointer is set once the constructor
// is done, so Existing() gives null during the build.
Assistant& Assistant::Get() {
    if (!g_instance) g_instance = new Assistant();
    return *g_instance;
}

Assistant* Assistant::Existing() { return g_instance; }

// A dialog window of the main window, not modal: the window manager keeps it
// above the main window while it is shown (it is transient for the main
// window, which X marks for dialog and tool windows only), and above nothing
// else.
Assistant::Assistant()
    : QWidget(windows::MainWindow(),
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint) {
    // Closing destroys the window, which brings the next one back to the first page. Qt does the
    // deletion later, from the event loop, so PushButtonNext_Action() can close the window and
    // still return.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Constantes::TextStartupWindowTitle());
    setFixedSize(kWidth, kHeight);
    // A changed palette alone does not make a child widget paint its background, so the automatic
    // fill is turned on with it.
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    // Keys are the control's name, an underscore and the event, as listed in the rows. They are
    // all added before CreateControls() receives the set.
    controls::ControlHandlers handlers;
    handlers.Add(QStringLiteral("PushButtonNext_Action"), [this](const auto&) { PushButtonNext_Action(); });
    handlers.Add(QStringLiteral("PushButtonPrevious_Action"), [this](const auto&) { PushButtonPrevious_Action(); });
    handlers.Add(QStringLiteral("CheckBoxShowThisAssistant_Action"),
                 [this](const auto&) { CheckBoxShowThisAssistant_Action(); });
    handlers.Add(QStringLiteral("CanvasLogo_Paint"),
                 [](const controls::ControlEvent& e) { windows::DrawBackdrop(e, P::_x_wizardwindow::wizardwindow()); });
    handlers.Add(QStringLiteral("Canvas2_Paint"), [](const controls::ControlEvent& e) {
        // For the canvas of 405 x 280 the call is drawRect(0, 0, 403, 278). With a one-pixel pen
        // this marks columns 0 to 403 and rows 0 to 278, leaving column 404 and row 279 white.
        const int w = e.control->width(), h = e.control->height();
        e.graphics->fillRect(0, 0, w, h, Qt::white);
        e.graphics->setPen(Qt::black);
        // The outline of the rectangle (0, 0, w - 1, h - 1): the last
        // column and row stay white.
        e.graphics->drawRect(0, 0, w - 2, h - 2);
    });
    // The delete picture is the system's, taken when its canvas opens.
    auto deleteIcon = std::make_shared<QImage>();
    // The Open handler fills the image and the paint handlers read it. It is held by a shared
    // pointer because the handlers are used after this constructor's locals are gone.
    handlers.Add(QStringLiteral("CanvasDelete_Open"), [deleteIcon](const auto&) { *deleteIcon = DeleteIcon(); });
    // Runs over the same list as Rows(), so a picture added there gets both its canvas and its
    // handler. The picture function is copied, which gives each handler its own.
    for (const PagePicture& p : kPictures) {
        const PictureSource picture = p.picture;
        handlers.Add(QString::fromLatin1(p.name) + QStringLiteral("_Paint"),
                     [picture, deleteIcon](const controls::ControlEvent& e) {
                         // The choice is made at paint time. The icon is read through the pointer
                         // then, so the handler sees what Open stored after this lambda was made.
                         windows::DrawBackdrop(e, picture ? picture() : *deleteIcon);
                     });
    }
    // Fills controls_, which every accessor reads. Event_Open() uses the heading and the check
    // box, so it has to follow.
    controls::CreateControls(this, Rows(), handlers, controls_);
    Event_Open();

    // Centred on the screen of the window in front (the main window).
    QWidget* parent = QApplication::activeWindow();
    // With no active window a null screen is passed. The wizard itself is not shown yet, so it
    // cannot be the active window here.
    windows::CentreOnScreen(this, parent ? parent->screen() : nullptr);
}

void Assistant::Event_Open() {
    // Both paging handlers take numberOfSteps_ - 1 as the last index, here 3. Left at its initial
    // 0, the first press of Next would close the wizard.
    numberOfSteps_ = 4;
    // The heading's row has no caption, so its text comes from here, once for display and once for
    // screen readers.
    StaticTextHeading()->setText(App::PackageInfo());
    StaticTextHeading()->setAccessibleName(App::PackageInfo());
    // Should this change raise the Action event, the handler only writes back the value just read.
    CheckBoxShowThisAssistant()->setChecked(RizadiInterface::DoNotShowAssistantAtStartup);
}

// With four steps, presses at index 0, 1 and 2 each turn one page, and the third reaches index 3
// and changes the text to Finish. The next press finds 3 < 3 false and closes the window.
void Assistant::PushButtonNext_Action() {
    QStackedWidget* pages = PagePanelAssistant();
    if (pages->currentIndex() < numberOfSteps_ - 1) {
        pages->setCurrentIndex(pages->currentIndex() + 1);
        // Tested after the page has turned, so the text changes on arrival at the last page and
        // not one press later.
        if (pages->currentIndex() == numberOfSteps_ - 1) PushButtonNext()->setText(Constantes::TextFinish());
        // A step forward never ends on the first page, so there is always a page to go back to.
        PushButtonPrevious()->setEnabled(true);
    } else {
        close();
    }
}

// The mirror of PushButtonNext_Action(). At index 0 the page stays where it is, so a direct call
// while the button is disabled does no harm.
void Assistant::PushButtonPrevious_Action() {
    QStackedWidget* pages = PagePanelAssistant();
    if (pages->currentIndex() > 0) pages->setCurrentIndex(pages->currentIndex() - 1);
    // Set without checking where the step began: after it the wizard is not on the last page, and
    // Next is already the text on the middle ones.
    PushButtonNext()->setText(Constantes::TextNext());
    if (pages->currentIndex() == 0) PushButtonPrevious()->setEnabled(false);
}

// The control's name says the reverse of its value: checked means that the wizard is not to be
// shown.
void Assistant::CheckBoxShowThisAssistant_Action() {
    RizadiInterface::DoNotShowAssistantAtStartup = CheckBoxShowThisAssistant()->isChecked();
}

// True would keep the window open, since closeEvent() ignores the event on that answer. The
// argument has no influence, and closeEvent() passes false for every close.
bool Assistant::Event_CancelClose(bool appQuitting) const {
    (void)appQuitting;
    return false;
}

// Receives only the keys that the focused control did not accept, as Qt passes those up to the
// window.
void Assistant::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Goes through the button, so a key press runs the same handler as the mouse, including
        // the close on the last page.
        PushButtonNext()->click();
        return;
    case Qt::Key_Escape:
        // As the window's close button: the box's value is already the
        // preference.
        close();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

// The close button, Escape and the last Next all come through here, so a condition for staying
// open belongs in Event_CancelClose().
void Assistant::closeEvent(QCloseEvent* event) {
    if (Event_CancelClose(false))
        event->ignore();
    else
        event->accept();
}

// This and the accessors below find controls by the names in Rows(), so a renamed row must be
// renamed here as well. The type asked for has to fit the row's kind.
QPushButton* Assistant::PushButtonNext() const { return controls_.As<QPushButton>(QStringLiteral("PushButtonNext")); }
QPushButton* Assistant::PushButtonPrevious() const {
    return controls_.As<QPushButton>(QStringLiteral("PushButtonPrevious"));
}
QCheckBox* Assistant::CheckBoxShowThisAssistant() const {
    return controls_.As<QCheckBox>(QStringLiteral("CheckBoxShowThisAssistant"));
}
QLabel* Assistant::StaticTextHeading() const { return controls_.As<QLabel>(QStringLiteral("StaticTextHeading")); }
// The page index lives in this widget alone; the paging handlers read it back instead of keeping a
// count of their own.
QStackedWidget* Assistant::PagePanelAssistant() const {
    return controls_.As<QStackedWidget>(QStringLiteral("PagePanelAssistant"));
}
