#include "foundation/FastExp.h"

namespace Qorv
{
namespace
{
// 2^x for |x| <= 16 in double, by the compiler: 2^floor(x) exactly, times e^(f ln 2) for the fraction f by its
// Taylor series, whose terms fall below double resolution long before the last. Rounded to float it is the
// correctly rounded 2^x but for values within a hair of a rounding boundary.
constexpr double exp2AtCompileTime(double x) noexcept
{
    int whole = static_cast<int>(x);
    if (static_cast<double>(whole) > x)
        --whole;
    const double y = (x - whole) * 0.6931471805599453094172;
    double term = 1.0, sum = 1.0;
    for (int n = 1; n < 28; ++n)
    {
        term *= y / n;
        sum += term;
    }
    for (int k = 0; k < whole; ++k)
        sum *= 2.0;
    for (int k = 0; k > whole; --k)
        sum *= 0.5;
    return sum;
}

constexpr FastExp2Table buildFastExp2Table() noexcept
{
    FastExp2Table table{};
    for (int i = 0; i < fastExp2TableSize; ++i)
    {
        const float exponent =
            static_cast<float>(i) * (2.0f * fastExp2Range) / float(fastExp2TableSize - 1) - fastExp2Range;
        table[(size_t)i] = static_cast<float>(exp2AtCompileTime(exponent));
    }
    return table;
}
} // namespace

// constexpr: constant-initialised, never built at run time.
constexpr FastExp2Table fastExp2Table = buildFastExp2Table();

static_assert(fastExp2Table[0] == 1.0f / 65536.0f && fastExp2Table[fastExp2TableSize - 1] == 65536.0f);
} // namespace Qorv
