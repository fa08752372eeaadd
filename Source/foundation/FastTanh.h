#pragma once

#include "foundation/Simd.h"

namespace Qorv
{
// tanh(x) as a rational function (odd degree 13 over even degree 6, the form of Eigen's float tanh), within 4e-7 of
// the exact value everywhere. Past |x| = 7.9 the input is held there, where tanh is 1 to within float resolution,
// so the output never leaves [-1, 1]. A NaN stays NaN (min and max pass their second operand on). Free of branches
// and library calls, so the filter's drive stage costs a few multiplies per sample instead of the library's
// exponential. T is float or simd::Vec.
template <typename T> inline T fastTanh(T x) noexcept
{
    constexpr float limit = 7.90531110763549805f;
    const T c = simd::min(T(limit), simd::max(T(-limit), x));
    const T c2 = c * c;
    T p = T(-2.76076847742355e-16f);
    p = p * c2 + T(2.00018790482477e-13f);
    p = p * c2 + T(-8.60467152213735e-11f);
    p = p * c2 + T(5.12229709037114e-08f);
    p = p * c2 + T(1.48572235717979e-05f);
    p = p * c2 + T(6.37261928875436e-04f);
    p = p * c2 + T(4.89352455891786e-03f);
    T q = T(1.19825839466702e-06f);
    q = q * c2 + T(1.18534705686654e-04f);
    q = q * c2 + T(2.26843463243900e-03f);
    q = q * c2 + T(4.89352518554385e-03f);
    return c * p / q;
}
} // namespace Qorv
