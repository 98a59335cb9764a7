/*
 * Needs the complete QImage and QPainter types, one included by bare name and one through the
 * QtGui folder.
 */
#include <QImage>
#include <QtGui/QPainter>

int probe() { return sizeof(QImage) + sizeof(QPainter); }
