#pragma once
// The magnifier: a small floating window that shows, enlarged, the part of
// the picture being corrected (RizadiStrings::PicPreview) around the picture
// pixel under the mouse in the main window's preview. The main window opens
// and closes it from its toolbar item "zoom" (ToggleFromToolbar), tells it
// the pixel under the mouse (Follow), changes the magnification on clicks
// (PreviewClicked) and blanks it when it lays the picture out again
// (Clear).
//
// The magnification (RizadiStrings::ZoomInTheZoomWindow) is 2 at each
// opening, doubled by a click and halved by an Alt-click or a right click;
// it stays between 1 and kMaxZoom, where the canvas still shows a few
// picture pixels. The title shows it ("zoom x4"). The window's place is kept
// in the preferences (RizadiInterface::ZoomWindowLeft and ZoomWindowTop).
//
// One window at a time, reached through Get() (which creates and shows it);
// closing it destroys it.
#include "controls/Canvas.h"
#include "controls/ControlFactory.h"

#include <QWidget>

#include <functional>

class ZoomWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr qint32 kMaxZoom = 64;

    // The window, created and shown at the first call.
    static ZoomWindow& Get();
    static ZoomWindow* Existing();
    ~ZoomWindow() override;

    // The pointer the main window's preview takes after a command.
    enum class PreviewPointer { Unchanged, Arrow, MagnifyLarger, MagnifySmaller };

    // The toolbar item "zoom". Without an edited picture it only stops the
    // tracking (an open magnifier stays, idle). Otherwise it closes a
    // tracking magnifier, or opens one (or wakes an idle one) at x2.
    static PreviewPointer ToggleFromToolbar();
    // A click on the preview while the magnifier tracks: `smaller` for an
    // Alt-click or a right click.
    static PreviewPointer PreviewClicked(bool smaller);
    // The picture pixel under the mouse over the preview.
    static void Follow(QPoint picturePixel);
    // The preview laid the picture out again: blank until the next Follow.
    static void Clear();
    // What restores the preview's pointer when the magnifier closes (set by
    // the main window).
    static inline std::function<void()> Closed;

    // The magnification steps.
    static qint32 Larger(qint32 zoom);
    static qint32 Smaller(qint32 zoom);
    // The area of the picture the canvas shows: (w / Z) x (h / Z) picture
    // pixels centred on `centre`, each value truncated on its own. Not held
    // to the picture: what lies outside it stays blank.
    static QRect SourceRect(QSize canvas, qint32 zoom, QPoint centre);
    // The window's title for a magnification.
    static QString TitleFor(qint32 zoom);

    qint32 XatThatMoment = 0;
    qint32 YatThatMoment = 0;

    controls::Canvas* ZoomCanvas() const;
    const controls::ControlSet& Controls() const { return controls_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ZoomWindow();
    void Event_Open();
    // The whole window again: its title and its canvas.
    void Refresh();
    void ZoomCanvas_Paint(QPainter& g);

    controls::ControlSet controls_;
    bool blank_ = false;
};
