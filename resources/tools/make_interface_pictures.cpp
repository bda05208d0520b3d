// Draws the program's interface pictures into resources/: the toolbar's
// command pictures, the settings drawer's page icons (each with its mask
// file: black opaque, white transparent), and the backdrops of the about box
// and the wizard. Not part of the build; to draw the files again, from the
// source tree:
//
//   g++ -std=c++20 -fPIC resources/tools/make_interface_pictures.cpp -o /tmp/make_interface_pictures \
//       $(pkg-config --cflags --libs Qt6Gui)
//   QT_QPA_PLATFORM=offscreen /tmp/make_interface_pictures resources
//
// Every picture is drawn with QPainter at four times its size and reduced
// smoothly, so the 32-pixel icons keep clean edges.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// Builds each picture from shared pieces such as photographs, folders, pages and arrows, all
// painted through a QPainter that the caller passes in. main() sets `root` and creates that
// directory, then walks two tables of names and drawing functions: Render() turns a function into
// a small image, and Save() or SaveMasked() writes it. The two backdrops skip Render() and paint
// at their final size, reusing the same pieces enlarged. Later shapes cover earlier ones, so the
// order of calls is part of each picture, and a helper may leave its pen and brush on the painter.
QString root;
constexpr int kSize = 32;
constexpr int kScale = 4;

// Drawing happens on a 32-unit grid, four pixels per unit.
using Draw = std::function<void(QPainter&)>;

// Width and height are both grid units and final pixels: the default picture is painted at 128 by
// 128 and reduced to 32 by 32. The image has to be cleared first, since what `draw` leaves
// untouched must come out transparent, and the painter is ended before the large image is read.
QImage Render(const Draw& draw, int width = kSize, int height = kSize) {
    QImage big(width * kScale, height * kScale, QImage::Format_ARGB32_Premultiplied);
    big.fill(Qt::transparent);
    QPainter p(&big);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.scale(kScale, kScale);
    draw(p);
    p.end();
    return big.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

// Creates no directories, so `root` must exist before the first call; main() sees to that. Names
// that do not end in `.jpg` are written as PNG, where quality 0 stands for the strongest
// compression and `quality` is ignored.
void Save(const QImage& image, const QString& file, int quality = 92) {
    const QString path = root + "/" + file;
    QImageWriter writer(path);
    writer.setFormat(file.endsWith(".jpg") ? "jpeg" : "png");
    writer.setQuality(file.endsWith(".jpg") ? quality : 0);
    if (!writer.write(image)) std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

// A picture with transparency, kept as an opaque picture and its mask file.
void SaveMasked(const QImage& image, const QString& name, const QString& maskName) {
    // Blending over white gives half transparent pixels, such as soft shadows, a pale colour in
    // the opaque copy. The mask keeps their transparency separately.
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter p(&opaque);
    p.drawImage(0, 0, image);
    p.end();
    QImage mask(image.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) mask.setPixel(x, y, qRgb(255 - qAlpha(image.pixel(x, y)), 0, 0));
    // Grayscale8 takes the grey of the colour given: write it directly.
    for (int y = 0; y < image.height(); ++y) {
        uchar* line = mask.scanLine(y);
        // The mask is the alpha turned round: 255 (opaque) becomes 0, 0 becomes 255 and 128
        // becomes 127, so soft edges keep their steps.
        for (int x = 0; x < image.width(); ++x) line[x] = uchar(255 - qAlpha(image.pixel(x, y)));
    }
    Save(opaque, name + ".png");
    // With an empty mask name the picture is written alone, for a picture that uses another one's
    // mask.
    if (!maskName.isEmpty()) Save(mask, maskName + ".png");
}

// ---------------------------------------------------------------- palette

const QColor kInk(44, 52, 64);
// In Photo() the first sky colour is the top of the gradient and the second the bottom; the first
// hill colour is the far hill and the second the near one.
const QColor kSky1(96, 164, 232), kSky2(190, 226, 250);
const QColor kHill1(96, 170, 80), kHill2(48, 120, 52);
const QColor kSun(255, 206, 70);
const QColor kBlue(48, 120, 210), kBlueDark(24, 76, 160);
const QColor kRed(214, 64, 52), kGreen(64, 160, 72), kOrange(238, 140, 40);

// Gives round caps and joins. Places that need dashes, square caps or sharp corners build their
// QPen directly.
QPen Pen(QColor c, qreal w = 1.0) { return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// A soft drop shadow under a shape.
void Shadow(QPainter& p, const QPainterPath& shape, qreal dy = 0.8) {
    // Saved and restored so that the caller's pen and brush survive. Call this before painting the
    // shape itself, which has to cover most of the shadow.
    p.save();
    p.setPen(Qt::NoPen);
    // Three faint copies are stacked, by default 1.44, 0.96 and 0.48 units down. Where all three
    // overlap the black adds up to about 20 percent, and it thins out towards the lower edge,
    // which makes the shadow look soft without a blur.
    for (int i = 3; i >= 1; --i) {
        p.setBrush(QColor(0, 0, 0, 18));
        p.drawPath(shape.translated(0, dy * i * 0.6));
    }
    p.restore();
}

// A landscape photograph: white border, sky, sun and hills. `tone`
// recolours it (0 colour, 1 grey, 2 sepia).
void Photo(QPainter& p, const QRectF& r, int tone = 0, bool border = true) {
    // Grey takes the weighted brightness of the colour. Sepia then raises red and lowers blue: a
    // grey of 100 becomes about (129, 101, 66). The limits matter at the ends, where a grey of 255
    // would push red past 255 and a grey of 0 would push blue below 0.
    auto toned = [tone](QColor c) {
        if (tone == 0) return c;
        const int g = qGray(c.rgb());
        if (tone == 1) return QColor(g, g, g);
        return QColor(qMin(255, int(g * 1.07 + 22)), qMin(255, int(g * 0.93 + 8)), qMax(0, int(g * 0.72 - 6)));
    };
    QPainterPath frame;
    frame.addRoundedRect(r, 1.2, 1.2);
    Shadow(p, frame);
    // This pen and the white brush are set outside the save() below and are still on the painter
    // when the function returns. Callers must set their own before they draw anything else.
    p.setPen(Pen(QColor(0, 0, 0, 90), 0.5));
    p.setBrush(Qt::white);
    p.drawPath(frame);
    // Without a border the scene fills the whole rectangle and hides the white frame, which suits
    // thumbnails too small to spare 1.6 units on each side.
    const QRectF in = border ? r.adjusted(1.6, 1.6, -1.6, -1.6) : r;
    p.save();
    // Intersecting keeps a clip that the caller has already set, such as the round lens in Zoom()
    // or the tile in Tile(). Replacing it would let the scene spill outside them.
    p.setClipRect(in, Qt::IntersectClip);
    QLinearGradient sky(in.topLeft(), in.bottomLeft());
    sky.setColorAt(0, toned(kSky1));
    sky.setColorAt(1, toned(kSky2));
    p.fillRect(in, sky);
    p.setPen(Qt::NoPen);
    p.setBrush(toned(kSun));
    // The sun and the hills are placed as fractions of the inner rectangle, so the same scene
    // works at any size. At a height of 18.8 units the sun's radius is about 4.1.
    const qreal s = in.height() * 0.22;
    p.drawEllipse(QPointF(in.left() + in.width() * 0.74, in.top() + in.height() * 0.3), s, s);
    QPainterPath back;
    back.moveTo(in.left(), in.bottom());
    back.lineTo(in.left(), in.top() + in.height() * 0.62);
    back.cubicTo(in.left() + in.width() * 0.25, in.top() + in.height() * 0.38, in.left() + in.width() * 0.45,
                 in.top() + in.height() * 0.52, in.left() + in.width() * 0.6, in.top() + in.height() * 0.66);
    back.lineTo(in.right(), in.top() + in.height() * 0.5);
    back.lineTo(in.right(), in.bottom());
    p.setBrush(toned(kHill1));
    p.drawPath(back);
    // The near hill is painted last and hides the foot of the far one. At the left edge it starts
    // 86 percent of the way down, the far one 62 percent.
    QPainterPath front;
    front.moveTo(in.left(), in.bottom());
    front.lineTo(in.left(), in.top() + in.height() * 0.86);
    front.cubicTo(in.left() + in.width() * 0.4, in.top() + in.height() * 0.64, in.left() + in.width() * 0.7,
                  in.top() + in.height() * 0.7, in.right(), in.top() + in.height() * 0.8);
    front.lineTo(in.right(), in.bottom());
    p.setBrush(toned(kHill2));
    p.drawPath(front);
    p.restore();
}

// The numbered badge of the three steps.
void StepBadge(QPainter& p, int number) {
    // The badge sits in the lower right corner of the 32-unit grid. With half of its white pen it
    // reaches 31.6, just inside the picture. It covers what is already there, so the steps draw it
    // last.
    const QRectF b(19.5, 19.5, 11.5, 11.5);
    // The centre of the gradient is moved 2 units up and to the left, so the badge looks lit from
    // there.
    QRadialGradient g(b.center() - QPointF(2, 2), 8);
    g.setColorAt(0, QColor(255, 150, 90));
    g.setColorAt(1, QColor(214, 70, 30));
    p.setPen(Pen(Qt::white, 1.2));
    p.setBrush(g);
    p.drawEllipse(b);
    QFont f(QStringLiteral("DejaVu Sans"));
    // Font sizes count in grid units as well, because the painter is scaled: 9 is 36 pixels on the
    // large image and 9 again after the reduction.
    f.setPixelSize(9);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(b.adjusted(0, 0, 0, 0), Qt::AlignCenter, QString::number(number));
}

// A folder, open or closed.
QPainterPath FolderBack(const QRectF& r) {
    // The tab is the higher left part of the outline: it runs to 36 percent of the width, then
    // slopes down 2.5 units by 44 percent. For a folder 25 units wide that starts at x 2.5, this
    // is x 11.5 and x 13.5.
    QPainterPath path;
    path.moveTo(r.left(), r.top() + 2.5);
    path.quadTo(r.left(), r.top(), r.left() + 2.5, r.top());
    path.lineTo(r.left() + r.width() * 0.36, r.top());
    path.lineTo(r.left() + r.width() * 0.44, r.top() + 2.5);
    path.lineTo(r.right() - 1.5, r.top() + 2.5);
    path.quadTo(r.right(), r.top() + 2.5, r.right(), r.top() + 4);
    path.lineTo(r.right(), r.bottom() - 1.5);
    path.quadTo(r.right(), r.bottom(), r.right() - 1.5, r.bottom());
    path.lineTo(r.left() + 1.5, r.bottom());
    path.quadTo(r.left(), r.bottom(), r.left(), r.bottom() - 1.5);
    path.closeSubpath();
    return path;
}

void Folder(QPainter& p, const QRectF& r, bool withPhoto) {
    const QPainterPath back = FolderBack(r);
    Shadow(p, back);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(120, 178, 236));
    g.setColorAt(1, QColor(62, 128, 206));
    p.setPen(Pen(QColor(36, 92, 168), 0.6));
    p.setBrush(g);
    p.drawPath(back);
    // The photograph goes between the back and the front so that it seems to stick out of the
    // folder. In step 1 it spans y 7.5 to 19.9, and the front, which starts at y 13.2, hides the
    // rest.
    if (withPhoto) Photo(p, QRectF(r.left() + 3, r.top() + 1.5, r.width() - 6, r.height() * 0.62), 0);
    QPainterPath front;
    const QRectF f(r.left(), r.top() + r.height() * 0.36, r.width(), r.height() * 0.64);
    front.moveTo(f.left() + 1.5, f.top());
    front.lineTo(f.right() - 1.5, f.top());
    front.quadTo(f.right(), f.top(), f.right(), f.top() + 1.5);
    front.lineTo(f.right(), f.bottom() - 1.5);
    front.quadTo(f.right(), f.bottom(), f.right() - 1.5, f.bottom());
    front.lineTo(f.left() + 1.5, f.bottom());
    front.quadTo(f.left(), f.bottom(), f.left(), f.bottom() - 1.5);
    front.lineTo(f.left(), f.top() + 1.5);
    front.quadTo(f.left(), f.top(), f.left() + 1.5, f.top());
    QLinearGradient fg(f.topLeft(), f.bottomLeft());
    fg.setColorAt(0, QColor(150, 202, 248));
    fg.setColorAt(1, QColor(88, 152, 226));
    p.setBrush(fg);
    p.drawPath(front);
    // A thin bright line just under the upper edge of the front makes it look like a raised sheet.
    p.setPen(Pen(QColor(255, 255, 255, 120), 0.6));
    p.drawLine(QPointF(f.left() + 1.5, f.top() + 0.7), QPointF(f.right() - 1.5, f.top() + 0.7));
}

// A curved arrow around `centre`, from `start` degrees over `span`.
void CurvedArrow(QPainter& p, QPointF centre, qreal radius, qreal start, qreal span, QColor colour, qreal width = 2.6) {
    // Angles follow Qt: 0 is at three o'clock and a positive span runs counterclockwise.
    // arcMoveTo() puts the path at the start of the arc; without it arcTo() would first draw a
    // line from the origin.
    QPainterPath arc;
    const QRectF box(centre.x() - radius, centre.y() - radius, radius * 2, radius * 2);
    arc.arcMoveTo(box, start);
    arc.arcTo(box, start, span);
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(arc);
    // The head at the end, along the tangent.
    const qreal end = (start + span) * M_PI / 180.0;
    // The sine is subtracted because y grows downwards. For centre (14, 15), radius 10, start 180
    // and span -120, the arc ends at 60 degrees, which is about (19, 6.3).
    const QPointF tip(centre.x() + radius * std::cos(end), centre.y() - radius * std::sin(end));
    const qreal dir = span > 0 ? 1 : -1;
    // The tangent is the direction of travel at the end of the arc, and `dir` turns it round for
    // clockwise spans. In the example above it is about (0.87, 0.5), so the head points right and
    // down.
    const QPointF tangent(-std::sin(end) * dir, -std::cos(end) * dir);
    const QPointF normal(tangent.y(), -tangent.x());
    QPainterPath head;
    // The point of the head lies 3.6 units beyond the end of the arc; leave room for that when
    // choosing radius and position.
    head.moveTo(tip + tangent * 3.6);
    head.lineTo(tip - normal * 3.4 - tangent * 1.2);
    head.lineTo(tip + normal * 3.4 - tangent * 1.2);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(head);
}

// A straight arrow from a to b.
void Arrow(QPainter& p, QPointF a, QPointF b, QColor colour, qreal width = 2.2, qreal head = 3.4) {
    const QPointF d = b - a;
    const qreal len = std::hypot(d.x(), d.y());
    // The points a and b must not coincide, as their distance is the divisor here. `u` points
    // along the arrow and `n` across it.
    const QPointF u = d / len, n(-u.y(), u.x());
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    // The line stops short of b so that its round cap stays hidden under the head. With the
    // default head of 3.4 it ends about 2.7 units before the point, while the head is about 4.4
    // units long and 6.8 wide.
    p.drawLine(a, b - u * head * 0.8);
    QPainterPath tip;
    tip.moveTo(b);
    tip.lineTo(b - u * head * 1.3 + n * head);
    tip.lineTo(b - u * head * 1.3 - n * head);
    tip.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(tip);
}

// A round glossy button with a glyph drawn by `glyph`.
void RoundButton(QPainter& p, QColor top, QColor bottom, const Draw& glyph) {
    QPainterPath disc;
    disc.addEllipse(QRectF(3, 3, 26, 26));
    Shadow(p, disc);
    QLinearGradient g(0, 3, 0, 29);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(Pen(bottom.darker(130), 0.8));
    p.setBrush(g);
    p.drawPath(disc);
    // The gloss has faded out at y 16, just before its ellipse ends at 16.5, so no lower edge
    // shows.
    QLinearGradient gloss(0, 4, 0, 16);
    gloss.setColorAt(0, QColor(255, 255, 255, 150));
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(gloss);
    p.drawEllipse(QRectF(6.5, 4.5, 19, 12));
    // The glyph is drawn on top of the gloss and finds no pen and the gloss brush on the painter,
    // so it must set its own. It uses the same 32-unit grid, with the button's centre at (16, 16).
    glyph(p);
}

void Checkbox(QPainter& p, const QRectF& r, bool checked) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, Qt::white);
    g.setColorAt(1, QColor(226, 232, 240));
    p.setPen(Pen(QColor(110, 120, 136), 0.8));
    p.setBrush(g);
    p.drawRoundedRect(r, 1.4, 1.4);
    if (!checked) return;
    QPainterPath tick;
    // The points of the tick are fractions of the box. For a box of 7.5 units at (4.5, 4) they are
    // (5.85, 7.9), (7.65, 9.85) and (11.25, 4.75).
    tick.moveTo(r.left() + r.width() * 0.18, r.top() + r.height() * 0.52);
    tick.lineTo(r.left() + r.width() * 0.42, r.top() + r.height() * 0.78);
    tick.lineTo(r.left() + r.width() * 0.9, r.top() + r.height() * 0.1);
    p.setPen(QPen(kGreen.darker(110), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
}

void Text(QPainter& p, const QRectF& r, const QString& text, qreal size, QColor colour, bool bold = true,
          int flags = Qt::AlignCenter) {
    QFont f(QStringLiteral("DejaVu Sans"));
    // A pixel size has to be a whole number above 0, so the size is rounded and kept at 1 or more;
    // 10.5 becomes 11.
    f.setPixelSize(qMax(1, int(std::lround(size))));
    f.setBold(bold);
    p.setFont(f);
    p.setPen(colour);
    p.drawText(r, flags, text);
}

// A web page: a sheet with a folded corner.
void Page(QPainter& p, const QRectF& r) {
    QPainterPath sheet;
    sheet.moveTo(r.topLeft());
    sheet.lineTo(r.right() - 5, r.top());
    sheet.lineTo(r.right(), r.top() + 5);
    sheet.lineTo(r.bottomRight());
    sheet.lineTo(r.bottomLeft());
    sheet.closeSubpath();
    Shadow(p, sheet);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, Qt::white);
    g.setColorAt(1, QColor(232, 238, 246));
    p.setPen(Pen(QColor(120, 130, 146), 0.7));
    p.setBrush(g);
    p.drawPath(sheet);
    QPainterPath fold;
    // The path stays open on purpose of its outline: the fill closes it by itself, while the pen
    // draws just the two inner sides. The slanted side is already there as the cut corner of the
    // sheet.
    fold.moveTo(r.right() - 5, r.top());
    fold.lineTo(r.right() - 5, r.top() + 5);
    fold.lineTo(r.right(), r.top() + 5);
    p.setBrush(QColor(214, 222, 234));
    p.drawPath(fold);
}

void Globe(QPainter& p, QPointF c, qreal r) {
    QRadialGradient g(c - QPointF(r * 0.35, r * 0.35), r * 1.3);
    g.setColorAt(0, QColor(130, 200, 250));
    g.setColorAt(1, QColor(30, 100, 190));
    p.setPen(Pen(QColor(20, 70, 150), 0.7));
    p.setBrush(g);
    p.drawEllipse(c, r, r);
    p.setPen(Pen(QColor(255, 255, 255, 170), 0.6));
    p.setBrush(Qt::NoBrush);
    // An ellipse as tall as the globe but 0.45 times as wide stands for two meridians; the lines
    // below add the equator and the axis.
    p.drawEllipse(c, r * 0.45, r);
    p.drawLine(QPointF(c.x() - r, c.y()), QPointF(c.x() + r, c.y()));
    p.drawLine(QPointF(c.x(), c.y() - r), QPointF(c.x(), c.y() + r));
}

// ---------------------------------------------------------------- the pictures

void Step1(QPainter& p) {
    // The folder leaves its lower right corner to the badge, which overlaps it and therefore comes
    // second.
    Folder(p, QRectF(2.5, 6, 25, 20), true);
    StepBadge(p, 1);
}

void Step2(QPainter& p) {
    Page(p, QRectF(4.5, 2.5, 21, 26));
    // A page of thumbnails.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 2; ++col) Photo(p, QRectF(7.5 + col * 8.5, 6.5 + row * 6.6, 7, 5.2), 0, false);
    StepBadge(p, 2);
}

void Step3(QPainter& p) {
    // A browser window showing the gallery.
    QPainterPath window;
    window.addRoundedRect(QRectF(2.5, 4.5, 27, 21), 2, 2);
    Shadow(p, window);
    p.setPen(Pen(QColor(96, 106, 122), 0.7));
    p.setBrush(QColor(236, 240, 246));
    p.drawPath(window);
    QLinearGradient bar(0, 4.5, 0, 9);
    bar.setColorAt(0, QColor(214, 222, 232));
    bar.setColorAt(1, QColor(186, 196, 210));
    p.setBrush(bar);
    // The title bar covers the top 4.5 units of the window, and the three buttons are centred in
    // it at y 6.75.
    p.drawRoundedRect(QRectF(2.5, 4.5, 27, 4.5), 2, 2);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        p.setBrush(QList<QColor>{kRed, kOrange, kGreen}[i]);
        p.drawEllipse(QPointF(5.5 + i * 3, 6.75), 0.95, 0.95);
    }
    Photo(p, QRectF(5, 11, 14, 11.5), 0);
    // The globe reaches from x 18.3 to 26.7, so it overlaps the photograph, which ends at x 19,
    // and has to be drawn after it.
    Globe(p, QPointF(22.5, 15), 4.2);
    StepBadge(p, 3);
}

void Preferences(QPainter& p) {
    // A gear.
    const QPointF c(16, 16);
    QPainterPath gear;
    const int teeth = 9;
    // Nine teeth make 18 steps of 20 degrees, with even steps on the outer radius 13 and odd ones
    // on 10.2. Both ends of a step are drawn in by 0.06 radians, which leaves a gap between the
    // steps that becomes the slanted flank of a tooth.
    for (int i = 0; i < teeth * 2; ++i) {
        const qreal a0 = (i * M_PI) / teeth;
        const qreal a1 = ((i + 1) * M_PI) / teeth;
        const qreal r = (i % 2 == 0) ? 13.0 : 10.2;
        const QPointF p0(c.x() + r * std::cos(a0 + 0.06), c.y() + r * std::sin(a0 + 0.06));
        const QPointF p1(c.x() + r * std::cos(a1 - 0.06), c.y() + r * std::sin(a1 - 0.06));
        if (i == 0)
            gear.moveTo(p0);
        else
            gear.lineTo(p0);
        gear.lineTo(p1);
    }
    gear.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(c, 4.2, 4.2);
    // The hole is cut out of the shape instead of being painted over, so the ground stays
    // transparent there and the shadow follows the ring.
    gear = gear.subtracted(hole);
    Shadow(p, gear);
    QLinearGradient g(0, 3, 0, 29);
    g.setColorAt(0, QColor(200, 206, 214));
    g.setColorAt(1, QColor(110, 118, 130));
    p.setPen(Pen(QColor(70, 76, 88), 0.8));
    p.setBrush(g);
    p.drawPath(gear);
    p.setPen(Pen(QColor(255, 255, 255, 110), 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 7.2, 7.2);
}

void Settings(QPainter& p) {
    // Three sliders on a panel.
    QPainterPath panel;
    panel.addRoundedRect(QRectF(3, 4, 26, 24), 3, 3);
    Shadow(p, panel);
    QLinearGradient g(0, 4, 0, 28);
    g.setColorAt(0, QColor(250, 250, 252));
    g.setColorAt(1, QColor(218, 224, 232));
    p.setPen(Pen(QColor(120, 128, 142), 0.7));
    p.setBrush(g);
    p.drawPath(panel);
    // Knob positions along the track, which runs from x 7 to x 25. The coloured part of each track
    // ends at its knob, so a new value has to stay in that range.
    const qreal knobs[] = {18, 10, 22};
    const QColor colours[] = {kBlue, kOrange, kGreen};
    for (int i = 0; i < 3; ++i) {
        const qreal y = 9.5 + i * 6.5;
        p.setPen(QPen(QColor(150, 158, 170), 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(7, y), QPointF(25, y));
        p.setPen(QPen(colours[i], 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(7, y), QPointF(knobs[i], y));
        p.setPen(Pen(colours[i].darker(140), 0.7));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(knobs[i], y), 2.3, 2.3);
    }
}

void Back(QPainter& p) {
    RoundButton(p, QColor(110, 176, 246), kBlueDark, [](QPainter& q) {
        // The arrow is symmetrical about y 16. Forward() has the same points mirrored about x 16
        // (9 becomes 23, 17 becomes 15), so a change of shape belongs in both.
        QPainterPath a;
        a.moveTo(9, 16);
        a.lineTo(17, 9);
        a.lineTo(17, 13.5);
        a.lineTo(23, 13.5);
        a.lineTo(23, 18.5);
        a.lineTo(17, 18.5);
        a.lineTo(17, 23);
        a.closeSubpath();
        q.setPen(Pen(QColor(20, 60, 140), 0.6));
        q.setBrush(Qt::white);
        q.drawPath(a);
    });
}

void Forward(QPainter& p) {
    // Same button colours as Back(), so that the two read as a pair and differ just in the
    // direction of the arrow.
    RoundButton(p, QColor(110, 176, 246), kBlueDark, [](QPainter& q) {
        QPainterPath a;
        a.moveTo(23, 16);
        a.lineTo(15, 9);
        a.lineTo(15, 13.5);
        a.lineTo(9, 13.5);
        a.lineTo(9, 18.5);
        a.lineTo(15, 18.5);
        a.lineTo(15, 23);
        a.closeSubpath();
        q.setPen(Pen(QColor(20, 60, 140), 0.6));
        q.setBrush(Qt::white);
        q.drawPath(a);
    });
}

void Crop(QPainter& p) {
    Photo(p, QRectF(7, 7, 20, 16), 0);
    // The crop tool's two L shapes.
    p.setPen(QPen(QColor(40, 44, 52), 2.6, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath l1;
    // The two L shapes enclose the square from 9.5 to 22.5 in both directions, and their arms run
    // past its corners. The red one is drawn second and lies on top where they cross.
    l1.moveTo(9.5, 2.5);
    l1.lineTo(9.5, 22.5);
    l1.lineTo(29.5, 22.5);
    p.drawPath(l1);
    QPainterPath l2;
    l2.moveTo(2.5, 9.5);
    l2.lineTo(22.5, 9.5);
    l2.lineTo(22.5, 29.5);
    p.setPen(QPen(kRed, 2.6, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawPath(l2);
}

void Contrast(QPainter& p) {
    QPainterPath disc;
    disc.addEllipse(QRectF(3.5, 3.5, 25, 25));
    Shadow(p, disc);
    p.setPen(Pen(QColor(30, 30, 34), 1.0));
    p.setBrush(Qt::white);
    p.drawPath(disc);
    QPainterPath half;
    half.moveTo(16, 3.5);
    // The arc starts at the top and its negative span takes it clockwise over the right side to
    // the bottom, so the right half turns dark. moveTo() names the same starting point, and
    // closing the path adds the straight edge down the middle.
    half.arcTo(QRectF(3.5, 3.5, 25, 25), 90, -180);
    half.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 30, 34));
    p.drawPath(half);
    // Sun rays on the light side for brightness.
    p.setPen(QPen(QColor(255, 190, 40), 1.4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(QColor(255, 206, 70));
    p.drawEllipse(QPointF(10.5, 16), 3.2, 3.2);
}

// The black and white and the sepia picture share one rectangle, so the two differ in tone alone.
void BlackAndWhite(QPainter& p) { Photo(p, QRectF(3, 5, 26, 22), 1); }

void Sepia(QPainter& p) { Photo(p, QRectF(3, 5, 26, 22), 2); }

void Rotate(QPainter& p, bool clockwise) {
    Photo(p, QRectF(9, 11, 17, 13), 0);
    // Clockwise, the arc runs from the left (180 degrees) over the top to 60 degrees; the other
    // way it runs from the right (0) to 120. The two arrows mirror each other about x 14.
    CurvedArrow(p, QPointF(14, 15), 10, clockwise ? 180 : 0, clockwise ? -120 : 120, kBlue);
}

void Slideshow(QPainter& p) {
    // A screen with a play button, over a stack of pictures.
    Photo(p, QRectF(2.5, 4, 20, 15), 0);
    Photo(p, QRectF(7.5, 9, 22, 17), 0);
    QPainterPath disc;
    disc.addEllipse(QPointF(18.5, 17.5), 6, 6);
    p.setPen(Pen(QColor(255, 255, 255, 230), 1.2));
    p.setBrush(QColor(0, 0, 0, 120));
    p.drawPath(disc);
    QPainterPath play;
    // The triangle's centre of gravity, not the middle of its width, lies on the disc's centre:
    // (16.6 + 16.6 + 22.2) / 3 is about 18.5. That makes it look centred.
    play.moveTo(16.6, 14.3);
    play.lineTo(22.2, 17.5);
    play.lineTo(16.6, 20.7);
    play.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(play);
}

void CheckList(QPainter& p, bool checked) {
    for (int i = 0; i < 3; ++i) {
        const qreal y = 4 + i * 8.5;
        Checkbox(p, QRectF(4.5, y, 7.5, 7.5), checked);
        p.setPen(QPen(QColor(150, 160, 176), 2.0, Qt::SolidLine, Qt::RoundCap));
        // Each line is 2.5 units shorter than the one above, ending at 27.5, 25 and 22.5, like
        // lines of text. The checked and the unchecked picture differ in the ticks alone.
        p.drawLine(QPointF(15.5, y + 3.75), QPointF(27.5 - i * 2.5, y + 3.75));
    }
}

void ResizeCanvas(QPainter& p) {
    p.setPen(QPen(QColor(90, 100, 116), 1.0, Qt::DashLine));
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawRect(QRectF(2.5, 2.5, 27, 27));
    Photo(p, QRectF(9, 10, 14, 12), 0);
    const QColor c = kOrange.darker(110);
    // Four small arrows run from near the photograph to the corners of the dashed canvas: the
    // canvas changes and the picture keeps its size. The narrow head of 2.2 is needed because each
    // arrow is just about 5.9 units long.
    Arrow(p, QPointF(8, 8), QPointF(3.8, 3.8), c, 1.4, 2.2);
    Arrow(p, QPointF(24, 8), QPointF(28.2, 3.8), c, 1.4, 2.2);
    Arrow(p, QPointF(8, 24), QPointF(3.8, 28.2), c, 1.4, 2.2);
    Arrow(p, QPointF(24, 24), QPointF(28.2, 28.2), c, 1.4, 2.2);
}

void Flip(QPainter& p, bool horizontal) {
    p.save();
    if (!horizontal) {
        // The vertical picture is the horizontal one turned by 90 degrees about the centre (16,
        // 16), which brings the filled left triangle to the top. The second translate() moves the
        // origin back so that the points below hold for both.
        p.translate(16, 16);
        p.rotate(90);
        p.translate(-16, -16);
    }
    QPainterPath left;
    left.moveTo(14, 6);
    left.lineTo(14, 26);
    left.lineTo(3, 26);
    left.closeSubpath();
    QPainterPath right;
    right.moveTo(18, 6);
    right.lineTo(18, 26);
    right.lineTo(29, 26);
    right.closeSubpath();
    Shadow(p, left);
    QLinearGradient g(0, 6, 0, 26);
    g.setColorAt(0, QColor(110, 176, 246));
    g.setColorAt(1, kBlueDark);
    p.setPen(Pen(kBlueDark.darker(120), 0.7));
    p.setBrush(g);
    p.drawPath(left);
    p.setPen(Pen(QColor(120, 130, 146), 0.9));
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawPath(right);
    p.setPen(QPen(kRed, 1.2, Qt::DashLine));
    p.drawLine(QPointF(16, 2.5), QPointF(16, 29.5));
    // Drops the quarter turn as well as the pens and brushes set above.
    p.restore();
}

void Zoom(QPainter& p) {
    // A magnifying glass over a picture's detail.
    QPainterPath lens;
    lens.addEllipse(QPointF(13, 13), 9.5, 9.5);
    Shadow(p, lens);
    // The clip holds just for the photograph. Without the save() and restore() it would also cut
    // off the outer half of the rim and the handle.
    p.save();
    p.setClipPath(lens);
    Photo(p, QRectF(1, 1, 26, 24), 0, false);
    p.restore();
    QLinearGradient shine(4, 4, 18, 18);
    shine.setColorAt(0, QColor(255, 255, 255, 120));
    shine.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Pen(QColor(60, 66, 78), 2.4));
    p.setBrush(shine);
    p.drawPath(lens);
    p.setPen(QPen(QColor(60, 66, 78), 4.4, Qt::SolidLine, Qt::RoundCap));
    // The rim crosses the diagonal at about 19.7, so the handle starts just outside the glass. The
    // brown grip is a second, thinner line over its lower part.
    p.drawLine(QPointF(20.5, 20.5), QPointF(28, 28));
    p.setPen(QPen(QColor(130, 90, 50), 3.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(23, 23), QPointF(28, 28));
}

void ResizePicture(QPainter& p) {
    Photo(p, QRectF(2.5, 9, 20, 16), 0);
    p.setPen(QPen(QColor(90, 100, 116), 1.0, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    // The dashed frame shares its left and lower edges with the photograph, so the picture seems
    // to grow from that corner, and the arrow ends at the frame's upper right corner.
    p.drawRect(QRectF(2.5, 3.5, 26, 21.5));
    Arrow(p, QPointF(17, 13), QPointF(28.5, 3.5), kOrange.darker(110), 2.0, 2.8);
}

// Serves two files, the toolbar's save picture and, through Disk(), a masked drawer icon, so a
// change here shows in both.
void SaveDisk(QPainter& p) {
    QPainterPath body;
    body.moveTo(4, 5.5);
    body.quadTo(4, 4, 5.5, 4);
    body.lineTo(24, 4);
    body.lineTo(28, 8);
    body.lineTo(28, 26.5);
    body.quadTo(28, 28, 26.5, 28);
    body.lineTo(5.5, 28);
    body.quadTo(4, 28, 4, 26.5);
    body.closeSubpath();
    Shadow(p, body);
    QLinearGradient g(0, 4, 0, 28);
    g.setColorAt(0, QColor(78, 140, 214));
    g.setColorAt(1, QColor(32, 84, 160));
    p.setPen(Pen(QColor(22, 60, 126), 0.8));
    p.setBrush(g);
    p.drawPath(body);
    // The shutter and the label.
    p.setPen(Pen(QColor(120, 126, 136), 0.6));
    p.setBrush(QColor(214, 218, 224));
    p.drawRect(QRectF(9, 4, 13, 8.5));
    p.setBrush(QColor(60, 66, 78));
    p.drawRect(QRectF(17, 5.5, 3, 5.5));
    p.setPen(Pen(QColor(180, 190, 204), 0.6));
    p.setBrush(QColor(250, 250, 248));
    p.drawRoundedRect(QRectF(7.5, 16, 17, 10), 1, 1);
    p.setPen(QPen(QColor(170, 180, 196), 0.8));
    // Three writing lines at y 18.8, 21.2 and 23.6, inside the label, which ends at y 26.
    for (int i = 0; i < 3; ++i) p.drawLine(QPointF(10, 18.8 + i * 2.4), QPointF(22, 18.8 + i * 2.4));
}

void Restore(QPainter& p) {
    Photo(p, QRectF(8, 9, 20, 16), 0);
    // A positive span runs counterclockwise, here from the right over the top to 220 degrees at
    // the lower left, near (5.5, 17.5).
    CurvedArrow(p, QPointF(12, 12), 8.5, 20, 200, kGreen.darker(110), 2.6);
}

void Cancel(QPainter& p) {
    RoundButton(p, QColor(246, 120, 100), QColor(176, 30, 24), [](QPainter& q) {
        q.setPen(QPen(Qt::white, 3.2, Qt::SolidLine, Qt::RoundCap));
        q.drawLine(QPointF(11.5, 11.5), QPointF(20.5, 20.5));
        q.drawLine(QPointF(20.5, 11.5), QPointF(11.5, 20.5));
    });
}

// ---- the drawer's pages

void Html(QPainter& p) {
    Page(p, QRectF(4.5, 2.5, 23, 27));
    Text(p, QRectF(4.5, 8, 23, 16), QStringLiteral("</>"), 10.5, kBlueDark);
}

// The tile the Index and Image pages share (their one mask file).
QPainterPath TileShape() {
    QPainterPath tile;
    tile.addRoundedRect(QRectF(2.5, 3.5, 27, 25), 3, 3);
    return tile;
}

// Pictures that share a mask must have the same transparency. The clip holds `inside` within the
// outline, where the tile is already opaque, so the contents change colours but not alpha. Keep
// the contents clear of the rim, and change the outline or the shadow for both pages together
// through this function.
void Tile(QPainter& p, const Draw& inside) {
    const QPainterPath tile = TileShape();
    Shadow(p, tile);
    QLinearGradient g(0, 3.5, 0, 28.5);
    g.setColorAt(0, QColor(252, 252, 254));
    g.setColorAt(1, QColor(222, 228, 236));
    p.setPen(Pen(QColor(120, 128, 142), 0.7));
    p.setBrush(g);
    p.drawPath(tile);
    p.save();
    p.setClipPath(tile);
    inside(p);
    p.restore();
}

// Nine thumbnails from x 5 to 26.7 and from y 6 to 25.9, clear of the rim of the tile (29.5 and
// 28.5).
void IndexPage(QPainter& p) {
    Tile(p, [](QPainter& q) {
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) Photo(q, QRectF(5 + col * 7.7, 6 + row * 7.1, 6.3, 5.7), 0, false);
    });
}

void ImagePage(QPainter& p) {
    Tile(p, [](QPainter& q) { Photo(q, QRectF(5, 6, 22, 20), 0); });
}

void Plugin(QPainter& p) {
    // A puzzle piece.
    QPainterPath piece;
    piece.addRoundedRect(QRectF(5, 9, 18, 18), 2, 2);
    QPainterPath knob;
    knob.addEllipse(QPointF(14, 7), 3.6, 3.6);
    QPainterPath side;
    side.addEllipse(QPointF(25, 18), 3.6, 3.6);
    QPainterPath notch;
    notch.addEllipse(QPointF(5, 18), 3.0, 3.0);
    // The body and its two knobs are merged into one shape and the notch is cut out, so the pen
    // follows a single outline with no lines where the parts overlap.
    piece = piece.united(knob).united(side).subtracted(notch);
    Shadow(p, piece);
    QLinearGradient g(0, 3, 0, 29);
    g.setColorAt(0, QColor(132, 214, 108));
    g.setColorAt(1, QColor(48, 140, 52));
    p.setPen(Pen(QColor(30, 96, 36), 0.9));
    p.setBrush(g);
    p.drawPath(piece);
}

void FolderPage(QPainter& p) { Folder(p, QRectF(2.5, 5, 27, 22), false); }

void Tools(QPainter& p) {
    // A wrench crossed with a screwdriver.
    p.save();
    // The origin moves to the centre of the picture before the turn, so both tools are described
    // upright around (0, 0) and cross there. The restore() between them matters: otherwise the
    // second turn would add to the first.
    p.translate(16, 16);
    p.rotate(45);
    QPainterPath wrench;
    wrench.addRoundedRect(QRectF(-1.9, -8, 3.8, 20), 1.6, 1.6);
    QPainterPath head;
    head.addEllipse(QPointF(0, -10), 5.2, 5.2);
    QPainterPath jaw;
    jaw.addRect(QRectF(-1.8, -16, 3.6, 7));
    // The jaw reaches up to -16, beyond the top of the head at -15.2, so subtracting it leaves the
    // wrench open at the end.
    wrench = wrench.united(head).subtracted(jaw);
    Shadow(p, wrench);
    QLinearGradient g(-5, 0, 5, 0);
    g.setColorAt(0, QColor(220, 224, 230));
    g.setColorAt(1, QColor(120, 128, 140));
    p.setPen(Pen(QColor(70, 76, 88), 0.7));
    p.setBrush(g);
    p.drawPath(wrench);
    p.restore();
    p.save();
    p.translate(16, 16);
    p.rotate(-45);
    p.setPen(Pen(QColor(70, 76, 88), 0.7));
    p.setBrush(QColor(200, 204, 212));
    p.drawRect(QRectF(-0.9, -13, 1.8, 12));
    QLinearGradient h(-3, 0, 3, 0);
    h.setColorAt(0, QColor(255, 150, 70));
    h.setColorAt(1, QColor(200, 70, 20));
    p.setBrush(h);
    p.drawRoundedRect(QRectF(-2.8, -1, 5.6, 13), 2, 2);
    p.restore();
}

void Copyright(QPainter& p) {
    QPainterPath disc;
    disc.addEllipse(QRectF(3, 3, 26, 26));
    Shadow(p, disc);
    QRadialGradient g(QPointF(12, 10), 20);
    g.setColorAt(0, QColor(255, 255, 255));
    g.setColorAt(1, QColor(226, 230, 238));
    p.setPen(QPen(QColor(176, 124, 28), 2.4));
    p.setBrush(g);
    p.drawPath(disc);
    // The copyright sign's C, drawn as an open arc.
    p.setPen(QPen(QColor(176, 124, 28), 3.0, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // drawArc() counts in sixteenths of a degree. The arc starts at 45 degrees and runs
    // counterclockwise for 270, which leaves the opening of 90 degrees on the right.
    p.drawArc(QRectF(9.5, 9.5, 13, 13), 45 * 16, 270 * 16);
}

void Movie(QPainter& p) {
    // A strip of film.
    QPainterPath strip;
    strip.addRoundedRect(QRectF(2.5, 6, 27, 20), 1.5, 1.5);
    Shadow(p, strip);
    p.setPen(Pen(QColor(20, 22, 28), 0.6));
    p.setBrush(QColor(40, 44, 54));
    p.drawPath(strip);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(235, 238, 242));
    // Seven holes with a pitch of 3.8 run from x 4 to x 29 and stay inside the strip, which ends
    // at 29.5. The upper and the lower row share their x positions.
    for (int i = 0; i < 7; ++i) {
        p.drawRoundedRect(QRectF(4 + i * 3.8, 7.3, 2.2, 1.8), 0.4, 0.4);
        p.drawRoundedRect(QRectF(4 + i * 3.8, 22.9, 2.2, 1.8), 0.4, 0.4);
    }
    Photo(p, QRectF(4, 10.3, 11.5, 11.2), 0, false);
    Photo(p, QRectF(16.5, 10.3, 11.5, 11.2), 2, false);
}

// Gives the drawer icon its own name in the table of masked pictures while its drawing stays that
// of SaveDisk().
void Disk(QPainter& p) { SaveDisk(p); }

// ---- the backdrops

void AboutBackdrop() {
    const int w = 420, h = 240;
    // No alpha is needed for a JPEG. The image starts uninitialised, and the gradient that fills
    // the whole rectangle takes the place of a clearing fill.
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(28, 58, 110));
    sky.setColorAt(0.55, QColor(92, 150, 214));
    sky.setColorAt(1, QColor(244, 206, 150));
    p.fillRect(img.rect(), sky);
    // A fan of photographs on the right.
    const int angles[] = {-16, -4, 9};
    for (int i = 0; i < 3; ++i) {
        p.save();
        // The photograph is centred on (0, 0), so it turns about its own middle and is then moved
        // into place. The middles are (300, 120), (318, 126) and (336, 132), and at scale 4.2 each
        // measures about 118 by 92 pixels. Sepia comes first and the coloured one lies on top.
        p.translate(300 + i * 18, 120 + i * 6);
        p.rotate(angles[i]);
        p.scale(4.2, 4.2);
        Photo(p, QRectF(-14, -11, 28, 22), i == 0 ? 2 : (i == 1 ? 1 : 0));
        p.restore();
    }
    QFont f(QStringLiteral("DejaVu Serif"));
    f.setPixelSize(38);
    f.setBold(true);
    p.setFont(f);
    // The title is drawn twice: a translucent black copy 2 pixels to the right and down acts as
    // its shadow, then the white one goes over it.
    p.setPen(QColor(0, 0, 0, 80));
    p.drawText(QRect(26, 70, 260, 50), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Quillary"));
    p.setPen(Qt::white);
    p.drawText(QRect(24, 68, 260, 50), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Quillary"));
    f.setPixelSize(20);
    f.setBold(false);
    f.setItalic(true);
    p.setFont(f);
    p.setPen(QColor(255, 236, 200));
    p.drawText(QRect(26, 114, 260, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Pro"));
    p.end();
    Save(img, "aboutwindow.jpg", 90);
}

void WizardBackdrop() {
    const int w = 180, h = 420;
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, QColor(34, 70, 128));
    g.setColorAt(1, QColor(20, 34, 62));
    p.fillRect(img.rect(), g);
    // The three steps, one above the other, joined by a path; all of them
    // above the window's bottom line (y 355 on), where the "do not show
    // again" box lies over the backdrop.
    p.setPen(QPen(QColor(255, 255, 255, 60), 3, Qt::DotLine, Qt::RoundCap));
    // Painted before the steps, which cover it, so the dots show mainly in the gaps between them.
    p.drawLine(QPointF(90, 70), QPointF(90, 290));
    const std::function<void(QPainter&)> steps[] = {Step1, Step2, Step3};
    for (int i = 0; i < 3; ++i) {
        p.save();
        // At scale 3 a step is 96 pixels wide, and moving it by 90 - 48 centres it on x 90. The
        // tops are at y 28, 136 and 244, so the last one ends at 340, above the line at 355.
        p.translate(90 - 48, 28 + i * 108);
        p.scale(3.0, 3.0);
        steps[i](p);
        p.restore();
    }
    p.end();
    Save(img, "wizardwindow.jpg", 90);
}

}  // namespace

// The application object has to exist before text is drawn, as Qt needs it for fonts. `root` is
// set and its directory made before the first picture, because Save() relies on both.
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    root = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("resources");
    QDir().mkpath(root);

    const struct {
        const char* file;
        Draw draw;
    } plain[] = {
        {"step1.png", Step1},
        {"step2.png", Step2},
        {"step3", Step3},
        {"preferences.png", Preferences},
        {"settings.png", Settings},
        {"back.png", Back},
        {"forward.png", Forward},
        {"crop.png", Crop},
        {"contrast.png", Contrast},
        {"bw.png", BlackAndWhite},
        {"sepia.png", Sepia},
        {"rotate90.png", [](QPainter& p) { Rotate(p, true); }},
        {"rotate270.png", [](QPainter& p) { Rotate(p, false); }},
        {"slideshow.png", Slideshow},
        {"checkall.png", [](QPainter& p) { CheckList(p, true); }},
        {"uncheckall.png", [](QPainter& p) { CheckList(p, false); }},
        {"resizecanvas.png", ResizeCanvas},
        {"horizontal.png", [](QPainter& p) { Flip(p, true); }},
        {"vertical.png", [](QPainter& p) { Flip(p, false); }},
        {"zoompic.png", Zoom},
        {"resize.png", ResizePicture},
        {"save.png", SaveDisk},
        {"restore.png", Restore},
        {"cancel.png", Cancel},
        {"html.png", Html},
    };
    for (const auto& picture : plain) {
        // Every picture gets a fresh image and painter, so a pen, clip or transform left behind by
        // one drawing function cannot reach the next.
        const QImage image = Render(picture.draw);
        const QString file = QString::fromLatin1(picture.file);
        if (!file.endsWith(".png")) {
            // "step3" has no ending: written as PNG by name.
            QImageWriter writer(root + "/" + file, "png");
            writer.write(image);
        } else {
            Save(image, file);
        }
    }

    // The names carry no ending here, because SaveMasked() adds `.png` to the picture's name and
    // to that of its mask.
    const struct {
        const char* name;
        const char* mask;
        Draw draw;
    } masked[] = {
        {"indexpic", "indexmask", IndexPage},  {"image", "", ImagePage},      {"plugin", "pluginmask", Plugin},
        {"folder", "foldermask", FolderPage},  {"tools", "toolsmask", Tools}, {"copyright", "copyrightmask", Copyright},
        {"quicktime", "quicktimemask", Movie}, {"disk", "diskmask", Disk},
    };
    // "image" shares "indexmask": both are drawn on the same tile.
    for (const auto& picture : masked) SaveMasked(Render(picture.draw), picture.name, picture.mask);
    AboutBackdrop();
    WizardBackdrop();
    return 0;
}
