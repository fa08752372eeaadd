#pragma once

namespace Qorv
{
// tanh(x) as a rational function (odd degree 13 over even degree 6, the form of Eigen's float tanh), within 4e-7 of
// the exact value everywhere. Past |x| = 7.9 the input is held there, where tanh is 1 to within float resolution,
// so the output never leaves [-1, 1]. A NaN stays NaN. Free of branches and library calls, so the filter's drive
// stage costs a few multiplies per sample instead of the library's exponential.
inline float fastTanh(float x) noexcept
{
    constexpr float limit = 7.90531110763549805f;
    const float c = x > limit ? limit : (x < -limit ? -limit : x);
    const float c2 = c * c;
    float p = -2.76076847742355e-16f;
    p = p * c2 + 2.00018790482477e-13f;
    p = p * c2 - 8.60467152213735e-11f;
    p = p * c2 + 5.12229709037114e-08f;
    p = p * c2 + 1.48572235717979e-05f;
    p = p * c2 + 6.37261928875436e-04f;
    p = p * c2 + 4.89352455891786e-03f;
    float q = 1.19825839466702e-06f;
    q = q * c2 + 1.18534705686654e-04f;
    q = q * c2 + 2.26843463243900e-03f;
    q = q * c2 + 4.89352518554385e-03f;
    return c * p / q;
}
} // namespace Qorv
