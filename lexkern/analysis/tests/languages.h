// The language numbers the handler tests run under.
#pragma once
#include <cstdint>

namespace qvx::lex::test {

inline constexpr uint16_t kAmerican = 6011, kBritish = 5997, kGerman = 4841, kFrench = 7011,
                          kItalian = 9771, kPortuguese = 16077, kBrazilian = 16072, kGreek = 5942,
                          kRussian = 17919;

}  // namespace qvx::lex::test
