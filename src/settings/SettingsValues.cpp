/*
 * Checks names that come from settings before they are used as files, folders or decorations. The
 * two "Or" functions return the value unchanged or the caller's substitute, which they do not
 * check.
 */
#include "settings/SettingsValues.h"

#include "framework/FolderItem.h"
#include "framework/TextCompare.h"
#include "texts/Constantes.h"

namespace SettingsValues {

bool IsNone(const QString& value)
{
    // Both spellings count, so an English marker is still recognised under another language.
    return framework::EqualsIgnoreCase(value, u"<none>")
        || framework::EqualsIgnoreCase(value, Constantes::none());
}

bool IsSafeComponent(const QString& name)
{
    return framework::IsSingleComponent(name);
}

bool IsSafeFolderSetting(const QString& value)
{
    // Must come first: the absolute path branch below accepts without looking further.
    if (value.contains(QChar(u'\0')))
        return false;
    // Tested before the general colon case, which would treat it as an HFS path.
    if (value == QLatin1String(":"))
        return true;
    if (value.startsWith(QLatin1Char('/')))
        return true;
    if (value.contains(QLatin1Char(':')))
        return !framework::HFSPathToPOSIX(value).isEmpty();  // HFS colon path from a Mac-made file
    return IsSafeComponent(value);
}

QString FolderSettingOr(const QString& value, const QString& fallback)
{
    return IsSafeFolderSetting(value) ? value : fallback;
}

QString DecorationNameOr(const QString& value, const QString& replacement)
{
    if (value.isEmpty() || IsNone(value) || IsSafeComponent(value))
        return value;
    return replacement;
}

}  // namespace SettingsValues
