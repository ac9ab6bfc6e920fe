/*
 * Converts between calendar dates and Modified Julian Days, and finds the weekday of a day number.
 * Dates before 15 October 1582 follow the Julian calendar, later ones the Gregorian, and both
 * directions switch at the same day.
 */
#include <PavoCommon/foundation/LxUtil.h>

#include <cstdint>

namespace VexoCommon {

namespace {

constexpr std::int64_t GREGORIAN_START_KEY = 15821015;  // 15 October 1582
constexpr std::int64_t GREGORIAN_START_MJD = -100840;

// Rounds down also for negative a, so the remainder in mjd2Date() stays within 0 to 1460 for days
// before March 1200.
std::int64_t floorDivide(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

int LxUtil::modifiedJulianDay(int year, int month, int day) {
    const std::int64_t key = static_cast<std::int64_t>(year) * 10000 + month * 100LL + day;
    // January and February count as months 13 and 14 of the year before, which puts the leap day
    // at the end of the year.
    std::int64_t y = year, m = month;
    if (m == 1 || m == 2) {
        y -= 1;
        m += 12;
    }
    const std::int64_t n = static_cast<std::int64_t>(365.25 * static_cast<double>(y)) +
                           static_cast<std::int64_t>(30.59 * static_cast<double>(m - 2)) + day;
    // 4 October 1582 gives -100841 and the next day, 15 October, gives -100840, so day numbers run
    // on without a gap.
    if (key < GREGORIAN_START_KEY) return static_cast<int>(n - 678914);
    return static_cast<int>(n + y / 400 - y / 100 - 678912);
}

void LxUtil::mjd2Date(int mjd, int& year, int& month, int& day) {
    // Years are counted from 1 March 1200, so that a leap day comes last in its cycle.
    std::int64_t y = 1200, q, r;
    if (mjd < GREGORIAN_START_MJD) {
        const std::int64_t x = static_cast<std::int64_t>(mjd) + 240583;
        q = floorDivide(x, 1461);
        r = x - 1461 * q;
    } else {
        const std::int64_t x = static_cast<std::int64_t>(mjd) + 240590;
        y += 400 * (x / 146097);
        const std::int64_t r1 = x % 146097;
        std::int64_t c = r1 / 36524;
        if (c == 4) c = 3;  // the leap day that ends a 400-year cycle belongs to its fourth century
        y += 100 * c;
        const std::int64_t r2 = r1 - 36524 * c;
        q = r2 / 1461;
        r = r2 % 1461;
    }
    y += 4 * q;
    std::int64_t d;
    // The last day of a four-year cycle is 29 February; dividing it by 365 would give a fifth
    // year.
    if (r == 1460) {
        y += 3;
        d = 365;
    } else {
        y += r / 365;
        d = r % 365;
    }
    // Turns the day of the March-based year into month and day: d = 0 gives t = 123, m = 4, and so
    // 1 March. An m of 14 or 15 is January or February of the next year.
    const std::int64_t t = d + 123;
    const std::int64_t m = static_cast<std::int64_t>(static_cast<double>(t) * 0.03267963176590926);
    day = static_cast<int>(t - static_cast<std::int64_t>(30.6001 * static_cast<double>(m)));
    if (m > 13) {
        month = static_cast<int>(m - 13);
        y += 1;
    } else {
        month = static_cast<int>(m - 1);
    }
    year = static_cast<int>(y);
}

int LxUtil::mjd2WeekDay(int mjd) {
    // 0 is Sunday: day 0, a Wednesday, gives 3. Adding 7 keeps the sum positive when mjd % 7 is
    // negative.
    return static_cast<int>(((mjd % 7) + 3 + 7) % 7);
}

}  // namespace VexoCommon
