/*
 * Turns each row of two text tables into a function that looks its text up on every call.
 */
#include "texts/Constantes.h"

#include "texts/ConstantesTable.h"
#include "texts/Localized.h"

namespace Constantes {

// The row for none defines none(), with the key "Constantes.none".
#define QP_DEFINE_TEXT(name, defaultText) \
    QString name() { return texts::Localized(QStringLiteral("Constantes." #name), QStringLiteral(defaultText)); }
QP_CONSTANTES_TEXTS(QP_DEFINE_TEXT)
QP_WINDOW_TEXTS(QP_DEFINE_TEXT)
#undef QP_DEFINE_TEXT

}  // namespace Constantes
