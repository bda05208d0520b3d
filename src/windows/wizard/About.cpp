/*
 * A static table of rows describes six controls, and the constructor turns it into widgets,
 * joining each event to its handler by name. The picture canvas takes the presses for the whole
 * window, because its three labels let the mouse through, and Event_MouseDown() then compares the
 * point with the label frames. Links go out through ShowURL(), and close() destroys the box, which
 * empties the shared pointer behind Get() and Existing().
 */
#include "windows/wizard/About.h"

#include "windows/Backdrop.h"

#include "app/App.h"
#include "app/InterfacePictures.h"
#include "platform/LaunchFile.h"
#include "settings/RizadiStrings.h"

#include <QColor>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScreen>

#include <array>

namespace {

// Falls back to null by itself when the box is destroyed, so no code has to reset it.
QPointer<about> g_instance;

using controls::ControlRow;
using controls::Property;

constexpr int kWidth = 597;
constexpr int kHeight = 315;

// The texts of the design: the addresses as the labels show them, and the
// program's name over the picture.
QString WebText() { return about::WebSite().host(); }
// For a mailto URL the path is the bare address without its scheme, just as WebText() shows the
// host alone. Both labels therefore follow the URLs below.
QString SupportText() { return about::SupportMail().path(); }
QString NameText() { return QStringLiteral("Quillary Pro 4.5"); }
QString AppText() { return QStringLiteral("The App"); }
QString VersionText() { return QStringLiteral("Version"); }

// A centred label that cannot be selected, in the system font.
controls::PropertyList LabelLook(bool underline, const QColor& color, bool wrap, bool bold = false) {
    return {{QStringLiteral("TextAlign"), 2},        {QStringLiteral("TextFont"), QStringLiteral("System")},
            {QStringLiteral("Underline"), underline}, {QStringLiteral("Bold"), bold},
            {QStringLiteral("TextColor"), color},     {QStringLiteral("Multiline"), wrap},
            {QStringLiteral("AcceptFocus"), false}};
}

// The rows are built at the first call and kept for the run, so what changes from box to box is
// set by handlers.
const std::array<ControlRow, 6>& Rows() {
    static const std::array<ControlRow, 6> rows = [] {
        const QColor link(0x16, 0x29, 0xCE);
        const QColor grey(0x6D, 0x6D, 0x6D);
        std::array<ControlRow, 6> r;
        // Placed at 0, 0, so that a point on the canvas has the same coordinates in the window.
        // Inside() relies on this when it compares presses with label frames.
        r[0] = {.kind = QStringLiteral("Canvas"), .name = QStringLiteral("CanvasTervane"),
                .geometry = {0, 0, kWidth, kHeight}, .caption = NameText,
                .events = {QStringLiteral("Paint"), QStringLiteral("MouseDown")},
                .properties = {{QStringLiteral("AcceptFocus"), false}}};
        r[1] = {.kind = QStringLiteral("Label"), .name = QStringLiteral("Staticweb"),
                .parent = QStringLiteral("CanvasTervane"), .geometry = {338, 189, 229, 17}, .caption = WebText,
                .textSize = 11, .properties = LabelLook(true, link, true)};
        r[2] = {.kind = QStringLiteral("Label"), .name = QStringLiteral("StaticSupport"),
                .parent = QStringLiteral("CanvasTervane"), .geometry = {338, 214, 229, 16}, .caption = SupportText,
                .textSize = 10, .properties = LabelLook(true, link, false)};
        r[3] = {.kind = QStringLiteral("Label"), .name = QStringLiteral("LabelName"),
                .parent = QStringLiteral("CanvasTervane"), .geometry = {292, 124, 291, 29}, .caption = NameText,
                .textSize = 22, .properties = LabelLook(false, grey, true, true)};
        // Below the window's lower edge: filled, never seen.
        r[4] = {.kind = QStringLiteral("Label"), .name = QStringLiteral("StaticQLP"), .geometry = {200, 368, 555, 24},
                .caption = AppText, .textSize = 12, .events = {QStringLiteral("Open")},
                .properties = LabelLook(false, Qt::black, false)};
        // The top of 404 lies beyond the window's height of 315. The caption is a placeholder; the
        // Open handler puts in the long version.
        r[5] = {.kind = QStringLiteral("Label"), .name = QStringLiteral("StaticVersion"),
                .geometry = {209, 404, 555, 23}, .caption = VersionText, .textSize = 10,
                .events = {QStringLiteral("Open")}, .properties = LabelLook(false, Qt::black, true)};
        return r;
    }();
    return rows;
}

// The comparisons are strict against left and left + width. For Staticweb at 338, 189, sized 229 x
// 17, x passes from 339 to 566 and y from 190 to 205: the first column and row are outside, the
// last ones inside.
bool Inside(const QWidget* label, qint32 x, qint32 y) {
    const QRect frame = label->geometry();
    return frame.left() < x && x < frame.left() + frame.width() && frame.top() < y &&
           y < frame.top() + frame.height();
}

}  // namespace

QUrl about::WebSite() { return QUrl(QStringLiteral("https://www.tervane.example/")); }

QUrl about::SupportMail() { return QUrl(QStringLiteral("mailto:support@tervane.example")); }

// A set UrlOpener replaces the launch entirely. Otherwise a mailto address is passed with an empty
// browser name, so the browser preference applies to other addresses only.
void about::ShowURL(const QUrl& url) {
    if (UrlOpener) {
        UrlOpener(url);
        return;
    }
    // The site in the chosen browser, the message in the user's mail program.
    LaunchFile::OpenUrlWith(url.scheme() == QLatin1String("mailto") ? QString() : RizadiStrings::Brows, url);
}

// The pointer is set after the constructor returns, so Existing() is still null while the controls
// are being created. Handlers that may run then work through `this` or the event instead.
about& about::Get() {
    if (!g_instance) {
        g_instance = new about();
        g_instance->show();
    }
    return *g_instance;
}

about* about::Existing() { return g_instance; }

about::about() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
    // Qt defers this deletion to the event loop, so a handler that calls close() can still return
    // through the object.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(kWidth, kHeight);

    // Each key is the row's name, an underscore and the event's name. A renamed row needs its key
    // here and its accessor changed too.
    controls::ControlHandlers handlers;
    handlers.Add(QStringLiteral("CanvasTervane_Paint"),
                 [this](const controls::ControlEvent& e) { CanvasTervane_Paint(e); });
    handlers.Add(QStringLiteral("CanvasTervane_MouseDown"), [this](const controls::ControlEvent& e) {
        Event_MouseDown(e.arguments.value(0).toInt(), e.arguments.value(1).toInt());
    });
    // The cast is unchecked: it holds because the row's kind is Label.
    handlers.Add(QStringLiteral("StaticQLP_Open"), [](const controls::ControlEvent& e) {
        static_cast<QLabel*>(e.control)->setText(App::PackageInfo());
    });
    handlers.Add(QStringLiteral("StaticVersion_Open"), [](const controls::ControlEvent& e) {
        static_cast<QLabel*>(e.control)->setText(App::LongVersion());
    });
    // Fills controls_, so the label accessors are of use only from here on.
    controls::CreateControls(this, Rows(), handlers, controls_);
    // Presses on the labels reach the picture beneath them.
    for (QLabel* label : {Staticweb(), StaticSupport(), LabelName()})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);

    windows::CentreOnScreen(this);
}

QLabel* about::Staticweb() const { return controls_.As<QLabel>(QStringLiteral("Staticweb")); }
QLabel* about::StaticSupport() const { return controls_.As<QLabel>(QStringLiteral("StaticSupport")); }
QLabel* about::LabelName() const { return controls_.As<QLabel>(QStringLiteral("LabelName")); }
QLabel* about::StaticQLP() const { return controls_.As<QLabel>(QStringLiteral("StaticQLP")); }
QLabel* about::StaticVersion() const { return controls_.As<QLabel>(QStringLiteral("StaticVersion")); }
QWidget* about::CanvasTervane() const { return controls_.Control(QStringLiteral("CanvasTervane")); }

void about::CanvasTervane_Paint(const controls::ControlEvent& e) {
    windows::DrawBackdrop(e, InterfacePictures::_x_aboutwindow::aboutwindow());
}

// A press at 400, 195 opens the site and one at 400, 220 the message, both leaving the box open.
// One at 400, 210 falls in the gap between the two labels and closes it.
bool about::Event_MouseDown(qint32 x, qint32 y) {
    if (Inside(Staticweb(), x, y))
        ShowURL(WebSite());
    else if (Inside(StaticSupport(), x, y))
        ShowURL(SupportMail());
    else
        close();
    return false;
}
