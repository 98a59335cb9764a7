#pragma once
// Gives a line edit the glass look: no bezel, a translucent rounded fill
// with a hairline border, primary text, 12.5-point type. GUI thread only.

class QLineEdit;

namespace vesk {

void styleGlassInputField(QLineEdit& field, double cornerRadius, double horizontalPadding, double verticalPadding);

} // namespace vesk
