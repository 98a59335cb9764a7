#pragma once
// stretchFaintInk computed plainly over the whole picture, each step as its
// definition reads: what the fast version is checked against.

#include <QtGlobal>

#include "VeskKit/Vision/VeskFaintInk.hpp"

namespace vesk::vision::test {

void stretchFaintInkReference(uchar* levels, int width, int height, qsizetype stride, int ceiling, RuleInk rules);

} // namespace vesk::vision::test
