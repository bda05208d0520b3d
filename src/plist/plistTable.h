#pragma once
// The key table of a property-list node: texts to values, enumerated in the
// order in which they were first stored. Keys are compared exactly, or, when
// the table is set to, without regard to letter case: a key then keeps the
// spelling it was first stored with.
#include <QHash>
#include <QString>
#include <QStringList>

template <typename V>
class plistTable {
public:
    bool HasKey(const QString& key) const { return map_.contains(Fold(key)); }

    // The value stored under `key`, or `fallback` when there is none.
    V Value(const QString& key, const V& fallback = V()) const {
        auto it = map_.constFind(Fold(key));
        return it == map_.constEnd() ? fallback : it.value();
    }

    // Stores `value` under `key`; an existing key keeps its place and spelling.
    void SetValue(const QString& key, const V& value) {
        const QString folded = Fold(key);
        auto it = map_.find(folded);
        if (it == map_.end()) {
            map_.insert(folded, value);
            order_.append(key);
        } else {
            it.value() = value;
        }
    }

    // Removes `key` when present.
    void Remove(const QString& key) {
        const QString folded = Fold(key);
        if (map_.remove(folded) == 0) return;
        for (qsizetype i = order_.size() - 1; i >= 0; --i) {
            if (Fold(order_.at(i)) == folded) {
                order_.removeAt(i);
                break;
            }
        }
    }

    // The key at `position` (0 to Count() - 1) in enumeration order.
    QString Key(int position) const {
        return position >= 0 && position < order_.size() ? order_.at(position) : QString();
    }
    int Count() const { return static_cast<int>(order_.size()); }
    const QStringList& Keys() const { return order_; }
    void Clear() {
        map_.clear();
        order_.clear();
    }

    // Whether letter case is ignored when keys are compared; the keys held
    // are compared again the new way (the first of those that become one
    // keeps its place and its value).
    bool IgnoresCase() const { return ignoreCase_; }
    void IgnoreCase(bool ignore) {
        if (ignore == ignoreCase_) return;
        plistTable rebuilt;
        rebuilt.ignoreCase_ = ignore;
        for (const QString& key : order_)
            if (!rebuilt.HasKey(key)) rebuilt.SetValue(key, Value(key));
        *this = std::move(rebuilt);
    }
    // Whether two keys are the same key here, and the form a key is looked
    // up by.
    bool SameKey(const QString& a, const QString& b) const {
        return ignoreCase_ ? a.compare(b, Qt::CaseInsensitive) == 0 : a == b;
    }
    QString Fold(const QString& key) const { return ignoreCase_ ? key.toCaseFolded() : key; }

private:
    QHash<QString, V> map_;
    QStringList order_;
    bool ignoreCase_ = false;
};
