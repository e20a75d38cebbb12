// The J2000 positions of the Messier objects and of the NGC, for a GoTo on a mount that takes
// coordinates. The table comes from OpenNGC (CC-BY-SA-4.0; see deep_sky_catalogue_data.inc).
#pragma once
#include <optional>
#include <string>

#include "sky_positions.h"

struct CatalogueObject {
    SkyPosition j2000;
    std::string name;  // "M31", "NGC 224"
};

// Nothing for a number the catalogue does not hold (M102, NGC 0, NGC 7841, ...).
std::optional<CatalogueObject> messier_object(int number);
std::optional<CatalogueObject> ngc_object(int number);
