#pragma once

// The target language of lyrics translation, or none. Stored by its text ("pt-PT", "zh-Hans").

#include "api/Json.h"

#include <QString>
#include <optional>

namespace lirra {

enum class NullableLanguage { none, de, el, en, es, fr, hi, it, ja, ko, ptPT, ru, th, zhHans, zhHant, zhHK };

} // namespace lirra

template <>
struct lirra::json::EnumTable<lirra::NullableLanguage> {
    using E = lirra::NullableLanguage;
    static constexpr std::array values{
        std::pair{E::none, std::string_view("none")},       std::pair{E::de, std::string_view("de")},
        std::pair{E::el, std::string_view("el")},           std::pair{E::en, std::string_view("en")},
        std::pair{E::es, std::string_view("es")},           std::pair{E::fr, std::string_view("fr")},
        std::pair{E::hi, std::string_view("hi")},           std::pair{E::it, std::string_view("it")},
        std::pair{E::ja, std::string_view("ja")},           std::pair{E::ko, std::string_view("ko")},
        std::pair{E::ptPT, std::string_view("pt-PT")},      std::pair{E::ru, std::string_view("ru")},
        std::pair{E::th, std::string_view("th")},           std::pair{E::zhHans, std::string_view("zh-Hans")},
        std::pair{E::zhHant, std::string_view("zh-Hant")},  std::pair{E::zhHK, std::string_view("zh-HK")},
    };
};
