#pragma once

// Picture bodies for the picture loader's tests and benchmarks.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

// A PNG of one colour.
QByteArray solid_png(QColor colour, QSize size = {8, 8},
                     QImage::Format format = QImage::Format_ARGB32);

// A PNG whose header claims `size` and whose pixel data is a few bytes:
// its size reads at once, decoding it fails.
QByteArray png_claiming(QSize size);
