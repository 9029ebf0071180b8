#pragma once

#include <QCoreApplication>

namespace lirra {

// Translation context of the library model's labels: ModelText::tr("Unknown"). The English text
// is the key and is shown as it stands when no translation is loaded.
class ModelText
{
    Q_DECLARE_TR_FUNCTIONS(ModelText)
};

// The fall-back label of an item without a name.
inline QString unknownLabel()
{
    return ModelText::tr("Unknown");
}

} // namespace lirra
