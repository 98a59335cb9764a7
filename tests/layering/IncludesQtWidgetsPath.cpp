/*
 * Needs the complete QPushButton type, reached through the QtWidgets folder prefix instead of a
 * bare header name.
 */
#include <QtWidgets/QPushButton>

int probe() { return sizeof(QPushButton); }
