#pragma once

// Shared by the libFuzzer harnesses: one QCoreApplication for the whole run, and the check that
// stops the run when a harness's rule is broken (libFuzzer then keeps the input).

#include <QByteArray>
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

namespace lirra::fuzz {

inline void startApplication(int *argc, char ***argv)
{
    // Never destroyed: libFuzzer ends the process from inside its loop, after which Qt's own
    // globals may already be gone.
    static QCoreApplication *app = nullptr;
    if (!app)
        app = new QCoreApplication(*argc, *argv);
}

[[noreturn]] inline void ruleBroken(const char *rule, const QByteArray &detail = {})
{
    std::fprintf(stderr, "rule broken: %s\n%s\n", rule, detail.constData());
    std::abort();
}

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

} // namespace lirra::fuzz

#define LIRRA_FUZZ_RULE(condition, rule, detail)                                                                 \
    do {                                                                                                         \
        if (!(condition))                                                                                        \
            ::lirra::fuzz::ruleBroken(rule, detail);                                                             \
    } while (false)

#define LIRRA_FUZZ_APPLICATION                                                                                   \
    extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)                                                 \
    {                                                                                                            \
        ::lirra::fuzz::startApplication(argc, argv);                                                             \
        return 0;                                                                                                \
    }
