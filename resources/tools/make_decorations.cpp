// Draws the decoration sets shipped in resources/TervanePlugins and the
// made-with badge resources/dadodurerivireve.jpg. Not part of the build; to
// regenerate the files, from the source tree:
//
//   g++ -std=c++20 -fPIC resources/tools/make_decorations.cpp -o /tmp/make_decorations \
//       $(pkg-config --cflags --libs Qt6Gui)
//   QT_QPA_PLATFORM=offscreen /tmp/make_decorations resources
//
// Everything is drawn with QPainter; the files are small (a few KB each).
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>

namespace {

// Paints each image in memory and writes it below a directory that can be given on the command
// line. main() sets `root` first, because save() builds its paths from it, then calls one function
// per kind of decoration with names, colours and sizes. Those functions take a filled image from
// canvas(), paint on it and hand it to save(), where the ending of the file name decides the
// format. A write that fails prints a line to stderr and the run goes on with the next picture.
QString root;

// The ending picks the format: `.jpg` gives JPEG at `quality`, any other name gives PNG, and there
// `quality` has no effect. A directory that cannot be made shows up as the failed write below.
void save(const QImage& img, const QString& rel, int quality = 90) {
    const QString path = root + "/" + rel;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImageWriter w(path);
    if (rel.endsWith(".jpg")) {
        w.setFormat("jpeg");
        w.setQuality(quality);
    } else {
        w.setFormat("png");
        w.setQuality(0);   // smallest file: highest zlib level
    }
    if (!w.write(img)) std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

// A new QImage has uninitialised pixels, so the fill is needed even where the caller paints over
// everything. Ask for alpha only when the file will be a PNG, as JPEG cannot store it.
QImage canvas(int w, int h, bool alpha = false) {
    QImage img(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    img.fill(alpha ? QColor(Qt::transparent) : QColor(Qt::white));
    return img;
}

// A frame set: a band of `band` pixels around each thumbnail cell, painted
// with a gradient across the band; corners get a small ornament.
void frameSet(const QString& name, QColor light, QColor dark, const char* ext, int band) {
    const QString dir = "TervanePlugins/Frames/" + name + "/";
    // `horizontal` means that the edge runs from left to right, so its colours change from top to
    // bottom. For an 8 by 12 piece without `flip` the light colour is at y 0, the dark one at y 6
    // and the light one again at y 12; `flip` swaps the two.
    auto side = [&](int w, int h, bool horizontal, bool flip) {
        QImage img = canvas(w, h);
        QPainter p(&img);
        QLinearGradient g(0, 0, horizontal ? 0 : w, horizontal ? h : 0);
        g.setColorAt(0, flip ? dark : light);
        g.setColorAt(0.5, flip ? light : dark);
        g.setColorAt(1, flip ? dark : light);
        p.fillRect(img.rect(), g);
        return img;
    };
    auto corner = [&](bool right, bool bottom) {
        // The corner starts as a square piece of the top edge, and a disc one pixel smaller on
        // every side is laid over it, brightest in the middle and `dark` at the rim.
        QImage img = side(band, band, true, false);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        QRadialGradient rg(band / 2.0, band / 2.0, band / 2.0);
        rg.setColorAt(0, light.lighter(130));
        rg.setColorAt(1, dark);
        p.setBrush(rg);
        p.drawEllipse(QRectF(1, 1, band - 2, band - 2));
        Q_UNUSED(right);
        Q_UNUSED(bottom);
        return img;
    };
    const QString e = QString::fromLatin1(ext);
    save(corner(false, false), dir + "topleft" + e);
    save(corner(true, false), dir + "topright" + e);
    save(corner(false, true), dir + "bottomleft" + e);
    save(corner(true, true), dir + "bottomright" + e);
    save(side(8, band, true, false), dir + "top" + e);
    save(side(8, band, true, true), dir + "bottom" + e);
    save(side(band, 8, false, false), dir + "left" + e);
    save(side(band, 8, false, true), dir + "right" + e);
    // the end pieces of the bottom edge carry a small notch
    for (const char* piece : {"bottomcenterleft", "bottomcenterright"}) {
        QImage img = side(band * 2, band, true, true);
        QPainter p(&img);
        p.setPen(QPen(dark.darker(150), 1));
        // The notch stands in the middle of a piece twice as long as the band is wide: with a band
        // of 12 it is at x 12, from y 2 to y 9.
        p.drawLine(band, 2, band, band - 3);
        save(img, dir + piece + e);
    }
}

void arrowSet(const QString& name, QColor fill, QColor back, bool round) {
    const QString dir = "TervanePlugins/NextPrevious/" + name + "/";
    for (bool next : {true, false}) {
        QImage img = canvas(40, 30);
        img.fill(back);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        if (round) {
            p.setPen(Qt::NoPen);
            p.setBrush(fill.lighter(160));
            p.drawEllipse(QRectF(6, 1, 28, 28));
        }
        QPainterPath arrow;
        if (next) {
            // The two arrows mirror each other about x 20, the middle of the 40-pixel picture: 14
            // becomes 26 and 28 becomes 12. Change them together.
            arrow.moveTo(14, 7);
            arrow.lineTo(28, 15);
            arrow.lineTo(14, 23);
        } else {
            arrow.moveTo(26, 7);
            arrow.lineTo(12, 15);
            arrow.lineTo(26, 23);
        }
        arrow.closeSubpath();
        p.setPen(QPen(fill.darker(140), 1));
        p.setBrush(fill);
        p.drawPath(arrow);
        p.end();
        save(img, dir + (next ? "next.jpg" : "previous.jpg"), 92);
    }
}

void homePicture(const QString& file, QColor roof, QColor wall) {
    // Only a PNG gets a transparent ground; a JPEG house stands on white. The parts are painted
    // from back to front, so the roof, whose foot is at y 15, hides the top of the wall at y 14,
    // and the door comes last.
    QImage img = canvas(40, 30, file.endsWith(".png"));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(wall);
    p.drawRect(QRectF(11, 14, 18, 13));
    QPainterPath r;
    r.moveTo(7, 15);
    r.lineTo(20, 3);
    r.lineTo(33, 15);
    r.closeSubpath();
    p.setBrush(roof);
    p.drawPath(r);
    p.setBrush(roof.darker(150));
    p.drawRect(QRectF(18, 19, 5, 8));
    p.end();
    save(img, "TervanePlugins/Home/" + file, 92);
}

void backplane(const QString& file, QColor a, QColor b, int step) {
    QImage img = canvas(64, 64);
    QPainter p(&img);
    p.fillRect(img.rect(), a);
    p.setPen(QPen(b, 1));
    // The lines run down to the right at 45 degrees. They start 64 pixels left of the image so
    // that its lower left half is striped too; a step of 4 draws 32 lines. The step must be above
    // 0 or the loop never ends.
    for (int i = -64; i < 64; i += step) p.drawLine(i, 0, i + 64, 64);
    p.end();
    save(img, "TervanePlugins/backplanes/" + file, 80);
}

void copyright(const QString& file, const QString& text, bool circle) {
    QImage img = canvas(circle ? 64 : 150, circle ? 64 : 32, true);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont f;
    f.setPixelSize(circle ? 40 : 16);
    f.setBold(true);
    p.setFont(f);
    if (circle) {
        p.setPen(QPen(QColor(255, 255, 255, 220), 4));
        // No brush is set, so this is an open ring. Its 4-pixel pen reaches 2 pixels beyond the
        // rectangle, to 2 and 62 of 64, and is not cut off.
        p.drawEllipse(QRectF(4, 4, 56, 56));
    }
    p.setPen(QColor(255, 255, 255, 200));
    p.drawText(img.rect(), Qt::AlignCenter, text);
    p.end();
    save(img, "TervanePlugins/copyrights/" + file);
}

void badge() {
    QImage img = canvas(88, 31);
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, 31);
    g.setColorAt(0, QColor(70, 110, 160));
    g.setColorAt(1, QColor(30, 50, 90));
    p.fillRect(img.rect(), g);
    p.setPen(QColor(255, 255, 255));
    QFont f;
    f.setPixelSize(10);
    p.setFont(f);
    p.drawText(QRect(0, 2, 88, 13), Qt::AlignCenter, "made with");
    f.setPixelSize(12);
    f.setBold(true);
    // The painter keeps its own copy of the font, so the new size and weight count only once the
    // font is set again.
    p.setFont(f);
    p.drawText(QRect(0, 14, 88, 15), Qt::AlignCenter, "Quillary Pro");
    p.end();
    save(img, "dadodurerivireve.jpg", 90);
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    root = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("resources");
    frameSet("Gold", QColor(250, 226, 140), QColor(170, 120, 30), ".png", 12);
    frameSet("Slate", QColor(170, 180, 190), QColor(60, 70, 80), ".jpg", 10);
    arrowSet("Classic", QColor(40, 90, 170), QColor(255, 255, 255), false);
    arrowSet("Round", QColor(190, 60, 40), QColor(255, 255, 255), true);
    homePicture("House.png", QColor(170, 40, 30), QColor(230, 220, 200));
    homePicture("Cottage.jpg", QColor(60, 110, 60), QColor(240, 235, 220));
    backplane("Paper.jpg", QColor(248, 244, 232), QColor(236, 230, 214), 6);
    backplane("Linen.png", QColor(232, 236, 240), QColor(220, 226, 232), 4);
    copyright("Circle.png", QStringLiteral("\u00A9"), true);
    copyright("AllRights.png", QStringLiteral("\u00A9 All rights"), false);
    badge();
    return 0;
}
