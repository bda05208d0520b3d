#pragma once
// One item of a window toolbar (HIToolbar.h): made with an identifier (a
// new platform item, whose clicks reach its toolbar's holder as
// ItemClicked) or around the reference of an item that exists (creates
// nothing). Every property reads or writes the platform's item, except the
// two help tags, which the object also keeps.
//
// Pictures: SetImage takes a picture, SetImageFromFile a PNG file,
// SetImageFromIcon a system icon by creator and type ("macs", "tdel" is the
// toolbar's delete icon, the desktop's trash here). A picture becomes PNG
// bytes in memory, then a Quartz image the item shows; bytes that are no
// PNG picture set nothing and report nothing.
#include "framework/FolderItem.h"
#include "platform/mac/toolbar/HIToolbox.h"

#include <QImage>
#include <QString>

#include <memory>

class HIToolbar;

class HIToolbarItem {
public:
    explicit HIToolbarItem(const QString& identifier);
    explicit HIToolbarItem(hitoolbox::Ref reference);
    virtual ~HIToolbarItem() = default;

    virtual QString Identifier();
    virtual hitoolbox::Ref Handle() const { return pHandle; }
    virtual void HelpTag(const QString& text);
    virtual QString HelpTag() const { return pShortHelpTag; }
    virtual void Caption(const QString& text);
    virtual QString Caption();
    virtual bool Enabled() const;
    virtual void Enabled(bool enabled);
    virtual void LongHelpTag(const QString& text);
    virtual QString LongHelpTag() const { return pLongHelpTag; }
    virtual qint32 kAllowDuplicates() const { return 1 << 0; }
    virtual qint32 kCantBeRemoved() const { return 1 << 1; }
    virtual qint32 kAnchoredLeft() const { return 1 << 2; }
    virtual qint32 kSelected() const { return 1 << 7; }
    virtual bool CantBeRemoved();
    virtual void CantBeRemoved(bool value);
    virtual void AllowDuplicates(bool value);
    virtual bool AllowDuplicates();
    virtual bool AnchoredLeft();
    virtual void AnchoredLeft(bool value);
    virtual bool Selected();
    virtual void Selected(bool value);
    // The registered toolbar that holds the item; nullptr when none.
    virtual std::shared_ptr<HIToolbar> Toolbar() const;
    virtual QString CommandID();
    virtual void CommandID(const QString& code);
    virtual hitoolbox::Ref ToolbarHandle() const;
    virtual void SetImageFromIcon(const QString& creator, const QString& type);
    // Receives the status of every failed platform call; does nothing.
    virtual void HandleError(qint32 status);
    virtual void SetImage(const QImage& picture);
    virtual void SetImageFromFile(const framework::FolderItem& file);

private:
    void SetHelpTags();
    void ChangeAttributes(std::uint32_t set, std::uint32_t clear);
    std::uint32_t GetAttributes();
    bool InstallCarbonEventsHandler();
    void SetImageFromBytes(const QByteArray& png);

    QString pShortHelpTag;
    QString pLongHelpTag;
    hitoolbox::Ref pHandle = 0;
};
