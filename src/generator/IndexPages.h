#pragma once

// The index pages of a generated gallery: the entry pages that show the
// thumbnails of a run of items in a table or as a list, with the header,
// title, page navigation, slideshow link, footer and made-with badge.

class MakeAllHTML;

namespace IndexPages {

// Writes every index page of the generation run `job` into its index folder,
// one file per page ("index.html", "index2.html", ...), replacing (through
// the Trash) the pages of an earlier run with the same names.
//
// Called once by the generation job, after the per-picture and slideshow
// pages.  It runs on the job's thread, yields between pages and rows, and
// always returns normally: a page file that cannot be created and any nil
// object or index out of range met on the way are reported with the
// location code "MKALIX", after which no later page is written.
//
// Reads the job's MyImagesFolder, MyIndexFolder, MyImgFiles (0 to z),
// NumberPages, z, maxi, MaxWidth, MaxHeight, Dif_IdxF_HTMLF and
// Dif_IdxF_PictF; leaves in PageNum the last page's number text when there
// is more than one page; calls the job's EcrireHEAD, EcrireTitle,
// EcrireSupport and DifFold.  The pieces of the run, for callers that build
// a page without a job, are in generator/IndexRun.h.
void MakeIndexPages(MakeAllHTML& job);

} // namespace IndexPages
