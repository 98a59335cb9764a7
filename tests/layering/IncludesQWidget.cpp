/*
 * Compiles only where the Qt Widgets headers can be found, because sizeof needs the complete
 * QWidget type.
 */
#include <QWidget>

int probe() { return sizeof(QWidget); }
