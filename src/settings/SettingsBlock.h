#pragma once
// The settings block: every gallery setting as a numbered text resource,
// type "#STR" inside a gallery document and "DFLT" inside a named settings
// file. 108 resources: id 0 the version, ids 6..115 and 1111 the settings.
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <vector>

namespace framework { class ResourceFork; }

namespace RizadiFichiers {

// Adds the 108 resources of the block to `fork` (replacing resources of the
// same type and id) and moves the progress bar (2n+3 .. 2n+7). Failures of
// the fork go to the caller.
void SaveSettingsInResource(framework::ResourceFork& fork, const QString& type);

// Reads every setting of the block (id 0 is not read): a missing id gives
// 0, false, black or the empty text, except the seven folder names, which
// then take their defaults. Loads the chosen decoration pictures on the way
// (SettingsHooks) and moves the progress bar (2n+5 .. 2n+8).
void ReadSettingsFromResource(framework::ResourceFork& fork, const QString& type);

}  // namespace RizadiFichiers

namespace SettingsBlock {

// One row of the block, in the order the writer adds them.
struct Row {
    qint16 id;
    const char* name;
};
// The 108 rows, in writing order.
const std::vector<Row>& Rows();

// The block as (id, name, data) of the current settings, in writing order.
struct Resource {
    qint16 id;
    QString name;
    QByteArray data;
};
std::vector<Resource> CurrentBlock();

// Reads the block through `get` (data of an id, empty when missing) into
// the settings, with the reader's order, fallbacks and picture loading.
void ApplyBlock(const std::function<QByteArray(qint16)>& get);

}  // namespace SettingsBlock
