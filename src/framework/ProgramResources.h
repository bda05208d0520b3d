#pragma once
// The program's own resources folder: the shared resources copied into the
// user's data folder at first start ("TervanePlugins"), the lightbox
// scripts, the made-with badge, the help pages. Every part of the program
// finds it here, and only here.
#include <QString>

namespace framework {

// The resources folder of an installed or built program: the first of
// "../share/quillary/resources", "../share/quillary", "../Resources",
// "../resources" and "resources" beside the program, then `fallback` (by
// default the source tree's resources the program was built from), that
// holds a "TervanePlugins" folder. Empty when none does.
QString LocateProgramResources(const QString& fallback);
QString LocateProgramResources();

// The resources folder in use: the one set by SetProgramResourcesFolder,
// else the one LocateProgramResources() finds (searched once).
QString ProgramResourcesFolder();
// Sets the folder in use (taken as it is, even when it does not exist);
// the empty text goes back to the search.
void SetProgramResourcesFolder(const QString& folder);

}  // namespace framework
