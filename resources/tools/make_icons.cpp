// Draws the program's own icons into resources/icons/: the small arrows of
// the crop sheet's anchor grid (240 to 247, one per direction: up, up-right,
// right, down-right, down, down-left, left, up-left), the gallery document's
// icon (QuLd) shown in the main window's title bar, and the program's icon.
// Not part of the build; to draw the files again, from the source tree:
//
//   g++ -std=c++20 -fPIC resources/tools/make_icons.cpp -o /tmp/make_icons \
//       $(pkg-config --cflags --libs Qt6Gui)
//   QT_QPA_PLATFORM=offscreen /tmp/make_icons resources
//
// Everything is drawn with QPainter at eight times its size and reduced
// smoothly.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>

namespace {

QString root;
constexpr int kScale = 8;

using Draw = std::function<void(QPainter&)>;

// Drawing on a grid of `size` units.
QImage Render(int size, const Draw& draw) {
    QImage big(size * kScale, size * kScale, QImage::Format_ARGB32_Premultiplied);
    big.fill(Qt::transparent);
    QPainter p(&big);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(kScale, kScale);
    draw(p);
    p.end();
    return big.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

void Save(const QImage& image, const QString& name) {
    const QString path = root + "/icons/" + name + ".png";
    QDir().mkpath(root + "/icons");
    QImageWriter writer(path);
    writer.setFormat("png");
    writer.setQuality(0);
    if (!writer.write(image)) std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

// An arrow on a 16-unit grid pointing up, turned by `degrees` clockwise.
QImage Arrow(int degrees) {
    return Render(16, [degrees](QPainter& p) {
        p.translate(8, 8);
        p.rotate(degrees);
        QPainterPath path;
        path.moveTo(0, -6.5);
        path.lineTo(5.5, -0.5);
        path.lineTo(2, -0.5);
        path.lineTo(2, 6);
        path.lineTo(-2, 6);
        path.lineTo(-2, -0.5);
        path.lineTo(-5.5, -0.5);
        path.closeSubpath();
        QLinearGradient fill(0, -6.5, 0, 6);
        fill.setColorAt(0, QColor(88, 96, 110));
        fill.setColorAt(1, QColor(40, 46, 56));
        p.setPen(QPen(QColor(255, 255, 255, 200), 0.8));
        p.setBrush(fill);
        p.drawPath(path);
    });
}

// A sheet of paper with a folded corner and a small framed landscape: the
// gallery document.
void DrawDocument(QPainter& p) {
    QPainterPath sheet;
    sheet.moveTo(8, 3);
    sheet.lineTo(30, 3);
    sheet.lineTo(40, 13);
    sheet.lineTo(40, 45);
    sheet.lineTo(8, 45);
    sheet.closeSubpath();
    QLinearGradient paper(0, 3, 0, 45);
    paper.setColorAt(0, QColor(255, 255, 255));
    paper.setColorAt(1, QColor(228, 232, 238));
    p.setPen(QPen(QColor(120, 128, 140), 1));
    p.setBrush(paper);
    p.drawPath(sheet);
    QPainterPath fold;
    fold.moveTo(30, 3);
    fold.lineTo(30, 13);
    fold.lineTo(40, 13);
    p.setBrush(QColor(210, 216, 226));
    p.drawPath(fold);
    // Three small pictures, as on an index page.
    const QRectF frames[] = {{13, 17, 10, 8}, {25, 17, 10, 8}, {13, 28, 10, 8}, {25, 28, 10, 8}};
    const QColor skies[] = {{96, 164, 232}, {240, 170, 90}, {120, 190, 240}, {170, 130, 210}};
    for (int i = 0; i < 4; ++i) {
        const QRectF r = frames[i];
        QLinearGradient sky(r.topLeft(), r.bottomLeft());
        sky.setColorAt(0, skies[i]);
        sky.setColorAt(1, skies[i].lighter(150));
        p.setPen(QPen(QColor(90, 96, 106), 0.6));
        p.setBrush(sky);
        p.drawRect(r);
        QPainterPath hill;
        hill.moveTo(r.left(), r.bottom());
        hill.quadTo(r.left() + r.width() * 0.4, r.top() + r.height() * 0.35, r.right(), r.bottom() - 1.5);
        hill.lineTo(r.right(), r.bottom());
        hill.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(70, 140, 70));
        p.drawPath(hill);
    }
    p.setPen(QPen(QColor(150, 156, 166), 1));
    p.drawLine(QPointF(13, 40), QPointF(35, 40));
}

// The program: a quill over a framed photograph.
void DrawProgram(QPainter& p) {
    QLinearGradient frame(0, 6, 0, 42);
    frame.setColorAt(0, QColor(252, 252, 250));
    frame.setColorAt(1, QColor(222, 224, 228));
    p.setPen(QPen(QColor(90, 96, 110), 1));
    p.setBrush(frame);
    p.drawRoundedRect(QRectF(4, 8, 36, 30), 2.5, 2.5);
    const QRectF photo(8, 12, 28, 22);
    QLinearGradient sky(photo.topLeft(), photo.bottomLeft());
    sky.setColorAt(0, QColor(70, 140, 220));
    sky.setColorAt(1, QColor(200, 230, 250));
    p.setPen(Qt::NoPen);
    p.setBrush(sky);
    p.drawRect(photo);
    p.setBrush(QColor(255, 214, 90));
    p.drawEllipse(QPointF(29, 17), 3, 3);
    QPainterPath hills;
    hills.moveTo(photo.left(), photo.bottom());
    hills.quadTo(16, 20, 24, 28);
    hills.quadTo(29, 24, photo.right(), 27);
    hills.lineTo(photo.right(), photo.bottom());
    hills.closeSubpath();
    p.setBrush(QColor(60, 130, 64));
    p.drawPath(hills);
    // The quill, across the corner.
    QPainterPath quill;
    quill.moveTo(44, 2);
    quill.cubicTo(36, 6, 28, 16, 24, 30);
    quill.cubicTo(31, 22, 40, 14, 44, 2);
    QLinearGradient feather(44, 2, 24, 30);
    feather.setColorAt(0, QColor(250, 250, 252));
    feather.setColorAt(1, QColor(180, 190, 210));
    p.setPen(QPen(QColor(60, 66, 80), 0.9));
    p.setBrush(feather);
    p.drawPath(quill);
    p.setPen(QPen(QColor(40, 44, 54), 1.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(26, 28), QPointF(21, 36));
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    root = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("resources");
    // The anchor arrows: up, up-right, right, down-right, down, down-left,
    // left, up-left.
    for (int i = 0; i < 8; ++i) Save(Arrow(i * 45), QString::number(240 + i));
    for (int size : {16, 32, 48, 128}) {
        const double unit = size / 48.0;
        Save(Render(size, [unit](QPainter& p) { p.scale(unit, unit); DrawDocument(p); }),
             size == 48 ? QStringLiteral("QuLd") : QStringLiteral("QuLd-%1").arg(size));
        Save(Render(size, [unit](QPainter& p) { p.scale(unit, unit); DrawProgram(p); }),
             size == 48 ? QStringLiteral("quillary") : QStringLiteral("quillary-%1").arg(size));
    }
    return 0;
}
