/*
 * CommaLocale switches the C++ global locale, the C locale and Qt's default locale to comma
 * decimals for its lifetime, then puts them back in its destructor.
 */
#include "test_options_fixture.h"

#include "engine/ToolSupport.h"

namespace optionstest {

namespace {
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};
} // namespace

CommaLocale::CommaLocale()
    : m_saved(std::locale::global(std::locale(std::locale::classic(), new CommaDecimal))), m_savedQt(QLocale()) {
    if (!testtools::SetCommaLocale())
        ADD_FAILURE() << testtools::kCommaLocale << " is not installed: no comma-decimal C locale to test in";
    QLocale::setDefault(QLocale::German);
}

CommaLocale::~CommaLocale() {
    std::setlocale(LC_ALL, "C");
    std::locale::global(m_saved);
    QLocale::setDefault(m_savedQt);
}

} // namespace optionstest
