#pragma once
// The key table of a property-list node: texts to values, keys compared
// without regard to letter case, enumerated in the order in which they were
// first stored. A key keeps the spelling it was first stored with.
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

private:
    static QString Fold(const QString& key) { return key.toCaseFolded(); }

    QHash<QString, V> map_;
    QStringList order_;
};
