#include "data/CalcDistance.h"

#include "data/Regional.h"

#include <cmath>

// An ellipsoidal distance formula with the constants exactly as the program has always used
// them (pi to ten digits included): every stored distance and speed rests on these numbers.
qint32 CalcDistance(double lon1, double lat1, double lon2, double lat2)
{
    const auto rad = [](double degrees) { return degrees * 3.141592654 / 180; };
    const double l1 = rad(lon1), p1 = rad(lat1), l2 = rad(lon2), p2 = rad(lat2);

    const double pm = (p1 + p2) / 2;
    const double dp = p1 - p2;
    const double dl = l1 - l2;
    const double eta2 = std::cos(pm) * 0.00673950125 * std::cos(pm);
    const double v = std::sqrt(eta2 + 1);
    const double k = v * 0.03233935;
    const double t = std::tan(pm);
    const double t2 = t * t;
    const double v4 = std::pow(v, 4);
    const double sinPm2 = std::pow(std::sin(pm), 2);

    const double a = (-1 / (v4 * 24)) * eta2 * (t2 * (eta2 * 6) + (t2 * 3 + 1 + eta2));
    const double b = -eta2 / 12;
    const double lambda = (dp * dp * a + 1 + sinPm2 * (dl * dl * b)) * (v * dl);

    const double beta1 = std::atan(std::tan(p1) * 0.996647187);
    const double beta2 = std::atan(std::tan(p2) * 0.996647187);
    const double h = std::pow(std::sin(lambda / 2), 2) * (std::cos(beta2) * std::cos(beta1))
                     + std::pow(std::sin((beta2 - beta1) / 2), 2);

    const double r = std::sqrt(h);
    const double qq = 1 - r * r;
    if (!(qq > 0)) // opposite ends of a diameter, or no number at all
        return -1;
    const double q = std::sqrt(qq);
    const double sigma = 2 * std::atan((1 / q) * r);

    const double c = (1 / (v4 * 24)) * eta2 * (t2 - (t2 * (eta2 * 6) + (eta2 + 1)));
    const double s = (dp * dp * c + 1) - sinPm2 * (dl * dl * (eta2 / 12));
    const double sk = s * k;
    if (sk == 0 || !std::isfinite(sk))
        return -1;
    const double d = (1 / sk) * 206264.80622016377 * sigma;
    return Regional::ToLong(d).value_or(-1);
}
