#include "settings/NamedSettings.h"

#include "app/base/AppIdentity.h"
#include "app/base/RizadiErreurs.h"
#include "app/base/RizadiInterface.h"
#include "framework/Failure.h"
#include "framework/ResourceFork.h"
#include "framework/TextCompare.h"
#include "settings/Settings.h"
#include "settings/SettingsBlock.h"
#include "settings/SettingsHooks.h"
#include "settings/SettingsValues.h"

#include <QDir>

#include <algorithm>
#include <limits>

namespace {

const QString kSettingsType = QStringLiteral("DFLT");

int ProgressMaximum() {
    const qint64 n = SettingsHooks::ItemUpperIndex ? SettingsHooks::ItemUpperIndex() : -1;
    return static_cast<int>(std::clamp<qint64>(2 * n + 8, 0, std::numeric_limits<int>::max()));
}

}  // namespace

namespace NamedSettings {

QString SharedResourcesPath() {
    return framework::SpecialFolder::ApplicationData().AbsolutePath() + QLatin1Char('/') + AppIdentity::MakerName() +
           QLatin1Char('/') + AppIdentity::ApplicationName() + QStringLiteral("/TervanePlugins");
}

QString SettingsFolderPath() { return SharedResourcesPath() + QStringLiteral("/Settings"); }

QStringList TemplateNames() {
    QStringList names;
    const framework::FolderItem folder(SettingsFolderPath());
    if (!folder.Directory()) return names;
    for (const framework::FolderItem& item : folder.Children()) {
        const QString fileName = item.Name();
        if (fileName.startsWith(QLatin1Char('.'))) continue;
        if (!framework::EqualsIgnoreCase(RizadiStrings::GetExtensionFromString(fileName), u"qls")) continue;
        // The whole name before ".qls", dots included, so that the row reads
        // back the very file it lists; a name no template can have is not listed.
        const QString name = fileName.left(fileName.size() - 4);
        if (TemplateNameFault(name) == NameFault::None) names << name;
    }
    return names;
}

namespace {

// The characters that turn the direction of the text around them: the
// embeddings, overrides and isolates, and the marks.
bool TurnsDirection(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

QString ShownTemplateName(const QString& name) { return name.trimmed(); }

namespace {

// The characters a list draws as nothing where they stand in a name.
bool DrawnAsNothing(char32_t c) {
    return c == 0x00AD || c == 0x034F || c == 0x180E || c == 0x200B || (c >= 0x2060 && c <= 0x2064) || c == 0xFEFF;
}

// The form two names are compared in.
QString ComparedForm(const QString& name) {
    QString kept;
    for (const char32_t c : ShownTemplateName(name).toUcs4())
        if (!DrawnAsNothing(c)) kept.append(QString::fromUcs4(&c, 1));
    return kept.trimmed().normalized(QString::NormalizationForm_C);
}

}  // namespace

bool SameTemplateName(const QString& a, const QString& b) {
    return framework::EqualsIgnoreCase(ComparedForm(a), ComparedForm(b));
}

NameFault TemplateNameFault(const QString& name) {
    if (name.isEmpty()) return NameFault::Empty;
    if (name == QLatin1String(".") || name == QLatin1String("..")) return NameFault::DotOrDotDot;
    if (name.contains(QLatin1Char('/'))) return NameFault::Slash;
    for (const char32_t c : name.toUcs4()) {
        const QChar::Category category = QChar::category(c);
        if (category == QChar::Other_Control || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph || TurnsDirection(c))
            return NameFault::ControlCharacter;
    }
    if (name.startsWith(QLatin1Char('.'))) return NameFault::Hidden;
    if ((name + QStringLiteral(".qls")).toUtf8().size() > 255) return NameFault::TooLong;
    return NameFault::None;
}

}  // namespace NamedSettings

namespace RizadiFichiers {

framework::FolderItem GetSettingsFileFromName(const QString& name) {
    // The template's name becomes one file name in the settings folder; a
    // name that would leave that folder, or could not be a listed file's,
    // designates no file.
    if (NamedSettings::TemplateNameFault(name) != NamedSettings::NameFault::None) return framework::FolderItem();
    return framework::FolderItem(NamedSettings::SettingsFolderPath() + QLatin1Char('/') + name +
                                 QStringLiteral(".qls"));
}

void ReadSettings() {
    const framework::FolderItem file = RizadiStrings::SelectedSettingsNumber != 0
                                           ? GetSettingsFileFromName(RizadiStrings::SelectedSettingsName)
                                           : framework::FolderItem();
    if (file.IsNil() || !file.Exists() || file.Directory()) {
        SettingsParDefaut();
        return;
    }

    RizadiStrings::LastIndex = -1;

    std::unique_ptr<framework::ResourceFork> fork;
    try {
        fork = framework::ResourceFork::Open(file, /*writable=*/false);
    } catch (const framework::Failure& failure) {
        // Not a settings file (empty, cut short, garbage): say so, keep the
        // file as it is and go on with the defaults.
        SettingsParDefaut();
        RizadiErreurs::Message(1, file.Name() + QStringLiteral(": ") + failure.Message(), QStringLiteral("RDSETT"));
        return;
    }

    if (!fork || fork->ResourceCount(kSettingsType) == 0) {
        SettingsParDefaut();
    } else {
        RizadiInterface::FixMaxProgress(ProgressMaximum());
        RizadiInterface::FixValueProgress(0);
        ReadSettingsFromResource(*fork, kSettingsType);
        RizadiInterface::FixNullProgress();
    }
    RizadiStrings::DirtyDoc = true;
}

void SaveSettingsInFile(const QString& name) {
    const framework::FolderItem file = GetSettingsFileFromName(name);
    if (file.IsNil())
        throw framework::NilObjectException(QStringLiteral("\"%1\" cannot be the name of a settings file").arg(name));

    // The shared resources folder and its "Settings" folder, with the maker's
    // and the program's folders above them when they are missing.
    framework::FolderItem folder = framework::SpecialFolder::ApplicationData();
    for (const QString& name : {AppIdentity::MakerName(), AppIdentity::ApplicationName(),
                                QStringLiteral("TervanePlugins"), QStringLiteral("Settings")}) {
        folder = framework::FolderItem(folder.AbsolutePath() + QLatin1Char('/') + name);
        if (!folder.Directory() && !folder.CreateAsFolder()) throw framework::IOError(folder.LastErrorMessage());
    }

    std::unique_ptr<framework::ResourceFork> fork;
    if (file.Exists()) {
        // An existing file that is not a settings file is refused here
        // (FormatError to the caller) rather than written over.
        fork = framework::ResourceFork::Open(file, /*writable=*/true);
    } else {
        fork = framework::ResourceFork::Create(file, QStringLiteral("QuLs"), QStringLiteral("QuLa"));
    }
    if (!fork)
        throw framework::NilObjectException(
            QStringLiteral("the settings file %1 cannot be created").arg(file.AbsolutePath()));

    RizadiInterface::FixMaxProgress(ProgressMaximum());
    RizadiInterface::FixValueProgress(0);
    SaveSettingsInResource(*fork, kSettingsType);
    RizadiInterface::FixNullProgress();
    if (!fork->Close()) throw framework::IOError(fork->LastError());
}

}  // namespace RizadiFichiers
