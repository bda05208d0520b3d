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
    // list, a file cut short the descriptions before the cut.
    void Load(const QString& path);
    // What the user is told of a file that could not be read whole; empty
    // when it was (or there is none).
    QString Report() const;
    // The description stored under `fileName`; empty when there is none.
    QString DescriptionOf(const QString& fileName);

private:
    std::unique_ptr<plist> list_;
};

}  // namespace generator
