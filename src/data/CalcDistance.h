#pragma once
#include <QtGlobal>

// Distance in whole metres between two points on the earth's ellipsoid, each given as
// longitude then latitude in decimal degrees (loft first, release point second; symmetric).
// -1 when the computation fails (for example two points at opposite ends of a diameter).
qint32 CalcDistance(double lon1, double lat1, double lon2, double lat2);
