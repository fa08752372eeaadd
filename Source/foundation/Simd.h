#pragma once

#include <cmath>
#include <cstdint>
#include <type_traits>

// The engine's one vector layer. A law is written once, as a template over its lane type: float for one value,
// simd::Vec for `width` values side by side. Every primitive below exists for both and gives the same result lane
// by lane (the same IEEE operations in the same order; min and max return their second operand when either is NaN,
// as the SSE instructions do), so a vector path and its scalar tail can never drift apart.
//
// The vector is xsimd's SSE2 batch. A build with QORV_FORCE_SCALAR (and any processor without SSE2) gets a plain
// struct of floats behind the same interface instead, so that the laws can be checked without a vector instruction.
// Both have the same size and alignment, so nothing that holds a vector changes its layout between the two.
#if !defined(QORV_FORCE_SCALAR) || !QORV_FORCE_SCALAR
#if defined(__SSE2__) || defined(_M_X64)
#define QORV_SIMD_SSE2 1
#endif
#endif

#if defined(QORV_SIMD_SSE2)
#include <xsimd/xsimd.hpp>
#endif

namespace Qorv::simd
{
#if defined(QORV_SIMD_SSE2)
using Vec = xsimd::batch<float, xsimd::sse2>;
using Ints = xsimd::batch<std::int32_t, xsimd::sse2>;
#else
// `width` values of T side by side, lane by lane in plain C++.
template <typename T> struct alignas(16) Lanes
{
    static constexpr int size = 4;
    using batch_bool_type = Lanes<bool>;
    T v[size];

    Lanes() = default;
    Lanes(T x) noexcept
    {
        for (auto& e : v)
            e = x;
    }
    Lanes(T a, T b, T c, T d) noexcept : v{a, b, c, d} {}

    template <typename F> static Lanes map(F f) noexcept
    {
        Lanes r;
        for (int i = 0; i < size; ++i)
            r.v[i] = f(i);
        return r;
    }
    friend Lanes operator+(const Lanes& a, const Lanes& b) noexcept
    {
        return map([&](int i) { return a.v[i] + b.v[i]; });
    }
    friend Lanes operator-(const Lanes& a, const Lanes& b) noexcept
    {
        return map([&](int i) { return a.v[i] - b.v[i]; });
    }
    friend Lanes operator*(const Lanes& a, const Lanes& b) noexcept
    {
        return map([&](int i) { return a.v[i] * b.v[i]; });
    }
    friend Lanes operator/(const Lanes& a, const Lanes& b) noexcept
    {
        return map([&](int i) { return a.v[i] / b.v[i]; });
    }
    friend Lanes operator&(const Lanes& a, const Lanes& b) noexcept
    {
        return map([&](int i) { return a.v[i] && b.v[i]; });
    }
    friend Lanes operator|(const Lanes& a, const Lanes& b) noexcept
    {
        return map([&](int i) { return a.v[i] || b.v[i]; });
    }
    Lanes operator-() const noexcept
    {
        return map([this](int i) { return -v[i]; });
    }
    Lanes& operator+=(const Lanes& b) noexcept { return *this = *this + b; }
    Lanes& operator-=(const Lanes& b) noexcept { return *this = *this - b; }
    Lanes& operator*=(const Lanes& b) noexcept { return *this = *this * b; }

    template <typename F> static Lanes<bool> compare(F f) noexcept
    {
        Lanes<bool> r;
        for (int i = 0; i < size; ++i)
            r.v[i] = f(i);
        return r;
    }
    friend Lanes<bool> operator<(const Lanes& a, const Lanes& b) noexcept
    {
        return compare([&](int i) { return a.v[i] < b.v[i]; });
    }
    friend Lanes<bool> operator>(const Lanes& a, const Lanes& b) noexcept
    {
        return compare([&](int i) { return a.v[i] > b.v[i]; });
    }
    friend Lanes<bool> operator<=(const Lanes& a, const Lanes& b) noexcept
    {
        return compare([&](int i) { return a.v[i] <= b.v[i]; });
    }
    friend Lanes<bool> operator>=(const Lanes& a, const Lanes& b) noexcept
    {
        return compare([&](int i) { return a.v[i] >= b.v[i]; });
    }
};
using Vec = Lanes<float>;
using Ints = Lanes<std::int32_t>;
#endif

using Mask = Vec::batch_bool_type;
using IntMask = Ints::batch_bool_type;

// Whether Vec is made of SSE2 instructions (false in a QORV_FORCE_SCALAR build).
#if defined(QORV_SIMD_SSE2)
constexpr bool usesSse2 = true;
#else
constexpr bool usesSse2 = false;
#endif

// The vector width: every loop that steps by it and every array that holds whole vectors derives from this.
constexpr int width = (int)Vec::size;
static_assert(width == 4 && sizeof(Vec) == 16 && alignof(Vec) == 16, "both vector forms share one layout");

// Whether T holds several lanes (a law may pick the cheaper of two equal ways for each).
template <typename T> constexpr bool isVector = std::is_same_v<T, Vec>;

//==============================================================================
// Both lane types.

inline float select(bool condition, float a, float b) noexcept
{
    return condition ? a : b;
}
// a where the mask is set, else 0.
inline float selectOrZero(bool condition, float a) noexcept
{
    return condition ? a : 0.0f;
}
// The SSE semantics: the second operand when either is NaN.
inline float min(float a, float b) noexcept
{
    return a < b ? a : b;
}
inline float max(float a, float b) noexcept
{
    return a > b ? a : b;
}
inline bool anyLane(bool condition) noexcept
{
    return condition;
}
inline bool allLanes(bool condition) noexcept
{
    return condition;
}
// floor(x) for x >= 0. A scalar takes the library's floor (exact for any value); a vector truncates, exact below
// 2^31, which is where phases and their steps live.
inline float floorNonNegative(float x) noexcept
{
    return std::floor(x);
}
inline double floorNonNegative(double x) noexcept
{
    return std::floor(x);
}

#if defined(QORV_SIMD_SSE2)
inline Vec select(const Mask& condition, const Vec& a, const Vec& b) noexcept
{
    return xsimd::select(condition, a, b);
}
inline Vec selectOrZero(const Mask& condition, const Vec& a) noexcept
{
    return _mm_and_ps(condition, a);
}
inline Vec min(const Vec& a, const Vec& b) noexcept
{
    return _mm_min_ps(a, b);
}
inline Vec max(const Vec& a, const Vec& b) noexcept
{
    return _mm_max_ps(a, b);
}
inline bool anyLane(const Mask& m) noexcept
{
    return _mm_movemask_ps(m) != 0;
}
inline bool allLanes(const Mask& m) noexcept
{
    return _mm_movemask_ps(m) == 0xf;
}
inline bool allLanes(const IntMask& m) noexcept
{
    return _mm_movemask_epi8(m) == 0xffff;
}
// Toward zero, as a C++ conversion does.
inline Ints truncate(const Vec& x) noexcept
{
    return _mm_cvttps_epi32(x);
}
inline Vec toFloat(const Ints& i) noexcept
{
    return _mm_cvtepi32_ps(i);
}

inline Vec load(const float* aligned) noexcept
{
    return _mm_load_ps(aligned);
}
inline Vec loadUnaligned(const float* p) noexcept
{
    return _mm_loadu_ps(p);
}
inline void store(float* aligned, const Vec& v) noexcept
{
    _mm_store_ps(aligned, v);
}
inline void storeUnaligned(float* p, const Vec& v) noexcept
{
    _mm_storeu_ps(p, v);
}
inline void store(std::int32_t* aligned, const Ints& v) noexcept
{
    _mm_store_si128(reinterpret_cast<__m128i*>(aligned), v);
}
inline Vec lanes(float a, float b, float c, float d) noexcept
{
    return _mm_setr_ps(a, b, c, d);
}
// (x, 0, 0, 0).
inline Vec firstLaneOnly(float x) noexcept
{
    return _mm_set_ss(x);
}
// (a, b, 0, 0).
inline Vec firstTwoLanes(float a, float b) noexcept
{
    return _mm_unpacklo_ps(_mm_set_ss(a), _mm_set_ss(b));
}
inline float firstLane(const Vec& v) noexcept
{
    return _mm_cvtss_f32(v);
}
inline float secondLane(const Vec& v) noexcept
{
    return _mm_cvtss_f32(_mm_shuffle_ps(v, v, 1));
}
// (v0 + v2) + (v1 + v3).
inline float pairwiseSum(const Vec& v) noexcept
{
    const __m128 halves = _mm_add_ps(v, _mm_movehl_ps(v, v));
    return _mm_cvtss_f32(_mm_add_ss(halves, _mm_shuffle_ps(halves, halves, 1)));
}
// Rows become columns.
inline void transpose(Vec& a, Vec& b, Vec& c, Vec& d) noexcept
{
    __m128 r0 = a, r1 = b, r2 = c, r3 = d;
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    a = r0;
    b = r1;
    c = r2;
    d = r3;
}
#else
inline Vec select(const Mask& condition, const Vec& a, const Vec& b) noexcept
{
    return Vec::map([&](int i) { return condition.v[i] ? a.v[i] : b.v[i]; });
}
inline Vec selectOrZero(const Mask& condition, const Vec& a) noexcept
{
    return Vec::map([&](int i) { return condition.v[i] ? a.v[i] : 0.0f; });
}
inline Vec min(const Vec& a, const Vec& b) noexcept
{
    return Vec::map([&](int i) { return min(a.v[i], b.v[i]); });
}
inline Vec max(const Vec& a, const Vec& b) noexcept
{
    return Vec::map([&](int i) { return max(a.v[i], b.v[i]); });
}
inline bool anyLane(const Mask& m) noexcept
{
    return m.v[0] || m.v[1] || m.v[2] || m.v[3];
}
inline bool allLanes(const Mask& m) noexcept
{
    return m.v[0] && m.v[1] && m.v[2] && m.v[3];
}
inline Ints truncate(const Vec& x) noexcept
{
    return Ints::map([&](int i) { return (std::int32_t)x.v[i]; });
}
inline Vec toFloat(const Ints& n) noexcept
{
    return Vec::map([&](int i) { return (float)n.v[i]; });
}

inline Vec load(const float* aligned) noexcept
{
    return Vec::map([&](int i) { return aligned[i]; });
}
inline Vec loadUnaligned(const float* p) noexcept
{
    return Vec::map([&](int i) { return p[i]; });
}
inline void store(float* aligned, const Vec& v) noexcept
{
    for (int i = 0; i < width; ++i)
        aligned[i] = v.v[i];
}
inline void storeUnaligned(float* p, const Vec& v) noexcept
{
    store(p, v);
}
inline void store(std::int32_t* aligned, const Ints& v) noexcept
{
    for (int i = 0; i < width; ++i)
        aligned[i] = v.v[i];
}
inline Vec lanes(float a, float b, float c, float d) noexcept
{
    return Vec(a, b, c, d);
}
inline Vec firstLaneOnly(float x) noexcept
{
    return Vec(x, 0.0f, 0.0f, 0.0f);
}
inline Vec firstTwoLanes(float a, float b) noexcept
{
    return Vec(a, b, 0.0f, 0.0f);
}
inline float firstLane(const Vec& v) noexcept
{
    return v.v[0];
}
inline float secondLane(const Vec& v) noexcept
{
    return v.v[1];
}
inline float pairwiseSum(const Vec& v) noexcept
{
    return (v.v[0] + v.v[2]) + (v.v[1] + v.v[3]);
}
inline void transpose(Vec& a, Vec& b, Vec& c, Vec& d) noexcept
{
    const Vec r[4] = {a, b, c, d};
    const auto column = [&r](int k) { return Vec(r[0].v[k], r[1].v[k], r[2].v[k], r[3].v[k]); };
    a = column(0);
    b = column(1);
    c = column(2);
    d = column(3);
}
#endif

inline Vec floorNonNegative(const Vec& x) noexcept
{
    return toFloat(truncate(x));
}
} // namespace Qorv::simd
