#include "jobs/ChangeNameImages.h"

#include "app/base/RizadiErreurs.h"
#include "app/base/RizadiInterface.h"
#include "framework/Failure.h"
#include "plist/plistFile.h"
#include "settings/RizadiStrings.h"
#include "texts/Localized.h"

#include <QSet>
#include <QUuid>

#include <algorithm>
#include <exception>

using framework::FolderItem;

namespace {

struct RenameStep {
    FolderItem file;      // the file under its current name
    QString oldName;
    QString newName;
    QString description;
    bool refused = false; // the new name is taken by another file, or is no file name
    bool aside = false;   // `file` names the private name it stepped aside to
};

// Puts back under their old names the files still standing aside.
void PutBack(std::vector<RenameStep>& steps)
{
    for (RenameStep& step : steps) {
        if (step.aside && step.file.SetName(step.oldName))
            step.aside = false;
    }
}

}  // namespace

ChangeNameImages::ChangeNameImages() : BatchJob(QStringLiteral("CHNMIM")) {}

QString ChangeNameImages::EventTitle()
{
    return texts::Localized(QStringLiteral("ChangeNameImages.EventTitle"), QStringLiteral("Images renamed"));
}

QString ChangeNameImages::EventDescription()
{
    return texts::Localized(QStringLiteral("ChangeNameImages.EventDescription"),
                            QStringLiteral("The images were renamed successfully"));
}

QString ChangeNameImages::NumberText(qint32 digits, qint64 k)
{
    const QString text = QString::number(k);
    const qsizetype width = std::clamp<qint32>(digits, 1, 255);
    return width > text.size() ? QString(width - text.size(), QLatin1Char('0')) + text : text;
}

void ChangeNameImages::Body()
{
    if (MyImagesFolder.IsNil())
        throw framework::NilObjectException(QStringLiteral("the rename job has no folder"));
    const FolderItem descriptionsFile = MyImagesFolder.Child(QStringLiteral("descriptions.plist"));
    if (descriptionsFile.IsNil())
        throw framework::NilObjectException(QStringLiteral("the picture folder is not a folder"));
    plist descriptions(descriptionsFile.AbsolutePath());
    // A descriptions file that exists but cannot be read, or is cut short,
    // is never replaced by what this job would write; the user is told that
    // the descriptions will not follow the new names.
    const QString descriptionsProblem = descriptions.LoadReport();
    const bool mayWriteDescriptions = descriptionsProblem.isEmpty();
    if (!mayWriteDescriptions)
        RizadiErreurs::Message(1, descriptionsProblem, LocationCode());

    MyFiles = BuildFileList();

    // The new names, in list order. The base is cut so that a name whose
    // number has NumChiffres digits stays within 254 characters.
    std::vector<RenameStep> steps;
    steps.reserve(MyFiles.size());
    QSet<QString> renamedPaths;
    for (size_t j = 0; j < MyFiles.size(); ++j) {
        RenameStep step;
        step.file = MyFiles[j];
        step.oldName = step.file.Name();
        step.description = descriptions.root->GetString(step.oldName, QString());
        const QString ext = QLatin1Char('.') + RizadiStrings::GetExtensionFromString(step.oldName);
        const qint32 digits = RizadiStrings::NumChiffres;
        const qint64 limit = 254 - static_cast<qint64>(digits);
        if (limit < Reference.size() + ext.size())
            Reference = Reference.left(std::max<qint64>(0, limit - ext.size()));
        step.newName = Reference +
                       NumberText(digits, static_cast<qint64>(RizadiStrings::StartNumbering) + static_cast<qint64>(j)) +
                       ext;
        renamedPaths.insert(step.file.AbsolutePath());
        steps.push_back(step);
    }
    for (RenameStep& step : steps) {
        if (step.newName == step.oldName)
            continue;
        const FolderItem parent = step.file.Parent();
        if (!framework::IsSingleComponent(step.newName) || step.newName.size() > 255 || parent.IsNil()) {
            step.refused = true;
            continue;
        }
        const FolderItem target(parent.AbsolutePath() + QLatin1Char('/') + step.newName);
        if (target.Exists() && !renamedPaths.contains(target.AbsolutePath()))
            step.refused = true;
    }

    bool saved = false;
    auto saveDescriptions = [&]() {
        if (!saved && mayWriteDescriptions)
            descriptions.Save();
        saved = true;
    };

    try {
        // Every file that changes name first steps aside, so that files of
        // this list may take each other's names.
        const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(12);
        for (size_t j = 0; j < steps.size(); ++j) {
            RenameStep& step = steps[j];
            if (step.refused || step.newName == step.oldName)
                continue;
            if (step.file.SetName(QStringLiteral("Quillary-renaming-%1-%2-%3").arg(tag).arg(j).arg(step.oldName)))
                step.aside = true;
            else
                step.refused = true;
        }
        for (size_t j = 0; j < steps.size(); ++j) {
            RenameStep& step = steps[j];
            RizadiInterface::FixValueProgress(static_cast<int>(j));
            if (step.newName == step.oldName) {
                descriptions.root->SetString(step.newName, step.description);
            } else if (step.aside) {
                if (step.file.SetName(step.newName)) {
                    step.aside = false;
                    descriptions.root->SetString(step.newName, step.description);
                } else if (step.file.SetName(step.oldName)) {
                    step.aside = false;
                }
            }
            YieldToOthers();
        }
    } catch (...) {
        PutBack(steps);
        saveDescriptions();
        throw;
    }
    saveDescriptions();

    EndSteps end;
    end.refreshList = true;
    end.reload = true;
    end.notificationName = QStringLiteral("Images renamed");
    end.title = EventTitle();
    end.description = EventDescription();
    EndJob(end);
}
