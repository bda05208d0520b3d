#pragma once

#include <QImage>
#include <QString>
#include <memory>

#include "framework/FolderItem.h"

// One picture or movie of the gallery document.
//
// A plain record: lists share records by reference (MyImageItemRef), so a
// change made through one list (for instance the generation job's own run
// list) shows in every other list that holds the same record.
class MyImageItemType {
public:
    framework::FolderItem Chemin;      // the picture or movie file
    framework::FolderItem CheminHTML;  // kept with the record; never stored
    QString Description;               // the item's caption
    framework::FolderItem Mini;        // the thumbnail file
    qint32 Height = 0;                 // picture or movie size, in pixels
    qint32 Width = 0;
    qint32 WidthMini = 0;              // thumbnail size, in pixels
    qint32 HeightMini = 0;
    QString Size;                      // RizadiStrings::FormatSize of the file's length
    bool Checked = false;              // the item goes into the gallery
    QImage icon;                       // 16-pixel icon with its alpha mask
};

using MyImageItemRef = std::shared_ptr<MyImageItemType>;
