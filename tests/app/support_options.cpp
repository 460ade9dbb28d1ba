#include "test_options_fixture.h"

namespace optionstest {

namespace {
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};
} // namespace

CommaLocale::CommaLocale()
    : m_saved(std::locale::global(std::locale(std::locale::classic(), new CommaDecimal))), m_savedQt(QLocale()) {
    german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    QLocale::setDefault(QLocale::German);
}

CommaLocale::~CommaLocale() {
    std::setlocale(LC_ALL, "C");
    std::locale::global(m_saved);
    QLocale::setDefault(m_savedQt);
}

} // namespace optionstest
