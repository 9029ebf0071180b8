#include "LirraError.h"

#include <QCoreApplication>

namespace lirra {

QString errorText(const std::exception_ptr &error, const QString &fallback)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const Error &e) {
        return e.message();
    } catch (...) {
    }
    return fallback.isEmpty() ? QCoreApplication::translate("Error", "Something went wrong.") : fallback;
}

} // namespace lirra
