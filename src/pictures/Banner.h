#pragma once
// Pictures the program draws itself: the title banner ("banner.png") and the
// made-with badge ("support.jpg") of the gallery's files folder.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

namespace pictures {

struct BannerStyle {
    enum Background { Transparent, Colour, Plain };
    QString title;
    QString fontFamily;          // empty: the application's default font
    int textSizeStep = 4;        // the title is (step + 1) * 8 points
    QColor textColour = Qt::black;
    Background background = Plain;
    QColor backgroundColour = Qt::white;
};

// The font a banner draws with. Points are taken as pixels (72 points to the
// inch, the pages' own measure), so step 4 draws a 40-pixel font.
QFont bannerFont(const BannerStyle& style);

// The banner: as wide as the title's drawn width plus 20 (fraction dropped),
// as high as the text height plus 20; the title drawn on one line with its
// left edge at x = 10 and its baseline at y = height - 20. Transparent:
// clear everywhere but in the letters; Colour: filled with the background
// colour; Plain: white.
QImage drawBanner(const BannerStyle& style);

// Creates `folder` (one level) when it is missing; false with *error when it
// cannot be made (with the system's reason) or is not a folder.
bool ensureFolder(const QString& folder, QString* error = nullptr);

// Draws the banner and writes it as "banner.png" into `filesFolder` (created
// when missing), replacing an earlier banner. Returns the picture drawn
// (null when the folder could not be made) and sets *error when the file
// could not be written.
QImage writeBanner(const QString& filesFolder, const BannerStyle& style, QString* error = nullptr);

// The made-with badge shipped with the program: "dadodurerivireve.jpg" in
// the application's resources folder. Null when it cannot be read.
QImage loadBadge(const QString& resourcesFolder);

// Writes the badge as "support.jpg" into `folder` (created when missing) at
// the given 0..1024 quality. False with *error set when it could not.
bool writeBadge(const QString& folder, const QImage& badge, int qualityScale, const QString& creator,
                QString* error = nullptr);

}  // namespace pictures
