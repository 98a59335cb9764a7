#pragma once
// The emblems of the system-utility and network applications, drawn in the
// emblem design space with the paints of a tone. Stateless; any thread.

#include "VeskKit/Emblems/VeskEmblemTone.hpp"
#include "VeskKit/UI/VeskAppIdentity.hpp"

class QPainter;

class VeskEmblemArtworkSystemNet {
public:
    VeskEmblemArtworkSystemNet() = delete;

    // Draws the identity's emblem when it belongs to this family; false, and
    // nothing drawn, otherwise.
    static bool draw(VeskAppIdentity identity, QPainter& painter, const VeskEmblemTone& tone);
};
