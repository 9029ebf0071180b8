#pragma once

#include "TestSupport.h"

#include <QObject>
#include <functional>
#include <vector>

namespace lirra::test {

struct Registration {
    const char *name;
    std::function<QObject *()> make;
};

std::vector<Registration> &registry();

template <typename T>
struct Registrar {
    explicit Registrar(const char *name) { registry().push_back({name, [] { return new T; }}); }
};

} // namespace lirra::test

// Registers a Qt Test class with the folder's test executable; the class is then a CTest entry of
// its own, "<exe>.<Name>". Run one class with "<exe> -class Name [qtest args]".
#define LIRRA_TEST_CLASS(Class) \
    static ::lirra::test::Registrar<Class> lirraTestRegistrar_##Class(#Class);
