#pragma once
// The about box: the program's name and version over its picture, with the
// maker's web address and the support address as links. A press on the web
// address opens the site in the browser, a press on the support address a
// new message in the mail program; a press anywhere else closes the box.
//
// A plain box without title bar, 597 x 315, centred on the screen. One box
// at a time, reached through Get() (which creates and shows it); closing
// destroys it, and the next Get() makes and fills a new one.
#include "controls/ControlFactory.h"

#include <QUrl>
#include <QWidget>

#include <functional>

class QLabel;

class about : public QWidget {
    Q_OBJECT
public:
    // The box, created (and so shown) at the first call; a box already
    // open comes back as it is.
    static about& Get();
    static about* Existing();

    // The two addresses the links open.
    static QUrl WebSite();
    static QUrl SupportMail();
    // What opens an address (tests watch it); left empty, the chosen
    // browser opens the site and the user's mail program the message.
    static inline std::function<void(const QUrl&)> UrlOpener;
    static void ShowURL(const QUrl& url);

    // The press handler, in window coordinates: a link's inside (its
    // frame without its edges) opens the link, any other place closes the
    // box. Always false.
    bool Event_MouseDown(qint32 x, qint32 y);

    QLabel* Staticweb() const;
    QLabel* StaticSupport() const;
    QLabel* LabelName() const;
    QLabel* StaticQLP() const;
    QLabel* StaticVersion() const;
    QWidget* CanvasTervane() const;
    const controls::ControlSet& Controls() const { return controls_; }

private:
    about();
    void CanvasTervane_Paint(const controls::ControlEvent& e);

    controls::ControlSet controls_;
};
