/*
 * Looks up a Messier or NGC number in its table by binary search and returns the position and a
 * display name; a missing number gives nothing.
 */
#include "deep_sky_catalogue.h"

#include <algorithm>
#include <iterator>

namespace {
struct CatalogueRow {
    int number;
    double ra_degrees, dec_degrees;
};

#include "deep_sky_catalogue_data.inc"

// The rows must be sorted by number in ascending order for lower_bound. When a number appears
// twice, the first row wins.
template <std::size_t N>
std::optional<CatalogueObject> find(const CatalogueRow (&rows)[N], int number, const std::string& name)
{
    const auto* row = std::lower_bound(std::begin(rows), std::end(rows), number,
                                       [](const CatalogueRow& r, int n) { return r.number < n; });
    if (row == std::end(rows) || row->number != number)
        return std::nullopt;
    // Degrees over 15 give hours of right ascension, so 180 degrees becomes 12.
    return CatalogueObject{{row->ra_degrees / 15, row->dec_degrees}, name};
}
}

std::optional<CatalogueObject> messier_object(int number)
{
    return find(MESSIER_ROWS, number, "M" + std::to_string(number));
}

std::optional<CatalogueObject> ngc_object(int number)
{
    return find(NGC_ROWS, number, "NGC " + std::to_string(number));
}
