#pragma once
// The program's interface pictures: the toolbar's command pictures (shown
// again by the start-up wizard), the settings drawer's page icons, the
// backdrops of the wizard and the about box, and the made-with badge, each
// read from its file in the program's resources folder.
//
// Each picture has its accessor, InterfacePictures::_x_<name>::<name>(): the
// first call that finds the file loads it (the format is told by the
// content: the file "step3" has no extension), and every later call gives
// the same picture without touching the file. A missing file, or one that
// holds no picture, gives a null picture, and the next call tries again.
//
// Eight pictures take their transparency from a mask file of their size:
// black is opaque, white transparent, greys in between; the mask is drawn
// into the picture's alpha once, right after the picture loads ("image" and
// "indexpic" share "indexmask.png"). A picture whose mask file is missing
// stays opaque.
#include <QImage>
#include <QString>

// Each row: X(name, file, mask accessor name or none).
// clang-format off
#define QP_INTERFACE_PICTURES(X) \
    X(dadodurerivireve, "dadodurerivireve.jpg", none) \
    X(aboutwindow, "aboutwindow.jpg", none) \
    X(wizardwindow, "wizardwindow.jpg", none) \
    X(step1, "step1.png", none) \
    X(step2, "step2.png", none) \
    X(step3, "step3", none) \
    X(preferences, "preferences.png", none) \
    X(settings, "settings.png", none) \
    X(back, "back.png", none) \
    X(forward, "forward.png", none) \
    X(crop, "crop.png", none) \
    X(contrast, "contrast.png", none) \
    X(bw, "bw.png", none) \
    X(sepia, "sepia.png", none) \
    X(rotate90, "rotate90.png", none) \
    X(rotate270, "rotate270.png", none) \
    X(slideshow, "slideshow.png", none) \
    X(checkall, "checkall.png", none) \
    X(uncheckall, "uncheckall.png", none) \
    X(resizecanvas, "resizecanvas.png", none) \
    X(horizontal, "horizontal.png", none) \
    X(vertical, "vertical.png", none) \
    X(zoompic, "zoompic.png", none) \
    X(resize, "resize.png", none) \
    X(save, "save.png", none) \
    X(restore, "restore.png", none) \
    X(cancel, "cancel.png", none) \
    X(html, "html.png", none) \
    X(indexpic, "indexpic.png", indexmask) \
    X(image, "image.png", indexmask) \
    X(plugin, "plugin.png", pluginmask) \
    X(folder, "folder.png", foldermask) \
    X(tools, "tools.png", toolsmask) \
    X(copyright, "copyright.png", copyrightmask) \
    X(quicktime, "quicktime.png", quicktimemask) \
    X(disk, "disk.png", diskmask) \
    X(copyrightmask, "copyrightmask.png", none) \
    X(diskmask, "diskmask.png", none) \
    X(foldermask, "foldermask.png", none) \
    X(indexmask, "indexmask.png", none) \
    X(pluginmask, "pluginmask.png", none) \
    X(quicktimemask, "quicktimemask.png", none) \
    X(toolsmask, "toolsmask.png", none)
// clang-format on

namespace InterfacePictures {

#define QP_DECLARE_PICTURE(name, file, mask) \
    namespace _x_##name {                    \
        QImage name();                       \
    }
QP_INTERFACE_PICTURES(QP_DECLARE_PICTURE)
#undef QP_DECLARE_PICTURE

// The picture of a file name of the table ("step3", "indexpic.png"); a null
// picture for a name the table does not hold.
QImage ByFileName(const QString& file);
// A picture with `mask` drawn into its alpha at (0, 0) (black opaque, white
// transparent); pixels outside the mask keep their alpha.
QImage WithMask(const QImage& picture, const QImage& mask);

}  // namespace InterfacePictures
