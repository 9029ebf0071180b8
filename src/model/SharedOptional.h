#pragma once

// An optional value kept on the heap and shared by every copy (it is never changed in place, only
// replaced), so a value without it costs one pointer instead of the whole record: a track of a
// long list carries no album value, and 50,000 such tracks would otherwise hold 50,000 empty
// album records. Reads and writes like std::optional, also in the JSON codec.

#include "api/Json.h"

#include <memory>
#include <optional>

namespace lirra {

template <typename T>
class SharedOptional
{
public:
    SharedOptional() = default;
    SharedOptional(std::nullopt_t) {}
    SharedOptional(T value) : m_value(std::make_shared<const T>(std::move(value))) {}
    SharedOptional(std::optional<T> value)
    {
        if (value)
            m_value = std::make_shared<const T>(std::move(*value));
    }

    void reset() { m_value.reset(); }
    bool has_value() const { return bool(m_value); }
    explicit operator bool() const { return has_value(); }
    const T &operator*() const { return *m_value; }
    const T *operator->() const { return m_value.get(); }
    const T &value() const
    {
        if (!m_value)
            throw std::bad_optional_access();
        return *m_value;
    }

    friend bool operator==(const SharedOptional &a, const SharedOptional &b)
    {
        return a.m_value == b.m_value || (a.m_value && b.m_value && *a.m_value == *b.m_value);
    }

private:
    std::shared_ptr<const T> m_value;
};

namespace json {
template <typename T>
struct IsOptional<SharedOptional<T>> : std::true_type {
    using Inner = T;
};
} // namespace json

} // namespace lirra
