#pragma once
// The table of the named interface texts: every name with its built-in
// default, in UTF-8. Constantes.cpp turns each row into its function and the
// keyed lookup reads the same rows, so a text is written down only once.
// Each row: X(name, default); the lookup key is "Constantes." followed by the name.

// clang-format off
#define QP_CONSTANTES_TEXTS(X) \
    X(AboutQuillary, "About Quillary Pro") \
    X(BorderText, "Thumbs' border") \
    X(ButtonSave, "Save") \
    X(CaptionBrightnessContrast, "Brightness & Contrast") \
    X(CaptionBW, "Black & White") \
    X(CaptionCancel, "Cancel") \
    X(CaptionCanvas, "Resize canvas") \
    X(CaptionCheckAll, "Check all") \
    X(CaptionCreate, "Create") \
    X(CaptionCrop, "Crop") \
    X(CaptionDescription, "Description") \
    X(CaptionDrawer, "Settings") \
    X(CaptionHorizontal, "Flip horizontally") \
    X(CaptionImage, "Image") \
    X(CaptionNext, "Next") \
    X(CaptionPreferences, "Preferences") \
    X(CaptionPrevious, "Previous") \
    X(CaptionResize, "Resize") \
    X(CaptionRestore, "Restore") \
    X(CaptionRotate270, "Rotate 270º") \
    X(CaptionRotate90, "Rotate 90º") \
    X(CaptionSave, "Save") \
    X(CaptionSelect, "Select") \
    X(CaptionSepia, "Sepia") \
    X(CaptionSlideshow, "Pase de imágenes") \
    X(CaptionUncheckAll, "Uncheck all") \
    X(CaptionVertical, "Flip vertical") \
    X(CaptionView, "View") \
    X(CaptionZoom, "Zoom") \
    X(ClearHistory, "Clear history") \
    X(Columns, "Nombre de colonnes") \
    X(Erreur68K, "Your macintosh has a 68K processor. Quillary Pro doesn't run on your mac.") \
    X(ErreurAucunDossierSelectionne, "You can not save your document, no images folder has been selected.") \
    X(ErreurDiskDeleteProtected, "Some files could not be deleted.  The destination folder/disk could be write protected.") \
    X(ErreurDiskWriteProtected, "The document could not be saved.  The destination disk could be full or write protected.") \
    X(ErreurEmptyCopyright, "To use this function, you need to type a copyright in the preferences dialog") \
    X(ErreurLongFileNames, "The thumbnails could not be generated, their names would be too long. Try to rename the images and retry.") \
    X(ErreurNil, "A null error has occurred, it is usually caused by one or more corrupted files or renamed files or folder. If the problem persists, please contact support@tervane.com.") \
    X(ErreurNoFile, "The specified file does not exist!") \
    X(ErreurOutOfBounds, "One or more parameters seem to be incoherent, sorry but the document could not be recovered.") \
    X(ErreurQuicktime, "Your Quicktime version is old.") \
    X(ErreurQuicktimeExplanation, "Quillary needs Quicktime to work correctly. The application will now quit!") \
    X(ErreurQuicktimeMessage, "Quicktime is not present on this machine or is returning an error, please make sure it is correctly installed.") \
    X(ErreurQuicktimeVersionExplanation, "The minimum version of Quicktime should be 7.0 and yours is : ") \
    X(ErreurReadPrefs, "A problem occured while reading the prefs file, trash it and try again.") \
    X(ErreurSameImagesThumbs, "Images and thumbnails can not have the same names and paths, please check your settings") \
    X(ErreurType, "An error has occured") \
    X(ErreurUnableCreateFile, "Impossible to create files at the specified location, the destination disk could be full or write protected or some files already exist and are in use. Try to correct the problem and try again.") \
    X(ErreurWritePrefs, "An error occured while writing the prefs file, trash it and try again.") \
    X(PictureUnreadable, "%1 could not be read as a picture.") \
    X(PictureNotRead, "%1 could not be read (%2).") \
    X(IconsKept, "These files kept their icon:") \
    X(MovieLeftOut, "These pictures are not in the movie:") \
    X(esse, "s") \
    X(EventDescription, "The document has been read correctly") \
    X(EventTitle, "Open complete") \
    X(explicit13, "Title size") \
    X(explicit14, "Title Font") \
    X(extension, "Extension") \
    X(FileCopy, " copy") \
    X(filetype, "Mac Type") \
    X(FullHelpBackspace, "Backspace : Previous image") \
    X(FullHelpF, "F : Full size zoom") \
    X(FullHelpFive, "5 : Actual size") \
    X(FullHelpHelp, "H : Shows and hides this help") \
    X(FullHelpPause, "P : Starts and pauses the slideshow") \
    X(FullHelpRotateClockwise, "R : Rotate clockwise") \
    X(FullHelpRotateCounterclockwise, "Alt R : Rotate counterclockwise") \
    X(FullHelpSpace, "Space : Next image") \
    X(FullHelpZoomIn, "+ : Zoom in") \
    X(FullHelpZoomOut, "- : Zoom out") \
    X(haut, "Height") \
    X(HelpBevelBW, "Convert to a grayscale image") \
    X(HelpBevelCancel, "Cancel the current modifications") \
    X(HelpBevelCheckAll, "Check all images") \
    X(HelpBevelContrastBrightness, "Change contrast and brightness for the current image") \
    X(HelpBevelCrop, "Crop the current image") \
    X(HelpBevelDiaporama, "Launch the slideshow (alt-click : Automatic slideshow)") \
    X(HelpBevelFlipHorizontal, "Flip the current image horizontally") \
    X(HelpBevelFlipVertical, "Flip the image vertically") \
    X(HelpBevelNext, "Next image") \
    X(HelpBevelPrevious, "Previous image") \
    X(HelpBevelRemove, "Send the current image to trash") \
    X(HelpBevelResize, "Resize the current image") \
    X(HelpBevelResizeCanvas, "Resize the canvas") \
    X(HelpBevelRevertFromOriginal, "Revert original") \
    X(HelpBevelRotateClockwise, "Rotate the current image 90° clockwise (alt-click : counter-clockwise)") \
    X(HelpBevelRotateCounterClockwise, "") \
    X(HelpBevelSave, "Save the modifications") \
    X(HelpBevelSepia, "Convert to a sepia image") \
    X(HelpBevelUncheckAll, "Uncheck all the images") \
    X(HelpBevelZoom, "Open the zoom window") \
    X(HelpCreateIndexHtml, "Create web pages") \
    X(HelpMakeThumbs, "Generate the thumbs only") \
    X(HelpOpenDocument, "Please select the Quillary document you wish to open") \
    X(HelpPrefs, "Open the preferences dialog") \
    X(HelpReload, "Reload the current folder") \
    X(HelpRemoveSettings, "Send the settings template to the trash") \
    X(HelpSaveDocument, "Please choose the name and location of the Quillary document you wish to save") \
    X(HelpSaveSettings, "Save the settings template") \
    X(HelpSelectOrigin, "Select a folder that contains images") \
    X(HelpSettings, "Show/hide the Settings window") \
    X(HelpShowPages, "View the created pages") \
    X(LangOctet, "bytes") \
    X(larg, "Width") \
    X(max, "max") \
    X(MenuBringAllToFront, "Bring all to front") \
    X(MenuMinimize, "Minimize") \
    X(MenuNoneOpen, "None") \
    X(MenuWindow, "Window") \
    X(NoHistory, "No History") \
    X(Non, "No") \
    X(none, "<none>") \
    X(OpenRecent, "Open recent") \
    X(Oui, "Yes") \
    X(Pourcentage, "Percentage") \
    X(PrecedentHTML, "Previous") \
    X(QuicktimeExport, "Quicktime export") \
    X(rename, "Rename images") \
    X(savemessage, "Your document is not saved") \
    X(selectbrowser, "Select the generated html file's type") \
    X(SelectThumbProg, "Select the generated images's type") \
    X(ShowThumbsInTable, "Show thumbs in a table") \
    X(SlideShowHTML, "Slideshow") \
    X(StaticAddCopyright, "Add Copyright to the images") \
    X(StaticAddIcons, "Create image's icons") \
    X(StaticBackground, "Background") \
    X(StaticBothLinks, "Both") \
    X(StaticChangeSize, "Resize image") \
    X(StaticColorCopyright, "Copyright color") \
    X(StaticColorLinkActif, "Active links") \
    X(StaticContrastBrightness, "Contrast and brightness") \
    X(StaticCopyright, "Copyright to insert") \
    X(StaticCopyrightPicture, "Image copyright") \
    X(StaticCopyrightTransparency, "Transparency") \
    X(StaticCreatorType, "Change creator") \
    X(StaticCropImage, "Crop image") \
    X(StaticCurrentImage, "Current Image") \
    X(StaticEntete, "Header") \
    X(StaticFavorites, "Favorites") \
    X(StaticFiles, "Files") \
    X(StaticFolderIs, "Folder : ") \
    X(StaticFontCopyright, "Font") \
    X(StaticHTML, "Paste text as HTML code") \
    X(StaticHTMLBackAsBannerBack, "Use HTML background as banner's") \
    X(StaticIcons, "Icons") \
    X(StaticImageResize, "Resize all images while creating pages (as in Tools tab)") \
    X(StaticInsertAsBanner, "Insert text as banner") \
    X(StaticLimitImagePage, "Limit the number of images per page") \
    X(StaticLinksBas, "After image") \
    X(StaticLinksHaut, "Before image") \
    X(StaticLinksInImageHTML, "Navigation links") \
    X(StaticLinksOnImages, "Link from image") \
    X(StaticLinkToHome, "To index") \
    X(StaticLinkToImage, "To image") \
    X(StaticLinkToNext, "To next") \
    X(StaticLinkToOriginal, "To original") \
    X(StaticLinkToPersonnalized, "Custom link") \
    X(StaticLinkToPrevious, "To previous") \
    X(StaticmagesAsIndex, "Use the same for the images.html pages") \
    X(StaticMetaContent, "Description") \
    X(StaticMetaKeywords, "Keywords") \
    X(StaticMetaKeywordsRemarque, "Comma separated") \
    X(StaticNone, "None") \
    X(StaticPageTitle, "Pages title") \
    X(StaticPiedPage, "Footer") \
    X(StaticPositionCopyright, "Position") \
    X(StaticPutImagesInASP, "Create an ASP page for the images") \
    X(StaticPutImagesInHTML, "Create an HTML page per image") \
    X(StaticPutImagesInNone, "Thumbs link directly to images") \
    X(StaticPutImagesInPHP, "Crear una página PHP por las imágenes") \
    X(StaticPutInLightbox, "Create lightbox overlay browsing script") \
    X(StaticPutInLightbox2, "Create lightbox 2 overlay browsing script") \
    X(StaticQuicktimeDuration, "Duration") \
    X(StaticQuicktimeFramePerEffect, "Frame per effect") \
    X(StaticRemoveIcons, "Remove icons") \
    X(StaticResizeAllImages, "Resize") \
    X(StaticRestoreAllImages, "Restore all originals") \
    X(StaticSaveModifiedImage, "Do you want to save changes to ") \
    X(StaticSaveThisDoc, "Do you want to save the document ") \
    X(StaticSettingsCopyright, "Copyright") \
    X(StaticSettingsFolders, "Folders") \
    X(StaticSettingsHTML, "HTML…") \
    X(StaticSettingsImage, "Image") \
    X(StaticSettingsIndex, "Index") \
    X(StaticSettingsMisc, "Tools") \
    X(StaticSettingsPlugins, "Plugins") \
    X(StaticSettingsQuicktime, "Quicktime") \
    X(StaticSettingsThumbnails, "Thumbnails") \
    X(StaticSizeCopyright, "Font size") \
    X(StaticSupport, "Put an icon \"Made with Quillary\" in each index") \
    X(StaticTexte, "Text") \
    X(StaticTextSize, "Thumbs size") \
    X(StaticTitleBackgroundColor, "Banner background color") \
    X(StaticTitleColor, "Title color") \
    X(StaticUnVisited, "Unvisited links") \
    X(StaticVisited, "Visited links") \
    X(subdir, "Html files") \
    X(SuivantHTML, "Next") \
    X(TextAddToFavorites, "Add this folder to the favorites") \
    X(TextAlwaysSaveQLPDocuments, "Always ask to save Quillary documents") \
    X(TextAlwaysSaveWithoutPrompting, "Always save modified images without prompting") \
    X(TextAttentionDisableBackup, "You are about disabling the original images backup. Are you sure you want to do this ?") \
    X(TextAttentionDoNotAskToSaveDocuments, "You are disabling prompting to save Quillary documents, doing so you will loose specific settings such as descriptions. Are you sure you want to do that?") \
    X(TextAttentionEnableAutomaticSave, "You are about to enable automatic images saving and you will not be able to undo your work without going back to your originals folder (if you did not disable automatic backup). Are you sure you want to do that ?") \
    X(TextAutomaticDiaporamaPeriod, "Automatic slideshow period") \
    X(TextBackPlane, "Backplane") \
    X(TextBackupFolder, "Backup") \
    X(TextBackupMyOriginals, "Always backup the original images when modified") \
    X(TextBGFixed, "Watermark backplane") \
    X(TextBrightness, "Brightness") \
    X(TextCellPadding, "Cell padding") \
    X(TextCellSpacing, "Cell spacing") \
    X(TextClose, "Close") \
    X(TextContrast, "Contrast") \
    X(TextCopy, "Copy") \
    X(TextCustomSettings, "Custom") \
    X(TextCut, "Cut") \
    X(TextDefaultSettings, "Default") \
    X(TextDiaporama, "Slideshow") \
    X(TextDoNotShowAgainAssistant, "Do not show again the wizard at startup") \
    X(TextDoNotShowAgainAssistantPrefs, "Do not show again the wizard at startup") \
    X(TextDoNotShowFullscreenHelp, "Do not show help in Full screen mode") \
    X(TextEdit, "Edit") \
    X(TextExplainCustomLink, "Custom link url") \
    X(TextExternalPlugin, "Plugins") \
    X(TextFile, "File") \
    X(TextFiles, "Files") \
    X(TextFinish, "Finish") \
    X(TextFitifBigger, "Bigger images") \
    X(TextFitifSmaller, "Smaller images") \
    X(TextFloatSettings, "Document parameters") \
    X(TextFrame, "Frame") \
    X(TextHeadHeaderFooter, "HEAD, header and footer") \
    X(TextHome, "Home") \
    X(TextHTMLColors, "HTML colors") \
    X(TextHTMLSlideShowDelay, "Seconds per image") \
    X(TextImageHTML, "Images' HTML pages options") \
    X(TextImageQuality, "Quality") \
    X(TextImageQualitySave, "Modified images' quality") \
    X(TextImageResize, "Resize images") \
    X(TextImagesBorder, "Image's border") \
    X(TextImagesExtensions, "Select the files extensions you want to work with") \
    X(TextImageSlideshow, "HTML Slideshow") \
    X(TextImagesTypes, "Select the file types you want to work with") \
    X(TextIncludeInImage, "Include in image(s).html") \
    X(TextIncludeInIndex, "Include in index page(s)") \
    X(TextIndexFolder, "Index file(s)") \
    X(TextIndexName, "Index page name") \
    X(TextInsertTextWhenNoImage, "Insert text links (previous, next, index) only when no image is selected") \
    X(TextMakeSlideshow, "Make an HTML slideshow") \
    X(TextMakeThisDesktopPicture, "Use this picture as a desktop picture") \
    X(TextNameSettings, "Type the desired settings template name") \
    X(TextNew, "New") \
    X(TextNext, "Next >") \
    X(TextNextPrevious, "Next/Previous") \
    X(TextNumChiffres, "Number of digits to rename images") \
    X(TextOpen, "Open") \
    X(TextOpenLinkBlank, "New window (HTML)") \
    X(TextOpenLinkblankJAVAScript, "New window (JAVASCRIPT)") \
    X(TextOpenLinkSelf, "Same window") \
    X(TextPaste, "Paste") \
    X(TextPaused, "Pause") \
    X(TextPersoFolders, "Custom folders") \
    X(TextPictsFolder, "Pictures") \
    X(TextPopupMenuThumbsPrefix, "Add at the beginning of thumbs names") \
    X(TextPopupMenuThumbsSuffix, "Add at the end of thumbnails names") \
    X(TextPosDown, "Bottom") \
    X(TextPosInTable, "Position in table") \
    X(TextPosMiddle, "Middle") \
    X(TextPosUp, "Top") \
    X(TextPrefTabErrors, "Alerts") \
    X(TextPrefTabGeneral, "General") \
    X(TextPreviewWindow, "HTML preview") \
    X(TextPrevious, "< Previous") \
    X(TextPutDescription, "Descriptions") \
    X(TextPutFileSize, "Files sizes") \
    X(TextPutImagesDimension, "Dimensions") \
    X(TextPutImagesName, "File names") \
    X(TextQualityBest, "Best") \
    X(TextQualityHigh, "High") \
    X(TextQualityLeast, "Least") \
    X(TextQualityLow, "Low") \
    X(TextQualityMiddle, "Middle") \
    X(TextQuit, "Quit") \
    X(TextRemoveFromFavorites, "Remove this folder from the favorites") \
    X(TextRenameThisFolder, "Rename this folder") \
    X(TextRevealInFinder, "Reveal in finder") \
    X(TextSave, "Save") \
    X(TextSaveAs, "Save As…") \
    X(TextSelect, "Select") \
    X(TextSelectFolder, "Select the folder for") \
    X(TextSelectThisFolder, "Select this folder") \
    X(TextSettingsFileAlreadyExist, "The settings template already exists, would you like to replace it?") \
    X(TextShowDiaporama100pourcent, "Original size") \
    X(TextShowDiaporamaFitToScreen, "Fit to screen") \
    X(TextSizeConst, "Tamaño") \
    X(TextSkippedFolder, "Skipped Images") \
    X(TextSlideShowZoom, "Images presentation") \
    X(TextStartNumChiffres, "Start numbering with") \
    X(TextStartup00, "Thank you for giving Quillary Pro a try.") \
    X(TextStartup01, "This wizard will present you the first steps you have to follow to produce your web pages.") \
    X(TextStartup10, "Start by selecting the images and/or movies folder that you want to publish on the web.") \
    X(TextStartup11, "It will be possible then, to correct these images, rotate them or flip them.") \
    X(TextStartup12, "It will also be possible to remove some of them or simply uncheck them.") \
    X(TextStartup20, "The next step is to produce the web pages and all related files as banners, logos, buttons ...") \
    X(TextStartup21, "You have to simply click on this button. If you want more control on what appearance they should have, you can tune Quillary Pro in the settings.") \
    X(TextStartup30, "You're done!") \
    X(TextStartup31, "To view the result, just click the browser button.") \
    X(TextStartup32, "For sure, Quillary Pro's options and possibilities are numerous. This wizard is not meant to show them all. Take the time to discover them to appreciate its power and flexibilty.") \
    X(TextStartupWindowTitle, "Quillary Pro Assistant") \
    X(TextStringHome, "Home links text") \
    X(TextStringNext, "Next links text") \
    X(TextStringPrevious, "Previous links text") \
    X(TextStringsCustomization, "Custom link texts") \
    X(TextStringSlideshow, "Slideshow link text") \
    X(TextTableBorder, "Table border") \
    X(TextThumbsOptions, "Thumbs' options") \
    X(TextThumbsTable, "Thumbs' table options") \
    X(TextTitleBanner, "Title / Banner") \
    X(TextUnableDelete, "It was impossible to delete the selected file,  the trash probably contains a file with the same name, empty the trash or delete the file in the finder.") \
    X(TextUndo, "Cancel") \
    X(TextUnreadable, "This file is corrupted") \
    X(TextUntitledDoc, "Untitled") \
    X(TextView, "View") \
    X(TextViewCustomize, "Customize toolbar") \
    X(TextWhereCopyrightDownLeft, "Down left") \
    X(TextWhereCopyrightDownMiddle, "Down middle") \
    X(TextWhereCopyrightDownRight, "Down right") \
    X(TextWhereCopyrightMiddleMiddle, "Center of image") \
    X(TextWhereCopyrightUpLeft, "Up left") \
    X(TextWhereCopyrightUpMiddle, "Up Middle") \
    X(TextWhereCopyrightUpRight, "Up Right") \
    X(TextWhereOpen, "Open links in") \
    X(TimedSlideshow, "Automatic Slideshow") \
    X(Titre, "Page title") \
    X(TitrePrefs, "Preferences") \

// Texts of the program's own windows on Linux (the toolbar's customization
// sheet and its standard items): X(name, default), keyed like the above.
#define QP_WINDOW_TEXTS(X) \
    X(SheetOK, "OK") \
    X(SheetPixels, "pixels") \
    X(SheetResetToZero, "Back to 0") \
    X(SheetAnchorTopLeft, "Keep the top left") \
    X(SheetAnchorTop, "Keep the top") \
    X(SheetAnchorTopRight, "Keep the top right") \
    X(SheetAnchorLeft, "Keep the left") \
    X(SheetAnchorCentre, "Keep the centre") \
    X(SheetAnchorRight, "Keep the right") \
    X(SheetAnchorBottomLeft, "Keep the bottom left") \
    X(SheetAnchorBottom, "Keep the bottom") \
    X(SheetAnchorBottomRight, "Keep the bottom right") \
    X(ToolbarCustomizeTitle, "Customize Toolbar") \
    X(ToolbarAvailableItems, "Items you can add") \
    X(ToolbarCurrentItems, "Items in the toolbar") \
    X(ToolbarAdd, "Add") \
    X(ToolbarRemove, "Remove") \
    X(ToolbarMoveUp, "Move up") \
    X(ToolbarMoveDown, "Move down") \
    X(ToolbarDefaultSet, "Use the default set") \
    X(ToolbarShow, "Show") \
    X(ToolbarIconAndText, "Icon & Text") \
    X(ToolbarIconOnly, "Icon Only") \
    X(ToolbarTextOnly, "Text Only") \
    X(ToolbarSmallSize, "Use small size") \
    X(ToolbarDone, "Done") \
    X(ToolbarSeparator, "Separator") \
    X(ToolbarSpace, "Space") \
    X(ToolbarFlexibleSpace, "Flexible Space") \
    X(ToolbarCustomize, "Customize") \
    X(ToolbarMoreItems, "More toolbar items") \
    X(SizeOk, "OK") \
    X(SizePixels, "pixels") \
    X(SizeKeepProportions, "Keep proportions") \
    X(EditorOk, "Ok") \
    X(ZoomWindowTitle, "zoom x") \
    X(ZoomWindowPicture, "Magnified picture") \
    X(FullPreviewTitle, "Preview") \
    X(FullPreviewPicture, "Picture") \
    X(FullPreviewMovie, "Movie") \
    X(FullPreviewCaption, "Caption") \
    X(FullPreviewHelp, "Help") \
    X(PrefsDefaultBrowser, "Default web browser") \
    X(PrefsDefaultPictureProgram, "Default picture viewer") \
    X(PrefsContentType, "Content") \
    X(MainPictureList, "Pictures of the gallery") \
    X(MainPreviewArea, "Preview of the picture") \
    X(MainMoviePlayer, "Movie") \
    X(MainSoundPlayer, "Sound of the picture") \
    X(MainProgress, "Progress") \
    X(PlayerPlay, "Play") \
    X(PlayerPause, "Pause") \
    X(PlayerPosition, "Position") \
    X(DrawerSettingsTemplate, "Settings template") \
    X(TemplateNameRefused, "This name cannot be given to a settings template.") \
    X(TemplateNameDots, "\".\" and \"..\" name folders, never a file.") \
    X(TemplateNameSlash, "A name cannot hold a \"/\": it would lead into another folder.") \
    X(TemplateNameHidden, "A name cannot begin with a dot: the file would be hidden, and the list would never show it.") \
    X(TemplateNameControl, "A name cannot hold a control character (a tab, a line end...) nor one that turns the direction of the text around.") \
    X(TemplateNameTooLong, "The name is too long for a file name: 251 bytes at most, fewer letters where they carry accents or come from other scripts.") \
    X(TemplateNameReserved, "The list always shows a row of this name: a template named so would show as a second one.") \
    X(OpenRefusedNotDocument, "This file is not a Quillary Pro gallery document; it was not opened:") \
    X(OpenRefusedUnknownFile, "Quillary Pro opens gallery documents, folders, and the pictures and movies of a folder; this file is none of them, and it was not opened:") \
    X(MenuHelp, "Help") \
    X(MenuHelpBook, "Quillary Pro Help") \
    X(HelpNotShown, "The help could not be shown: no web browser could be started. Its first page is:") \

// Texts of the jobs' completion notices, keyed by class name and function:
// Y(key, default).
#define QP_JOB_TEXTS(Y) \
    Y("ReadOrigin.EventTitle", "Open complete") \
    Y("ReadOrigin.EventDescription", "The folder has been read correctly") \
    Y("MakeAllHTML.EventTitle", "All pages created") \
    Y("MakeAllHTML.EventDescription", "All pages were created successfully") \
    Y("MakeAllHTML.EventTitleResize", "Images resized") \
    Y("MakeAllHTML.EventDescriptionResize", "The images were resized successfully") \
    Y("MakeMini.EventTitle", "Thumbs were created") \
    Y("MakeMini.EventDescription", "The thumbs were created successfully.") \
    Y("ResizeImages.EventTitle", "Images resized") \
    Y("ResizeImages.EventDescription", "The images were resized successfully") \
    Y("RestoreAllImages.EventTitle", "Originals restored") \
    Y("RestoreAllImages.EventDescription", "All originals were restored successfully") \
    Y("ChangeNameImages.EventTitle", "Images renamed") \
    Y("ChangeNameImages.EventDescription", "The images were renamed successfully") \
    Y("ModifyCreator.EventTitle", "Creators changed") \
    Y("ModifyCreator.EventDescription", "The images creators' were changed successfully") \
    Y("MakeMovie.EventTitle", "Movie created") \
    Y("MakeMovie.EventDescription", "The movie was created successfully") \
    Y("MakeIconsNew.EventTitle", "Icons created") \
    Y("MakeIconsNew.EventDescription", "The icons were created successfully") \
    Y("EraseIcons.EventTitle", "Icons cleared") \
    Y("EraseIcons.EventDescription", "The icons were erased successfully") \
    Y("MakeCopyright.EventTitle", "Copyrights inserted") \
    Y("MakeCopyright.EventDescription", "The copyrights were successfully inserted into the images")

// clang-format on
