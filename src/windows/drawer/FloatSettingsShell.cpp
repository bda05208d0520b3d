// The settings drawer's own operations: showing it filled, the notice after
// a change, the named settings templates, the decoration lists, the folder
// button and the copyright preview.
#include "windows/drawer/FloatSettings.h"

#include "windows/dialogs/Editor.h"

#include "app/base/RizadiErreurs.h"
#include "app/base/RizadiInterface.h"
#include "document/DocumentFiles.h"
#include "framework/Failure.h"
#include "jobs/CopyrightJob.h"
#include "jobs/CopyrightStamp.h"
#include "pictures/DecorationPictures.h"
#include "pictures/Decorations.h"
#include "pictures/RizadiFichiersPictures.h"
#include "platform/SystemChecks.h"
#include "settings/NamedSettings.h"
#include "settings/RizadiFichiersSettings.h"
#include "settings/RizadiStrings.h"
#include "settings/SelectedFolder.h"
#include "texts/Constantes.h"
#include "windows/WindowProxyIcon.h"
#include "windows/dialogs/Editor.h"

#include <QColorDialog>
#include <QDir>
#include <QIcon>
#include <QPainter>
#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>

namespace {

bool SameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Rebuilds a decoration list: "<none>", then the entries of the kind's
// folder that `keep` takes, in name order. The remembered row is selected
// only where the row at the remembered index bears the remembered name.
// Answers whether it was.
bool FillDecorationList(QComboBox* popup, const QString& kind, bool (*keep)(const QFileInfo& entry),
                        qint32 savedIndex, const QString& savedName) {
    popup->clear();
    popup->addItem(Constantes::none());
    popup->setCurrentIndex(0);
    const QString folder = pictures::findEntry(pictures::sharedResourcesFolder(), kind);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return false;
    bool restored = false;
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        if (entry.fileName().startsWith(QLatin1Char('.')) || !keep(entry)) continue;
        popup->addItem(entry.fileName());
        if (popup->count() == savedIndex + 1 && SameText(entry.fileName(), savedName)) {
            popup->setCurrentIndex(savedIndex);
            restored = true;
        }
    }
    return restored;
}

bool AnyEntry(const QFileInfo&) { return true; }
bool FrameSet(const QFileInfo& entry) { return entry.isDir() && pictures::has10Sides(entry.filePath()); }
bool ArrowSet(const QFileInfo& entry) { return entry.isDir() && pictures::has2Directions(entry.filePath()); }

// whole(...) of the preview: halves go down, as in the stamping job.
int Whole(double value) { return int(std::floor(value)); }

}  // namespace

// ---------------------------------------------------------------- showing

void FloatSettings::ShowSettings() {
    // The guard clears the flag however the fill ends.
    const QScopedValueRollback<bool> warming(WarmingUp, true);
    try {
        LoadSettingsFiles();
        LoadCadres();
        LoadBackPlane();
        LoadNextPrevious();
        LoadHomeButton();
        LoadCopyrightPicture();
        CanvasPreviewCopyright()->repaint();

        // The template the settings came from. Showing the drawer never
        // replaces the user's settings: a template that moved in the list is
        // found by its name, and settings of no listed template show as
        // "Custom".
        QComboBox* list = PopupSettings();
        const qint32 remembered = RizadiStrings::SelectedSettingsNumber;
        const QString name = RizadiStrings::SelectedSettingsName;
        int row = -1;
        if (remembered >= 0 && remembered < list->count() &&
            NamedSettings::SameTemplateName(list->itemText(remembered), name))
            row = remembered;
        for (int i = 0; row < 0 && i < list->count(); ++i)
            if (NamedSettings::SameTemplateName(list->itemText(i), name)) row = i;
        if (row >= 0) {
            list->setCurrentIndex(row);
            RizadiStrings::SelectedSettingsNumber = row;
        } else {
            EnsureCustomRow();
            list->setCurrentIndex(1);
            BevelSaveSettings()->setEnabled(true);
        }

        UpdateSettingsInterfaceFromVars();
        ApplyEnablingRules();
        if (row > 0) BevelRemoveSettings()->setEnabled(true);
    } catch (const std::exception&) {
        // A fill that fails leaves the drawer as far as it came.
    }
}

void FloatSettings::EnsureCustomRow() {
    QComboBox* list = PopupSettings();
    const QString custom = Constantes::TextCustomSettings();
    if (list->count() == 1)
        list->addItem(custom);
    else if (list->itemText(1) != custom)
        list->insertItem(1, custom);
}

void FloatSettings::MakeSettingsWindowModified(bool modified) {
    const QScopedValueRollback<bool> warming(WarmingUp, true);
    try {
        RizadiInterface::SetTheDocWindowModified(modified);
        EnsureCustomRow();
        PopupSettings()->setCurrentIndex(1);
        BevelSaveSettings()->setEnabled(true);
        BevelRemoveSettings()->setEnabled(false);
    } catch (const std::exception&) {
    }
}

// ---------------------------------------------------------------- templates

void FloatSettings::LoadSettingsFiles() {
    QComboBox* list = PopupSettings();
    list->clear();
    list->addItem(Constantes::TextDefaultSettings());
    list->setCurrentIndex(0);
    // One row per name as the list shows it: a template that reads as one of
    // the list's own rows, or as a template listed already (files made by
    // hand or by an older version, " Default .qls", "trip.qls" beside
    // "Trip.qls"), gets no second row. Of names that read alike, the one
    // written as it shows is listed.
    const QStringList names = NamedSettings::TemplateNames();
    QStringList taken{Constantes::TextDefaultSettings(), Constantes::TextCustomSettings()};
    const auto isTaken = [&taken](const QString& name) {
        return std::any_of(taken.begin(), taken.end(),
                           [&name](const QString& row) { return NamedSettings::SameTemplateName(row, name); });
    };
    QStringList listed;
    for (const bool asShown : {true, false})
        for (const QString& name : names)
            if ((name == NamedSettings::ShownTemplateName(name)) == asShown && !isTaken(name)) {
                taken << name;
                listed << name;
            }
    for (const QString& name : names) {
        if (!listed.contains(name)) continue;
        list->addItem(name);
        if (NamedSettings::SameTemplateName(name, RizadiStrings::SelectedSettingsName))
            list->setCurrentIndex(list->count() - 1);
    }
}

namespace {

// Why a name the user typed cannot be a template's; empty when it can.
QString TemplateNameRefusal(const QString& name) {
    // The list's own rows: a template named like one would show as a second
    // row of that name (and "Custom" would be taken for the user's settings).
    if (NamedSettings::SameTemplateName(name, Constantes::TextDefaultSettings()) ||
        NamedSettings::SameTemplateName(name, Constantes::TextCustomSettings()))
        return Constantes::TemplateNameReserved();
    using NamedSettings::NameFault;
    switch (NamedSettings::TemplateNameFault(name)) {
    case NameFault::None:
    case NameFault::Empty:
        return {};
    case NameFault::DotOrDotDot:
        return Constantes::TemplateNameDots();
    case NameFault::Slash:
        return Constantes::TemplateNameSlash();
    case NameFault::Hidden:
        return Constantes::TemplateNameHidden();
    case NameFault::ControlCharacter:
        return Constantes::TemplateNameControl();
    case NameFault::TooLong:
        return Constantes::TemplateNameTooLong();
    }
    return {};
}

}  // namespace

void FloatSettings::BindShellHandlers() {
    Bind(QStringLiteral("PopupSettings_Change"), [this](const controls::ControlEvent&) {
        if (WarmingUp) return;
        const QScopedValueRollback<bool> warming(WarmingUp, true);
        try {
            QComboBox* list = PopupSettings();
            const bool customShown = list->count() > 1 && list->itemText(1) == Constantes::TextCustomSettings();
            // The "Custom" row is the user's own settings: choosing it keeps them.
            if (customShown && list->currentIndex() == 1) return;
            qint32 chosen = list->currentIndex();
            RizadiStrings::SelectedSettingsNumber = chosen;
            RizadiStrings::SelectedSettingsName = list->currentText();
            RizadiFichiers::ReadSettings();
            UpdateSettingsInterfaceFromVars();
            ApplyEnablingRules();
            BevelRemoveSettings()->setEnabled(chosen != 0);
            BevelSaveSettings()->setEnabled(false);
            if (customShown) {
                list->removeItem(1);
                if (chosen != 0) --chosen;
                list->setCurrentIndex(chosen);
            }
            RizadiStrings::SelectedSettingsNumber = chosen;
        } catch (const std::exception&) {
        }
    });

    Bind(QStringLiteral("BevelSaveSettings_Action"), [this](const controls::ControlEvent&) {
        const QScopedValueRollback<bool> warming(WarmingUp, true);
        try {
            // The name is taken as the list will show it, without the
            // blanks typed around it.
            QString name = NamedSettings::ShownTemplateName(
                AskText(true, QString(), Constantes::TextNameSettings(), Constantes::TextNameSettings(), this));
            if (name.isEmpty()) return;
            // A template name is one file name the list shows as it reads:
            // anything else is refused, and the user told why.
            if (const QString why = TemplateNameRefusal(name); !why.isEmpty()) {
                RizadiInterface::AskUserWithin(Constantes::TemplateNameRefused(), why, Constantes::SheetOK(), QString(),
                                               QString(), this);
                return;
            }
            // A template that reads as the name is the one saved over.
            const QStringList listed = NamedSettings::TemplateNames();
            if (!listed.contains(name))
                for (const QString& other : listed)
                    if (NamedSettings::SameTemplateName(other, name)) {
                        name = other;
                        break;
                    }
            const framework::FolderItem file = RizadiFichiers::GetSettingsFileFromName(name);
            int answer = 1;
            if (file.Exists())
                answer = RizadiInterface::AskUserWithin(QStringLiteral("Attention"),
                                                        Constantes::TextSettingsFileAlreadyExist(), Constantes::Oui(),
                                                        Constantes::Non(), Constantes::TextUndo(), this);
            if (answer != 1) return;
            RizadiFichiers::SaveSettingsInFile(name);
            RizadiStrings::SelectedSettingsName = name;
            LoadSettingsFiles();
            RizadiStrings::SelectedSettingsNumber = PopupSettings()->currentIndex();
            BevelSaveSettings()->setEnabled(false);
            BevelRemoveSettings()->setEnabled(true);
        } catch (const std::exception&) {
            // A template that could not be written is said so (a folder the
            // user may not write, a file of that name that is no template):
            // the list, the buttons and the settings stay as they were.
            RizadiErreurs::ReportFailure(std::current_exception(), QStringLiteral("SVSETT"));
        }
    });

    Bind(QStringLiteral("BevelRemoveSettings_Action"), [this](const controls::ControlEvent&) {
        const QScopedValueRollback<bool> warming(WarmingUp, true);
        try {
            QComboBox* list = PopupSettings();
            const qint32 row = RizadiStrings::SelectedSettingsNumber;
            const QString name = RizadiStrings::SelectedSettingsName;
            // Only a template's own row goes, never "Default".
            if (row <= 0 || row >= list->count() || !NamedSettings::SameTemplateName(list->itemText(row), name)) return;
            list->removeItem(row);
            EnsureCustomRow();
            list->setCurrentIndex(1);
            BevelSaveSettings()->setEnabled(true);
            BevelRemoveSettings()->setEnabled(false);
            const framework::FolderItem file = RizadiFichiers::GetSettingsFileFromName(name);
            if (!file.IsNil() && file.Exists()) RizadiFichiers::MoveFileToTrash(file);
            RizadiStrings::SelectedSettingsNumber = 1;
            RizadiStrings::SelectedSettingsName = Constantes::TextCustomSettings();
        } catch (const std::exception&) {
        }
    });

    Bind(QStringLiteral("BevelRemoveSettings_Open"), [this](const controls::ControlEvent&) {
        BevelRemoveSettings()->setIcon(
            DeclareLib::GetIconRefFromCreatorAndType(QStringLiteral("macs"), QStringLiteral("tdel")));
        BevelRemoveSettings()->setIconSize(QSize(16, 16));
    });
    Bind(QStringLiteral("BevelSettings_Open"), [](const controls::ControlEvent&) {});

    Bind(QStringLiteral("BevelReveal_Action"), [](const controls::ControlEvent&) {
        if (RizadiFichiers::SelectedFolder.IsNil()) return;
        RizadiSysteme::RevealItemInFinder(RizadiFichiers::SelectedFolder);
        RizadiSysteme::BringFindertoFront();
    });

    Bind(QStringLiteral("CanvasPreviewCopyright_Paint"),
         [this](const controls::ControlEvent& e) { PaintCopyrightPreview(e.graphics, e.control->size()); });
}

void FloatSettings::ShowFolder() const {
    BevelButton* reveal = BevelReveal();
    if (!reveal) return;
    const framework::FolderItem& folder = RizadiFichiers::SelectedFolder;
    if (folder.IsNil()) {
        reveal->setText(Constantes::StaticFolderIs());
        reveal->setToolTip(QString());
        return;
    }
    const QString count = QStringLiteral(" (%1)").arg(RizadiFichiers::n + 1);
    reveal->setText(Constantes::StaticFolderIs() + folder.Name() + count);
    reveal->setToolTip(folder.AbsolutePath() + count);
}

// ---------------------------------------------------------------- decoration lists

void FloatSettings::LoadCadres() {
    FillDecorationList(PopupCadres(), pictures::kFramesFolder, FrameSet, RizadiFichiers::CadreIndex,
                       RizadiFichiers::CadreName);
}

void FloatSettings::LoadBackPlane() {
    FillDecorationList(PopupBackPlanes(), pictures::kBackplanesFolder, AnyEntry, RizadiFichiers::BackPlaneIndex,
                       RizadiFichiers::BackPlaneName);
}

void FloatSettings::LoadNextPrevious() {
    FillDecorationList(PopupNextPrevious(), pictures::kNextPreviousFolder, ArrowSet,
                       RizadiFichiers::NextPreviousIndex, RizadiFichiers::NextPreviousName);
}

void FloatSettings::LoadHomeButton() {
    FillDecorationList(PopupHome(), pictures::kHomeFolder, AnyEntry, RizadiFichiers::HomeIndex,
                       RizadiFichiers::HomeName);
}

void FloatSettings::LoadCopyrightPicture() {
    if (FillDecorationList(PopupCopyrightPicture(), pictures::kCopyrightsFolder, AnyEntry,
                           RizadiFichiers::CopyrightPictureIndex, RizadiFichiers::CopyrightPictureName))
        RizadiFichiers::CopyrightPicture =
            RizadiFichiers::GetCopyrightPictureFromString(RizadiFichiers::CopyrightPictureName);
}

// ---------------------------------------------------------------- copyright preview

void FloatSettings::PaintCopyrightPreview(QPainter* g, const QSize& size) {
    const int cw = size.width();
    const int ch = size.height();
    g->setPen(Qt::black);
    g->setBrush(Qt::NoBrush);
    g->drawRect(0, 0, cw - 1, ch - 1);

    const QImage& picture = RizadiFichiers::CopyrightPicture;
    if (!picture.isNull()) {
        // The picture whole, on white, framed, shrunk to fit and centred.
        const int pw = picture.width();
        const int ph = picture.height();
        const double rw = double(pw) / cw;
        const double rh = double(ph) / ch;
        int dw = pw;
        int dh = ph;
        if (rw > 1 || rh > 1) {
            const double s = std::max(rw, rh);
            dw = Whole(pw / s);
            dh = Whole(ph / s);
        }
        QImage copy(pw, ph, QImage::Format_ARGB32);
        copy.fill(Qt::white);
        {
            QPainter on(&copy);
            on.drawImage(0, 0, picture);
            on.setPen(Qt::black);
            on.drawRect(0, 0, pw - 1, ph - 1);
        }
        g->drawImage(QRect(Whole((cw - dw) / 2.0), Whole((ch - dh) / 2.0), dw, dh), copy);
        return;
    }
    if (PopupCopyrightPicture()->currentIndex() != 0) return;  // a picture chosen, none loaded
    // The text, composed as the stamping job composes it on a picture of the
    // canvas's size.
    QImage layer(cw, ch, QImage::Format_ARGB32);
    layer.fill(Qt::transparent);
    g->drawImage(0, 0,
                 CopyrightStamp::StampText(layer, RizadiFichiers::CopyrightString, MakeCopyright::CurrentTextStyle()));
}

// ---------------------------------------------------------------- questions

bool FloatSettings::AskColor(QColor& color, const QString& prompt, QWidget* parent) {
    if (ChooseColor) return ChooseColor(color, prompt, parent);
    const QColor chosen = QColorDialog::getColor(color, parent, prompt);
    if (!chosen.isValid()) return false;
    color = chosen;
    return true;
}

QString FloatSettings::AskText(bool oneLine, const QString& value, const QString& title, const QString& remark,
                               QWidget* parent) {
    if (EditText) return EditText(oneLine, value, title, remark, parent);
    return oneLine ? EditorLine::Edit(value, title, remark, parent) : Editor::Edit(value, title, remark, parent);
}
