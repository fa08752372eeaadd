/*
 * Fills a table of 2^x at evenly spaced exponents: entry 0 is at -fastExp2Range and the last entry
 * is at +fastExp2Range.
 */
#include "core/foundation/FastExp.h"

namespace Qorv
{
FastExp2Table buildFastExp2Table() noexcept
{
    FastExp2Table table{};
    for (int i = 0; i < fastExp2TableSize; ++i)
    {
        const float exponent =
            static_cast<float>(i) * (2.0f * fastExp2Range) / float(fastExp2TableSize - 1) - fastExp2Range;
        table[(size_t)i] = std::exp2(exponent);
    }
    return table;
}
} // namespace Qorv
