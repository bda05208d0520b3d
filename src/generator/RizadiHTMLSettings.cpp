// The helpers that read the gallery settings: the BODY tag and the names of
// the index and slideshow pages.
#include "generator/RizadiHTML.h"

#include "settings/RizadiFichiersSettings.h"
#include "settings/RizadiHTMLSettings.h"
#include "settings/RizadiStrings.h"
#include "texts/Constantes.h"

namespace RizadiHTML {

// Both spellings are tested because a setting may hold the fixed marker or the text of the current
// language; Constantes::none() is asked again at each call. The names are compared whole, so a
// file name that merely contains the marker still counts as a chosen backplane.
bool IsNoneName(const QString& name)
{
    return name.compare(QLatin1String("<none>"), Qt::CaseInsensitive) == 0 ||
           name.compare(Constantes::none(), Qt::CaseInsensitive) == 0;
}

QString EcrireCouleurs(const QString& prefix)
{
    // The prefix and the file name are joined before OSize, so its scheme test sees the whole
    // address and "/" stays as it is. Capturing `prefix` by reference holds because BodyTag calls
    // the function before it returns.
    return BodyTag([&prefix](const QString& backplane) { return OSize(prefix + backplane); });
}

QString BodyTag(const std::function<QString(const QString& backplane)>& backgroundAddress)
{
    QString out = QStringLiteral("<BODY");
    const QString backplane = RizadiFichiers::BackPlaneName;
    if (!IsNoneName(backplane)) {
        out += QLatin1String(" background=\"") + backgroundAddress(backplane) + QLatin1Char('"');
        if (BackPlaneFixed)
            out += QLatin1String(" bgproperties=\"fixed\"");
    }
    // A colour whose switch is off leaves its attribute out altogether, so the browser's own
    // colour applies.
    if (RizadiStrings::PutColorhtml)
        out += QLatin1String(" BGCOLOR=\"#") + Color2HTMLColor(ColorHTML) + QLatin1Char('"');
    if (RizadiStrings::PutColorText)
        out += QLatin1String(" TEXT=\"#") + Color2HTMLColor(ColorTEXT) + QLatin1Char('"');
    if (RizadiStrings::PutColorLien)
        out += QLatin1String(" LINK=\"#") + Color2HTMLColor(ColorLink) + QLatin1Char('"');
    if (RizadiStrings::PutColorLienVisit)
        out += QLatin1String(" VLINK=\"#") + Color2HTMLColor(ColorLinkVisit) + QLatin1Char('"');
    if (RizadiStrings::PutColorLienActif)
        out += QLatin1String(" ALINK=\"#") + Color2HTMLColor(ColorLinkActif) + QLatin1Char('"');
    out += QLatin1Char('>');
    return out;
}

QString NumeroteIndex(const QString& pageNumber)
{
    const QString name = RizadiFichiers::IndexName;
    bool ok = false;
    // Empty text counts as 0 and so never as page 1. The test is on the value, so "01" also gives
    // the plain index name. Text that is no number is put between body and extension as it stands.
    const qint64 number = pageNumber.isEmpty() ? 0 : pageNumber.toLongLong(&ok);
    if ((pageNumber.isEmpty() || ok) && number == 1)
        return name;
    return RizadiStrings::GetBodyFromString(name) + pageNumber + QLatin1Char('.') +
           RizadiStrings::GetExtensionFromString(name);
}

QString NewNameSlideshowHTML(qint32 index, qint32 lastIndex)
{
    // A negative last index would count its minus sign as a digit, so it is taken as 0, which pads
    // to one digit. With lastIndex 12, index 3 gives "03".
    return RizadiStrings::StringSlideshow + NumeroIndex(lastIndex < 0 ? 0 : lastIndex, index) +
           QLatin1String(".html");
}

}  // namespace RizadiHTML
