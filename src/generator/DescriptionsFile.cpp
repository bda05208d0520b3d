// The descriptions file of a picture folder.
#include "generator/DescriptionsFile.h"

#include "plist/plistFile.h"

namespace generator {

// Keeps one plist read from a path and looks up descriptions by file name in its root. The special
// members are defaulted here, where plist is a complete type, because the header's unique_ptr only
// sees a forward declaration.
Descriptions::Descriptions() = default;
Descriptions::~Descriptions() = default;
Descriptions::Descriptions(Descriptions&&) noexcept = default;
Descriptions& Descriptions::operator=(Descriptions&&) noexcept = default;

void Descriptions::Load(const QString& path)
{
    list_ = std::make_unique<plist>(path);
}

QString Descriptions::Report() const
{
    return list_ ? list_->LoadReport() : QString();
}

QString Descriptions::DescriptionOf(const QString& fileName)
{
    if (!list_ || !list_->root)
        return QString();
    return list_->root->GetString(fileName, QString());
}

}  // namespace generator
