/*
 * Small text helpers that depend on no settings; only FormatSize needs outside text, the localised
 * word for bytes.
 */
#include "settings/RizadiStrings.h"

#include "texts/Constantes.h"

#include <cmath>

namespace RizadiStrings {

QString StringOf(const QString& s, qint32 n)
{
    QString result;
    if (n <= 0 || s.isEmpty())
        return result;
    result.reserve(s.size() * n);
    for (qint32 i = 0; i < n; ++i)
        result += s;
    return result;
}

// Halves round up: 1536 bytes give 2 K. The unit is chosen before rounding, so 1048575 bytes read
// "1024 K", not "1 M".
QString FormatSize(qint64 bytes)
{
    const QString word = Constantes::LangOctet();
    if (bytes < 1024)
        return QString::number(bytes) + QLatin1Char(' ') + word;
    if (bytes < 1048576) {
        const double k = std::round(static_cast<double>(bytes) / 1024.0);
        return QString::number(static_cast<qint64>(k)) + QStringLiteral(" K");
    }
    const double m = std::round(static_cast<double>(bytes) / 1048576.0);
    return QString::number(static_cast<qint64>(m)) + QStringLiteral(" M") + word.left(1);
}

QString Gauche(const QString& s, qint32 n)
{
    if (n <= 0 || n >= s.size())
        return s;
    return s.left(n);
}

// Cuts at the last dot while GetBodyFromString cuts at the first: "a.b.jpg" gives "jpg" here and
// "a" there.
QString GetExtensionFromString(const QString& s)
{
    const qsizetype dot = s.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return QString();
    return s.mid(dot + 1);
}

QString GetBodyFromString(const QString& s)
{
    const qsizetype dot = s.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return s;
    return s.left(dot);
}

}  // namespace RizadiStrings
