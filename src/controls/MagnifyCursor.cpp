#include "controls/MagnifyCursor.h"

#include <QPainter>
#include <QPixmap>

namespace controls {

QCursor MagnifyCursor(bool larger) {
    QPixmap picture(24, 24);
    picture.fill(Qt::transparent);
    {
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        // A white rim around black strokes, so the pointer shows on dark
        // and light pictures alike.
        for (const auto& [color, width] : {std::pair{QColor(Qt::white), 4.0}, std::pair{QColor(Qt::black), 2.0}}) {
            p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(9.5, 9.5), 6.5, 6.5);
            p.drawLine(QPointF(14.5, 14.5), QPointF(21.5, 21.5));
            p.drawLine(QPointF(6.5, 9.5), QPointF(12.5, 9.5));
            if (larger) p.drawLine(QPointF(9.5, 6.5), QPointF(9.5, 12.5));
        }
    }
    return QCursor(picture, 9, 9);
}

}  // namespace controls
