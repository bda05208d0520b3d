#pragma once
// Reading the "descriptions.plist" of a picture folder that is not the
// document's: key the file name, value its description. Read only: the
// list is never saved.
#include <QString>

#include <memory>

class plist;

namespace generator {

class Descriptions {
public:
    Descriptions();
    ~Descriptions();
    Descriptions(Descriptions&&) noexcept;
    Descriptions& operator=(Descriptions&&) noexcept;

    // Loads the list at `path`; a missing or unreadable file gives an empty
    // list.
    void Load(const QString& path);
    // The description stored under `fileName`; empty when there is none.
    QString DescriptionOf(const QString& fileName);

private:
    std::unique_ptr<plist> list_;
};

}  // namespace generator
